/*
 * Picks which publish-wizard field gets the keyboard focus, using only a TWizardState.
 * FirstEmptyField checks a page's required entries in a fixed order. FieldAtFault maps the page's
 * hint from ShowPageHint to its field through HintFields. FocusField tries the first and falls
 * back to the second, while FieldOfKeyStoreProblem maps a key tool problem by page.
 */
#include "uWizardFocus.h"

#include "uLangIds.h"

#include <algorithm>
#include <initializer_list>

namespace {

// One required entry of a page: whether it is empty now, and the field to focus when it is.
struct TFieldCheck {
    bool empty;
    TWizardField field;
};

// The same hint can mean different fields on different pages, for example lsNoKeyStoreLocation, so
// a lookup must match both page and hint.
struct THintField {
    int page;
    int hint;
    TWizardField field;
};

// Every hint a page shows, and the field it is about. A blank in the package is told with one
// hint for both of its fields; the prefix comes first, as in the checks.
const THintField HintFields[] = {
    {pgSelectKeystore, lang::lsNoKeyStoreLocation, wfLocation},
    {pgSelectKeystore, lang::lsNotAFullPath, wfLocation},
    {pgSelectKeystore, lang::lsKeyStoreMissing, wfLocation},
    {pgSelectKeystore, lang::lsNoPassword, wfPassword},
    {pgSelectKey, lang::lsNoKeyPassword, wfKeyPassword},
    {pgSelectKey, lang::lsNoKeyChosen, wfAlias},
    {pgNewKey, lang::lsNoKeyStoreLocation, wfNewLocation},
    {pgNewKey, lang::lsNotAFullPath, wfNewLocation},
    {pgNewKey, lang::lsKeyStoreExists, wfNewLocation},
    {pgNewKey, lang::lsNoPassword, wfNewPassword},
    {pgNewKey, lang::lsPasswordTooShort, wfNewPassword},
    {pgNewKey, lang::lsPasswordMismatch, wfNewConfirm},
    {pgNewKey, lang::lsNoValidity, wfValidity},
    {pgNewKey, lang::lsValidityTooShort, wfValidity},
    {pgNewKey, lang::lsNoOwnerField, wfOwner},
    {pgCreateAndSign, lang::lsNoDestination, wfDestination},
    {pgCreateAndSign, lang::lsDestinationInvalidChars, wfDestination},
    {pgCreateAndSign, lang::lsNotAFullPath, wfDestination},
    {pgCreateAndSign, lang::lsDestinationNameTooLong, wfDestination},
    {pgCreateAndSign, lang::lsNoApplicationName, wfAppName},
    {pgCreateAndSign, lang::lsNameHiddenCharacters, wfAppName},
    {pgCreateAndSign, lang::lsNameTooLong, wfAppName},
    {pgCreateAndSign, lang::lsNoPackagePrefix, wfPackagePrefix},
    {pgCreateAndSign, lang::lsPackagePrefixForm, wfPackagePrefix},
    {pgCreateAndSign, lang::lsNoPackageName, wfPackageName},
    {pgCreateAndSign, lang::lsPackageNameStartsWithDigit, wfPackageName},
    {pgCreateAndSign, lang::lsPackageNameRule, wfPackageName},
    {pgCreateAndSign, lang::lsNoVersionName, wfVersionName},
    {pgCreateAndSign, lang::lsVersionNameHiddenCharacters, wfVersionName},
};

// Returns the first field flagged empty in list order, so the caller's order decides which of
// several blanks wins.
TWizardField FirstOf(std::initializer_list<TFieldCheck> fields)
{
    for (const TFieldCheck &field : fields)
        if (field.empty)
            return field.field;
    return wfNone;
}

} // namespace

TWizardField FirstEmptyField(const TWizardState &s)
{
    // This is also true when the owner list has no entries, since all_of holds on an empty range;
    // one filled owner entry is enough.
    const bool noOwner = std::all_of(s.owner.cbegin(), s.owner.cend(), [](const QString &f) { return f.isEmpty(); });
    switch (s.page) {
    case pgSelectKeystore:
        return s.useExistingStore ? FirstOf({{s.location.isEmpty(), wfLocation}, {s.password.isEmpty(), wfPassword}})
                                  : wfNone;
    case pgSelectKey:
        return FirstOf({{s.alias.isEmpty(), wfAlias}, {s.keyPassword.isEmpty(), wfKeyPassword}});
    case pgNewKey:
        return FirstOf({{s.newLocation.isEmpty(), wfNewLocation},
                        {s.newPassword.isEmpty(), wfNewPassword},
                        {s.newConfirm.isEmpty(), wfNewConfirm},
                        {s.validity.isEmpty(), wfValidity},
                        {noOwner, wfOwner}});
    case pgCreateAndSign:
        // Only the name is trimmed, so a name of just spaces counts as empty while the other
        // entries do not.
        return FirstOf({{s.app.appName.trimmed().isEmpty(), wfAppName},
                        {s.app.destination.isEmpty(), wfDestination},
                        {s.app.packagePrefix.isEmpty(), wfPackagePrefix},
                        {s.app.packageName.isEmpty(), wfPackageName},
                        {s.app.versionName.isEmpty(), wfVersionName}});
    default:
        return wfNone;
    }
}

// The short-password case comes first because it applies exactly when ShowPageHint gives 0, which
// the table lookup cannot place.
TWizardField FieldAtFault(const TWizardState &s)
{
    // A short password has no hint of its own on this page: the key tool tells it in full.
    if (s.page == pgSelectKeystore && s.useExistingStore && ShowPageHint(s) == 0 && s.password.size() < MinPasswordLength)
        return wfPassword;
    const int hint = ShowPageHint(s);
    // For the shared blank hint, a space in the prefix blames it and otherwise the name is blamed;
    // prefix "com.my app" gives wfPackagePrefix.
    if (hint == lang::lsBlanksNotAllowed)
        return s.app.packagePrefix.contains(u' ') ? wfPackagePrefix : wfPackageName;
    for (const THintField &entry : HintFields)
        if (entry.page == s.page && entry.hint == hint)
            return entry.field;
    return wfNone;
}

TWizardField FocusField(const TWizardState &s)
{
    // Blanks win over faults: on pgNewKey with the location filled and the password empty, this
    // returns wfNewPassword whatever the hint says.
    const TWizardField empty = FirstEmptyField(s);
    return empty != wfNone ? empty : FieldAtFault(s);
}

TWizardField FieldOfKeyStoreProblem(TKeyStoreProblem problem, int page)
{
    switch (problem) {
    case TKeyStoreProblem::wrongStorePassword:
        return wfPassword;
    case TKeyStoreProblem::noSuchAlias:
        return wfAlias;
    case TKeyStoreProblem::wrongKeyPassword:
        return wfKeyPassword;
    case TKeyStoreProblem::noStoreFile:
    case TKeyStoreProblem::notAKeyStore:
    case TKeyStoreProblem::noPrivateKey:
        // On pgNewKey an unusable store file is put on the new location field, and elsewhere on
        // the existing one.
        return page == pgNewKey ? wfNewLocation : wfLocation;
    default:
        return page == pgNewKey ? wfNewLocation : wfNone;
    }
}
