#pragma once

// What a command-line build will make, from its request and the project file, with every check
// that needs no password done: a plan that is made can be built.

#include "uPublishChecks.h"

#include <QString>
#include <QStringList>

struct TBuildRequest;

// A request that cannot be built as asked: the user has to change the command. Nothing was done.
struct EUsage {
    QString message;
};

struct TBuildPlan {
    TBook book;
    QStringList pictures;  // full paths, in book order
    QString projectFile;   // full path; empty when pictures were named
    QString keystore;      // full path
    QStringList notes;     // what the user should know, such as files skipped
};

// Raises EUsage.
TBuildPlan MakePlan(const TBuildRequest &request);

struct TBuildInput;
struct TSigningKey;

// The build job's input for the plan, signed with `key`.
TBuildInput BuildInputOf(const TBuildPlan &plan, const TSigningKey &key);

// The plan in a few lines, for --check.
QString PlanSummary(const TBuildPlan &plan, const QString &alias);
