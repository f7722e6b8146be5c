/*
 * Tests the publish wizard's state functions without showing any window: the hint each page shows,
 * whether Next is enabled, which field gets the focus, the button and field switches, the
 * destination and alias helpers, and the size and summary texts. Each table test starts from
 * Valid(page), a state that passes every check, applies one row's change and compares the result
 * with the row. Rows often break two fields at once, so the hint that wins shows which check runs
 * first. The two text tests load the English strings first, because their expected texts are built
 * from them.
 */
#include "AppUtils.h"
#include "PackageRuleCases.h"
#include "TestSupport.h"
#include "uLangIds.h"
#include "uLanguage.h"
#include "uPublishWizardState.h"
#include "uWizardFocus.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

using TChange = std::function<void(TWizardState &)>;

// One table row: the change made to the valid state, the hint id expected from ShowPageHint (0 for
// none) and whether RefreshState should enable Next.
struct TRow {
    TChange change;
    int hint;
    // Next is not simply "no hint": a five-character store password shows no hint yet keeps Next
    // off, and a cleared alias shows a hint yet leaves Next on.
    bool next;
};

// Every page with entries that pass all of its checks.
TWizardState Valid(int page)
{
    // The fields of every page are filled, not only those of `page`, so one base serves all tests
    // and a row only states what it breaks.
    TWizardState s;
    s.page = page;
    s.location = QStringLiteral("/home/me/Keys/books.key");
    s.locationIsFile = true;
    // Six characters: the select-keystore rows show that "12345" keeps Next off and "123456"
    // enables it.
    s.password = QStringLiteral("secret");
    s.alias = QStringLiteral("books");
    s.keyPassword = QStringLiteral("k");
    s.newLocation = QStringLiteral("/home/me/Keys/new.key");
    // Equal and mixed case; a row confirming with "secret" gets a mismatch, so the comparison is
    // case sensitive.
    s.newPassword = s.newConfirm = QStringLiteral("Secret");
    // 25 is the smallest validity the rows accept: "24" and "2.5" give lsValidityTooShort, "100"
    // passes.
    s.validity = QStringLiteral("25");
    // One owner field is enough; a row clearing all of them and setting only the country also
    // passes.
    s.owner[ofCN] = QStringLiteral("Ann");
    s.app.destination = QStringLiteral("/home/me/Book.apk");
    s.app.appName = QStringLiteral("Book");
    s.app.packagePrefix = QStringLiteral("com.zenvo.image");
    s.app.packageName = QStringLiteral("album");
    s.app.versionName = QStringLiteral("1.0");
    return s;
}

// Each row gets a fresh valid state, so changes never carry from one row to the next; the page and
// row index in the message name the failing row.
void ExpectRows(int page, const std::vector<TRow> &rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        TWizardState s = Valid(page);
        rows[i].change(s);
        EXPECT_EQ(ShowPageHint(s), rows[i].hint) << "page " << page << ", row " << i;
        EXPECT_EQ(RefreshState(s).next, rows[i].next) << "page " << page << ", row " << i;
    }
}

} // namespace

// Store location is checked before the full-path test, which comes before the store's existence
// and then the password; an empty location with an empty password therefore reports the location.
TEST(PublishWizardState, SelectKeystoreHintsInOrder)
{
    ExpectRows(pgSelectKeystore, {
        {[](TWizardState &) {}, 0, true},
        {[](TWizardState &s) { s.location.clear(); s.locationIsFile = false; s.password.clear(); }, lang::lsNoKeyStoreLocation, false},
        {[](TWizardState &s) { s.location = QStringLiteral("books.key"); }, lang::lsNotAFullPath, false},
        {[](TWizardState &s) { s.locationIsFile = false; s.password.clear(); }, lang::lsKeyStoreMissing, false},
        {[](TWizardState &s) { s.password.clear(); }, lang::lsNoPassword, false},
        // Too short a password shows nothing; Next simply waits for the sixth character.
        {[](TWizardState &s) { s.password = QStringLiteral("12345"); }, 0, false},
        {[](TWizardState &s) { s.password = QStringLiteral("123456"); }, 0, true},
        // A new store needs nothing from this page.
        {[](TWizardState &s) { s.useExistingStore = false; s.location.clear(); s.password.clear(); }, 0, true},
    });
}

// An empty alias only warns and leaves Next on; an empty key password blocks Next and hides the
// alias hint.
TEST(PublishWizardState, SelectKeyHintsInOrder)
{
    ExpectRows(pgSelectKey, {
        {[](TWizardState &) {}, 0, true},
        {[](TWizardState &s) { s.alias.clear(); }, lang::lsNoKeyChosen, true},
        // The missing key password wins over the missing alias.
        {[](TWizardState &s) { s.alias.clear(); s.keyPassword.clear(); }, lang::lsNoKeyPassword, false},
        {[](TWizardState &s) { s.keyPassword.clear(); }, lang::lsNoKeyPassword, false},
    });
}

// Order on the new-key page: location, full path, existing file, password, its length, the
// confirmation, validity, its length, then the owner fields.
TEST(PublishWizardState, NewKeyHintsInOrder)
{
    // Replaces the list with OwnerFieldCount empty strings rather than clearing it, so every field
    // is empty while indexing such as owner[ofC] stays in range.
    const auto noOwner = [](TWizardState &s) { s.owner = QStringList(OwnerFieldCount); };
    ExpectRows(pgNewKey, {
        {[](TWizardState &) {}, 0, true},
        {[](TWizardState &s) { s.newLocation.clear(); s.newPassword.clear(); }, lang::lsNoKeyStoreLocation, false},
        {[](TWizardState &s) { s.newLocation = QStringLiteral("new.key"); }, lang::lsNotAFullPath, false},
        {[](TWizardState &s) { s.newLocationExists = true; s.newPassword.clear(); }, lang::lsKeyStoreExists, false},
        {[](TWizardState &s) { s.newPassword.clear(); s.validity.clear(); }, lang::lsNoPassword, false},
        {[](TWizardState &s) { s.newPassword = s.newConfirm = QStringLiteral("12345"); }, lang::lsPasswordTooShort, false},
        {[](TWizardState &s) { s.newConfirm = QStringLiteral("secret"); }, lang::lsPasswordMismatch, false},
        {[](TWizardState &s) { s.newConfirm.clear(); }, lang::lsPasswordMismatch, false},
        {[&](TWizardState &s) { s.validity.clear(); noOwner(s); }, lang::lsNoValidity, false},
        {[](TWizardState &s) { s.validity = QStringLiteral("24"); }, lang::lsValidityTooShort, false},
        {[](TWizardState &s) { s.validity = QStringLiteral("2.5"); }, lang::lsValidityTooShort, false},
        {[](TWizardState &s) { s.validity = QStringLiteral("100"); }, 0, true},
        {noOwner, lang::lsNoOwnerField, false},
        {[&](TWizardState &s) { noOwner(s); s.owner[ofC] = QStringLiteral("DE"); }, 0, true},
    });
}

// Order on the last input page: destination present, its characters, a full path that is not a
// folder, then app name, package prefix, package name and version name. A non-ASCII letter in the
// file name passes, a '?' does not; a prefix segment may hold digits but not start with one.
TEST(PublishWizardState, CreateAndSignHintsInOrder)
{
    ExpectRows(pgCreateAndSign, {
        {[](TWizardState &) {}, 0, true},
        {[](TWizardState &s) { s.app.destination.clear(); s.app.appName.clear(); }, lang::lsNoDestination, false},
        {[](TWizardState &s) { s.app.destination = QStringLiteral("/home/me/a?.apk"); }, lang::lsDestinationInvalidChars, false},
        {[](TWizardState &s) { s.app.destination = QStringLiteral("/home/me/M\u00e4rchen.apk"); }, 0, true},
        // The destination's own checks come before every other.
        {[](TWizardState &s) { s.app.destination = QStringLiteral("Book.apk"); s.app.appName.clear(); }, lang::lsNotAFullPath, false},
        {[](TWizardState &s) { s.destinationIsFolder = true; }, lang::lsNotAFullPath, false},
        {[](TWizardState &s) { s.app.appName.clear(); s.app.packagePrefix.clear(); }, lang::lsNoApplicationName, false},
        {[](TWizardState &s) { s.app.packagePrefix = QStringLiteral("com.zenvo"); }, 0, true},
        {[](TWizardState &s) { s.app.packagePrefix = QStringLiteral("com.a1.b"); }, 0, true},
        {[](TWizardState &s) { s.app.packagePrefix = QStringLiteral("com.1a.b"); }, lang::lsPackagePrefixForm, false},
        {[](TWizardState &s) { s.app.packageName = QStringLiteral("1demo"); }, lang::lsPackageNameStartsWithDigit, false},
        {[](TWizardState &s) { s.app.packageName = QStringLiteral("my-book"); }, lang::lsPackageNameRule, false},
        {[](TWizardState &s) { s.app.versionName.clear(); }, lang::lsNoVersionName, false},
        // Settings that ask for ads cannot hold the build up: the plain book is built.
        {[](TWizardState &s) { s.app.appType = 1; }, 0, true},
        {[](TWizardState &s) { s.app.appType = 1; s.app.publishId = QStringLiteral("pub-1"); }, 0, true},
    });
}

// Runs the shared case table that the command-line package checks use, so the wizard accepts
// exactly the packages listed as accepted there; accepted means no hint and Next enabled.
TEST(PublishWizardState, TakesThePackagesTheCommandLineTakes)
{
    for (const TPackageRuleCase &c : PackageRuleCases) {
        SCOPED_TRACE(testing::Message() << c.prefix << " + " << c.name);
        TWizardState s = Valid(pgCreateAndSign);
        s.app.packagePrefix = QString::fromUtf8(c.prefix);
        s.app.packageName = QString::fromUtf8(c.name);
        // The hint id is streamed so a failure shows which rule refused the pair.
        EXPECT_EQ(ShowPageHint(s) == 0, c.accepted) << ShowPageHint(s);
        EXPECT_EQ(RefreshState(s).next, c.accepted);
    }
}

// The focus goes to the first empty field of the page in its order, else to the field the hint
// is about; none on a complete page.
TEST(PublishWizardState, FocusGoesToTheFirstEmptyFieldElseTheFaultyOne)
{
    // Each row: the page, the change to its valid state and the field that should receive the
    // focus.
    const struct {
        int page;
        TChange change;
        TWizardField field;
    } rows[] = {
        {pgSelectKeystore, [](TWizardState &) {}, wfNone},
        {pgSelectKeystore, [](TWizardState &s) { s.location.clear(); s.password.clear(); }, wfLocation},
        {pgSelectKeystore, [](TWizardState &s) { s.password.clear(); }, wfPassword},
        {pgSelectKeystore, [](TWizardState &s) { s.locationIsFile = false; }, wfLocation},
        {pgSelectKeystore, [](TWizardState &s) { s.password = QStringLiteral("12345"); }, wfPassword},
        {pgSelectKeystore, [](TWizardState &s) { s.useExistingStore = false; s.location.clear(); }, wfNone},
        {pgSelectKey, [](TWizardState &s) { s.alias.clear(); s.keyPassword.clear(); }, wfAlias},
        {pgSelectKey, [](TWizardState &s) { s.keyPassword.clear(); }, wfKeyPassword},
        {pgNewKey, [](TWizardState &) {}, wfNone},
        {pgNewKey, [](TWizardState &s) { s.newPassword.clear(); s.newConfirm.clear(); }, wfNewPassword},
        {pgNewKey, [](TWizardState &s) { s.newConfirm.clear(); }, wfNewConfirm},
        {pgNewKey, [](TWizardState &s) { s.newConfirm = QStringLiteral("Other"); }, wfNewConfirm},
        {pgNewKey, [](TWizardState &s) { s.newPassword = s.newConfirm = QStringLiteral("abc"); }, wfNewPassword},
        {pgNewKey, [](TWizardState &s) { s.newLocationExists = true; s.validity.clear(); }, wfValidity},
        {pgNewKey, [](TWizardState &s) { s.newLocationExists = true; }, wfNewLocation},
        {pgNewKey, [](TWizardState &s) { s.validity = QStringLiteral("10"); }, wfValidity},
        {pgNewKey, [](TWizardState &s) { s.owner[ofCN].clear(); }, wfOwner},
        {pgCreateAndSign, [](TWizardState &) {}, wfNone},
        {pgCreateAndSign, [](TWizardState &s) { s.app.appName = QStringLiteral("  "); s.app.versionName.clear(); }, wfAppName},
        {pgCreateAndSign, [](TWizardState &s) { s.app.packageName.clear(); s.app.versionName.clear(); }, wfPackageName},
        {pgCreateAndSign, [](TWizardState &s) { s.app.destination = QStringLiteral("Book.apk"); }, wfDestination},
        {pgCreateAndSign, [](TWizardState &s) { s.destinationIsFolder = true; }, wfDestination},
        {pgCreateAndSign, [](TWizardState &s) { s.app.packagePrefix = QStringLiteral("com. a"); }, wfPackagePrefix},
        {pgCreateAndSign, [](TWizardState &s) { s.app.packagePrefix = QStringLiteral("com.1a"); }, wfPackagePrefix},
        {pgCreateAndSign, [](TWizardState &s) { s.app.packageName = QStringLiteral("my book"); }, wfPackageName},
        {pgCreateAndSign, [](TWizardState &s) { s.app.packageName = QStringLiteral("my-book"); }, wfPackageName},
        {pgCreateAndSign, [](TWizardState &s) { s.app.versionName = QStringLiteral("1\n2"); }, wfVersionName},
        {pgSignResult, [](TWizardState &s) { s.app.appName.clear(); }, wfNone},
    };
    // Counts rows only for the failure message.
    int row = 0;
    for (const auto &r : rows) {
        TWizardState s = Valid(r.page);
        r.change(s);
        EXPECT_EQ(FocusField(s), r.field) << "row " << row;
        ++row;
    }

    // Maps a key store operation's failure to the field where it is fixed on the given page; a
    // general failure points to the new location on the new-key page but to no field on the store
    // page.
    const struct {
        TKeyStoreProblem problem;
        int page;
        TWizardField field;
    } problems[] = {
        {TKeyStoreProblem::wrongStorePassword, pgSelectKeystore, wfPassword},
        {TKeyStoreProblem::notAKeyStore, pgSelectKeystore, wfLocation},
        {TKeyStoreProblem::noPrivateKey, pgSelectKeystore, wfLocation},
        {TKeyStoreProblem::noSuchAlias, pgSelectKey, wfAlias},
        {TKeyStoreProblem::wrongKeyPassword, pgSelectKey, wfKeyPassword},
        {TKeyStoreProblem::failed, pgNewKey, wfNewLocation},
        {TKeyStoreProblem::failed, pgSelectKeystore, wfNone},
    };
    for (const auto &p : problems)
        EXPECT_EQ(FieldOfKeyStoreProblem(p.problem, p.page), p.field) << int(p.problem) << " on page " << p.page;
}

TEST(PublishWizardState, ButtonsFollowThePageAndTheRunningWork)
{
    // Expected back, finish and cancel per page and busy flag; Next and the page fields are
    // derived below instead of tabulated.
    const struct {
        int page;
        bool busy;
        bool back, finish, cancel;
    } rows[] = {
        {pgSelectKeystore, false, false, false, true}, {pgSelectKey, false, true, false, true},
        {pgNewKey, false, true, false, true},          {pgCreateAndSign, false, true, false, true},
        {pgSignResult, false, false, true, false},     {pgSelectKeystore, true, false, false, true},
        {pgCreateAndSign, true, false, false, true},
    };
    for (const auto &row : rows) {
        TWizardState s = Valid(row.page);
        s.busy = row.busy;
        const TWizardView view = RefreshState(s);
        EXPECT_EQ(view.back, row.back) << row.page << " busy " << row.busy;
        // With a valid state only running work or the result page turns Next off; while busy the
        // page's fields are disabled as well.
        EXPECT_EQ(view.next, !row.busy && row.page != pgSignResult) << row.page << " busy " << row.busy;
        EXPECT_EQ(view.finish, row.finish) << row.page << " busy " << row.busy;
        EXPECT_EQ(view.cancel, row.cancel) << row.page << " busy " << row.busy;
        EXPECT_EQ(view.pageFields, !row.busy) << row.page << " busy " << row.busy;
    }
}

// The store fields are enabled only while an existing store is used, and an app type of 1 still
// leaves Next on.
TEST(PublishWizardState, FieldsFollowTheirSwitches)
{
    TWizardState s = Valid(pgSelectKeystore);
    EXPECT_TRUE(RefreshState(s).storeFields);
    s.useExistingStore = false;
    EXPECT_FALSE(RefreshState(s).storeFields);
    s.page = pgCreateAndSign;
    s.app.appType = 1;
    EXPECT_TRUE(RefreshState(s).next) << "the ads choice is off, whatever the settings say";
}

TEST(PublishWizardState, Helpers)
{
    // Folder and extension come from the old destination, the name from the app name with '/' and
    // ':' dropped: "a/b:c" becomes "abc.apk".
    EXPECT_EQ(DestinationForName(QStringLiteral("/home/me/apps/Old.apk"), QStringLiteral("a/b:c")),
              QStringLiteral("/home/me/apps/abc.apk"));
    // A trailing separator marks a folder: ".apk" is appended and the dot in "v1.2" is not taken
    // for an extension.
    EXPECT_EQ(DestinationForName(QStringLiteral("/home/me/v1.2/"), QStringLiteral("Book")), QStringLiteral("/home/me/v1.2/Book.apk"));
    // A relative destination stays relative.
    EXPECT_EQ(DestinationForName(QStringLiteral("Old.apk"), QStringLiteral("Book")), QStringLiteral("Book.apk"));
    EXPECT_EQ(DestinationForName(QStringLiteral("/books/Old.aab"), QStringLiteral("Book")), QStringLiteral("/books/Book.aab"));
    // The extension is swapped regardless of its case and added for a bundle when missing, but an
    // APK without an extension is left as it is.
    const struct {
        const char *destination;
        TBookFormat format;
        const char *result;
    } formats[] = {
        {"/books/Mia.apk", TBookFormat::bundle, "/books/Mia.aab"}, {"/books/Mia.AAB", TBookFormat::apk, "/books/Mia.apk"},
        {"/books/Mia.aab", TBookFormat::bundle, "/books/Mia.aab"}, {"/books/Mia", TBookFormat::bundle, "/books/Mia.aab"},
        {"/books/v1.2/Mia", TBookFormat::apk, "/books/v1.2/Mia"},
    };
    for (const auto &f : formats)
        EXPECT_EQ(DestinationForFormat(QString::fromUtf8(f.destination), f.format), QString::fromUtf8(f.result)) << f.destination;

    // Only whole numbers count; a fraction or an empty text gives 0.
    EXPECT_EQ(ValidityYears(QStringLiteral("30")), 30);
    EXPECT_EQ(ValidityYears(QStringLiteral("2.5")), 0);
    EXPECT_EQ(ValidityYears(QString()), 0);

    // The alias is the file's base name in lower case with the extension dropped whatever its
    // case; spaces are kept.
    EXPECT_EQ(KeyAliasOfStore(QStringLiteral("/home/me/Keys/MyStore.key")), QStringLiteral("mystore"));
    EXPECT_EQ(KeyAliasOfStore(QStringLiteral("/home/me/Keys/My Store.KEY")), QStringLiteral("my store"));

    // Errors from running on an unsuitable Java runtime count as runtime problems; a key store I/O
    // error does not.
    for (const char *output : {"java.lang.UnsupportedClassVersionError: KeyTool has been compiled by a more recent",
                               "Error: java.lang.NoClassDefFoundError: sun/security", "ClassNotFoundException: x"})
        EXPECT_TRUE(IsJavaRuntimeProblem(QString::fromLatin1(output))) << output;
    EXPECT_FALSE(IsJavaRuntimeProblem(QStringLiteral("java.io.IOException: Keystore was tampered with")));
}

// The size the page shows; past the store's limit it says what helps, and offers the switch to
// keep JPEG photos unless they are kept already.
TEST(PublishWizardState, SizeViewSaysTheLimitAndOffersTheSwitch)
{
    // The expected texts are built with LangFormat, so the English strings must be loaded first.
    ASSERT_TRUE(LoadLanguageStrings(LangStrings, LangStringCount - 1, GetExeFolder() + QStringLiteral("Language/English.lng"),
                                    QStringLiteral("Strings")));
    const qint64 apkLimit = StoreLimitFor(TBookFormat::apk), bundleLimit = StoreLimitFor(TBookFormat::bundle);
    const struct {
        qint64 bytes;
        TBookFormat format;
        bool keepJpeg;
        int over; // the entry added, or 0
        bool offer;
    } cases[] = {
        {apkLimit, TBookFormat::apk, false, 0, false},
        {apkLimit + 1, TBookFormat::apk, false, lang::lsSizeOverApkLimit, true},
        {apkLimit + 1, TBookFormat::apk, true, lang::lsSizeOverApkLimit, false},
        {apkLimit + 1, TBookFormat::bundle, false, 0, false},
        {bundleLimit + 1, TBookFormat::bundle, false, lang::lsSizeOverBundleLimit, true},
    };
    for (const auto &c : cases) {
        // At exactly the limit nothing is added; one byte more adds the limit text. A size over
        // the APK limit is still within the bundle limit.
        const TSizeView view = SizeView({c.bytes, StoreLimitFor(c.format)}, c.format, c.keepJpeg);
        SCOPED_TRACE(view.text.toStdString());
        EXPECT_TRUE(view.text.startsWith(LangFormat(lang::lsSizeEstimate, {MegabytesText(c.bytes)})));
        // The store is named only in the over-limit text.
        EXPECT_EQ(view.text.contains(QStringLiteral("Google Play")), c.over != 0);
        if (c.over) {
            EXPECT_TRUE(view.text.endsWith(LangFormat(c.over, {MegabytesText(StoreLimitFor(c.format))})));
        }
        // Switch offered only past the limit and only while JPEGs are not kept yet.
        EXPECT_EQ(view.offerKeepJpeg, c.offer);
    }
}

// The last page's summary; past 100 MB it adds why the app store refuses the book.
TEST(PublishWizardState, BookMadeTextSaysSizeAndTheStoreLimit)
{
    ASSERT_TRUE(LoadLanguageStrings(LangStrings, LangStringCount - 1, GetExeFolder() + QStringLiteral("Language/English.lng"),
                                    QStringLiteral("Strings")));
    constexpr qint64 MB = 1000 * 1000; // as the store counts
    const QString store = LangText(lang::lsBookTooLargeForStore);
    // Sizes use one decimal: 1,500,000 bytes shows "1.5"; 100 MB exactly is not too large, one
    // byte more is, both shown as "100.0".
    const struct {
        qint64 bytes;
        const char *size;
        bool tooLarge;
    } cases[] = {{3 * MB / 2, "1.5", false}, {100 * MB, "100.0", false}, {100 * MB + 1, "100.0", true}, {250 * MB, "250.0", true}};
    for (const auto &c : cases) {
        const QString text = BookMadeText(QStringLiteral("/books/Mia.apk"), c.bytes, 30);
        EXPECT_TRUE(text.startsWith(QStringLiteral("/books/Mia.apk: %1 MB, 30 pictures.").arg(QLatin1String(c.size))))
            << text.toStdString();
        EXPECT_EQ(text.contains(store), c.tooLarge) << text.toStdString();
    }
    // A bundle never gets the store note, even at 250 MB.
    EXPECT_FALSE(BookMadeText(QStringLiteral("/books/Mia.aab"), 250 * MB, 30).contains(store));
}
