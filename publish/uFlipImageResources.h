#pragma once

// The two picture-book templates: the plain one (app type 0) and the one prepared for
// advertising (app type 1). Their table values are derived from the built templates.

#include "uAppResource.h"

class TFlipImageResource : public TAppResource {
    Q_OBJECT
public:
    explicit TFlipImageResource(const QString &resourceRoot = {});
};

class TFlipImageAdMobResource : public TAppResource {
    Q_OBJECT
public:
    explicit TFlipImageAdMobResource(const QString &resourceRoot = {});
};
