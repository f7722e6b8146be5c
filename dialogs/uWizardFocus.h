#pragma once

// Where the publish wizard puts the keyboard focus: on a page's first empty required field, and
// after a fault on the field at fault. Plain functions of the pages' values; the window only
// moves the focus.

#include "uKeyTool.h"
#include "uPublishWizardState.h"

// The entries a person fills in, in the order of their pages.
enum TWizardField {
    wfNone,
    wfLocation,
    wfPassword,
    wfAlias,
    wfKeyPassword,
    wfNewLocation,
    wfNewPassword,
    wfNewConfirm,
    wfValidity,
    wfOwner,
    wfAppName,
    wfDestination,
    wfPackagePrefix,
    wfPackageName,
    wfVersionName,
};

// The current page's first required field that is empty; wfNone when all are filled.
TWizardField FirstEmptyField(const TWizardState &state);
// The field the current page's hint is about; wfNone without a hint.
TWizardField FieldAtFault(const TWizardState &state);
// Where the focus goes when a page opens or Enter cannot go on: the first empty field, else the
// field at fault; wfNone when the page is complete.
TWizardField FocusField(const TWizardState &state);
// The field a key store's problem is about, found by the step of `page`.
TWizardField FieldOfKeyStoreProblem(TKeyStoreProblem problem, int page);
