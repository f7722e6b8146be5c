#pragma once

// The picture-book template a book is built from: the plain one (app type 0). Its table values
// are derived from the built template.

#include "uAppResource.h"

class TFlipImageResource : public TAppResource {
    Q_OBJECT
public:
    explicit TFlipImageResource(const QString &resourceRoot = {});
};
