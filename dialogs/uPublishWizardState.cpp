/*
 * Derives what the wizard window shows from one TWizardState. RefreshState gives the enabled
 * buttons and fields, and ShowPageHint gives the language entry of the current page's first
 * failing check. Both rest on the same per-page hint functions, so a page's hint and its Next
 * button mostly agree. The helpers below rename and re-suffix the destination, word the size,
 * picture-fault and result texts, name a store's key, and recognise a missing Java runtime.
 */
#include "uPublishWizardState.h"

#include "AppUtils.h"
#include "uLangIds.h"
#include "uLanguage.h"

#include <QDir>
#include <algorithm>

namespace {

// True when at least one owner field has text; a new key needs no more than one.
bool AnyOwnerField(const TWizardState &s)
{
    return std::any_of(s.owner.cbegin(), s.owner.cend(), [](const QString &field) { return !field.isEmpty(); });
}

// A book with ads would show none, so ads never hold the build up.
TBook EffectiveBook(const TWizardState &s)
{
    TBook app = s.app;
    app.appType = 0;
    return app;
}

// Every tool runs in the program's Tools folder, so a relative path would land there; and a
// destination that names a folder would only fail at the very end of the build.
int PathHint(const QString &path, bool isFolder = false)
{
    // Returns 0 only for an absolute path that is not known to be a folder. A relative path, or
    // any folder, absolute or not, gives lsNotAFullPath.
    return QDir::isAbsolutePath(path) && !isFolder ? 0 : lang::lsNotAFullPath;
}

int AppHint(const TWizardState &s)
{
    // A missing destination or invalid characters in it are reported first. After those, the
    // path's shape outranks any other failure of the book.
    const int failing = FirstFailingCheck(EffectiveBook(s));
    if (failing == lang::lsNoDestination || failing == lang::lsDestinationInvalidChars)
        return failing;
    if (const int path = PathHint(s.app.destination, s.destinationIsFolder))
        return path;
    return failing;
}

int SelectKeystoreHint(const TWizardState &s)
{
    // When a new store is being created, this page has nothing left to check.
    if (!s.useExistingStore)
        return 0;
    if (s.location.isEmpty())
        return lang::lsNoKeyStoreLocation;
    if (const int path = PathHint(s.location))
        return path;
    if (!s.locationIsFile)
        return lang::lsKeyStoreMissing;
    if (s.password.isEmpty())
        return lang::lsNoPassword;
    return 0;
}

int SelectKeyHint(const TWizardState &s)
{
    // A missing key password is reported even when no alias is chosen either.
    if (s.keyPassword.isEmpty())
        return lang::lsNoKeyPassword;
    if (s.alias.isEmpty())
        return lang::lsNoKeyChosen;
    return 0;
}

int NewKeyHint(const TWizardState &s)
{
    // The checks run in this order and the first failure wins. For example, password "abc" with
    // confirmation "abd" passes the empty check, then fails the length check (3 < 6), so
    // lsPasswordTooShort is shown rather than lsPasswordMismatch.
    const struct {
        bool fails;
        int entry;
    } checks[] = {
        {s.newLocation.isEmpty(), lang::lsNoKeyStoreLocation},
        {PathHint(s.newLocation) != 0, lang::lsNotAFullPath},
        {s.newLocationExists, lang::lsKeyStoreExists},
        {s.newPassword.isEmpty(), lang::lsNoPassword},
        {s.newPassword.size() < MinPasswordLength, lang::lsPasswordTooShort},
        {s.newPassword != s.newConfirm, lang::lsPasswordMismatch},
        {s.validity.isEmpty(), lang::lsNoValidity},
        {ValidityYears(s.validity) < MinValidityYears, lang::lsValidityTooShort},
        {!AnyOwnerField(s), lang::lsNoOwnerField},
    };
    for (const auto &check : checks)
        if (check.fails)
            return check.entry;
    return 0;
}

bool NextAllowed(const TWizardState &s)
{
    switch (s.page) {
    case pgSelectKeystore:
        // On top of the hint, the password must be at least MinPasswordLength long. A password of
        // 1 to 5 characters therefore leaves Next disabled while SelectKeystoreHint returns 0.
        return !s.useExistingStore || (SelectKeystoreHint(s) == 0 && s.password.size() >= MinPasswordLength);
    case pgSelectKey:
        // Only the key password decides Next here. A missing alias shows lsNoKeyChosen as a hint
        // but does not block Next.
        return !s.keyPassword.isEmpty();
    case pgNewKey:
        return NewKeyHint(s) == 0;
    case pgCreateAndSign:
        return AppHint(s) == 0;
    default:
        return false;
    }
}

} // namespace

TWizardView RefreshState(const TWizardState &s)
{
    TWizardView view;
    view.storeFields = s.useExistingStore;
    view.pageFields = !s.busy;
    // While busy, only Cancel is enabled and the page's entries are locked; back, next and finish
    // stay false.
    if (s.busy) {
        view.cancel = true;
        return view;
    }
    // There is no Back from the first page or the result page. Cancel is offered on every page
    // before the result page, and Finish only on it.
    view.back = s.page != pgSelectKeystore && s.page != pgSignResult;
    view.cancel = s.page < pgSignResult;
    view.finish = s.page == pgSignResult;
    view.next = NextAllowed(s);
    return view;
}

int ShowPageHint(const TWizardState &s)
{
    switch (s.page) {
    case pgSelectKeystore: return SelectKeystoreHint(s);
    case pgSelectKey: return SelectKeyHint(s);
    case pgNewKey: return NewKeyHint(s);
    case pgCreateAndSign: return AppHint(s);
    default: return 0;
    }
}

int ValidityYears(const QString &text)
{
    bool ok = false;
    // For example, "25" gives 25, while "25y" and "" both give 0.
    const int years = text.toInt(&ok);
    return ok ? years : 0;
}

QString DestinationForName(const QString &destination, const QString &appName)
{
    // The last slash of either kind is used. When there is none, slash is -1, left(0) is empty,
    // and the file name stands alone. For example, "/out/old.apk" becomes "/out/" plus the
    // stripped name plus ".apk".
    const qsizetype slash = std::max(destination.lastIndexOf(u'/'), destination.lastIndexOf(QDir::separator()));
    return destination.left(slash + 1) + StripFileNameChars(appName) + BookFileSuffix(FormatOf(destination));
}

QString BookFileSuffix(TBookFormat format)
{
    return format == TBookFormat::bundle ? QStringLiteral(".aab") : QStringLiteral(".apk");
}

QString DestinationForFormat(const QString &destination, TBookFormat format)
{
    // A destination already in the wanted format comes back unchanged.
    if (FormatOf(destination) == format)
        return destination;
    const bool known = FormatOf(destination) == TBookFormat::bundle ||
                       destination.endsWith(QLatin1String(".apk"), Qt::CaseInsensitive);
    // A known suffix loses its 4 characters before the new one is added; any other name just gets
    // the suffix appended. For example, "/out/book.apk" to bundle gives "/out/book.aab".
    return (known ? destination.chopped(4) : destination) + BookFileSuffix(format);
}

TSizeView SizeView(const TSizeEstimate &estimate, TBookFormat format, bool keepJpeg)
{
    // The keep-JPEG switch is offered only when the estimate is over the limit and JPEG photos are
    // not already kept.
    return {SizeEstimateText(estimate, format), estimate.overLimit() && !keepJpeg};
}

TFaultReport PictureFaultReport(const QList<TPictureFault> &faults)
{
    if (faults.isEmpty())
        return {};
    QStringList names;
    QStringList reasons;
    for (const TPictureFault &fault : faults) {
        const QString path = QDir::toNativeSeparators(fault.path);
        // Each name is indented by two spaces, and the icon is marked as such. Each reason line
        // pairs the path with its reason.
        names << (fault.icon ? QStringLiteral("  the icon %1").arg(path) : QStringLiteral("  ") + path);
        reasons << QStringLiteral("%1: %2").arg(path, fault.reason);
    }
    return {LangFormat(lang::lsWizardPicturesUnusable, {names.join(u'\n')}), reasons.join(u'\n')};
}

QString BookMadeText(const QString &apkPath, qint64 bytes, int pictures)
{
    QString text = LangFormat(lang::lsBookMade, {QDir::toNativeSeparators(apkPath), MegabytesText(bytes), pictures});
    // An app bundle is split by the store and has limits of its own, told before its build.
    if (FormatOf(apkPath) == TBookFormat::apk && bytes > StoreLimitFor(TBookFormat::apk))
        text += u'\n' + LangText(lang::lsBookTooLargeForStore);
    return text;
}

QString KeyAliasOfStore(const QString &storePath) { return ExtractFileTitle(storePath).toLower(); }

bool IsJavaRuntimeProblem(const QString &toolOutput)
{
    // Any of these Java error names in the tool's output means the runtime cannot load the tool's
    // classes.
    for (const char *word : {"UnsupportedClassVersionError", "ClassNotFoundException", "NoClassDefFoundError"})
        if (toolOutput.contains(QLatin1String(word)))
            return true;
    return false;
}
