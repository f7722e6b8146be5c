// The key store steps without a window, over real key stores and the real key tool.

#include "WizardFixture.h"

#include "uPublishKeySteps.h"

#include <optional>

using namespace wizardtest;

namespace {

// Everything the steps reported for one Next.
struct TReport {
    QList<int> busyTexts;
    int idles = 0;
    std::optional<TSigningKey> key;
    std::optional<QStringList> listed;
    std::optional<TNewStoreProposal> proposal;
    bool closed = false;
};

// Runs Next on `state` and waits until the last step has ended.
TReport RunNext(const TWizardState &state)
{
    TKeyStoreSteps steps;
    TReport r;
    QObject::connect(&steps, &TKeyStoreSteps::busy, [&](int text) { r.busyTexts << text; });
    QObject::connect(&steps, &TKeyStoreSteps::idle, [&] { ++r.idles; });
    QObject::connect(&steps, &TKeyStoreSteps::keyAccepted, [&](const TSigningKey &key) { r.key = key; });
    QObject::connect(&steps, &TKeyStoreSteps::keysListed, [&](const QStringList &keys) { r.listed = keys; });
    QObject::connect(&steps, &TKeyStoreSteps::newStoreProposed, [&](const TNewStoreProposal &p) { r.proposal = p; });
    QObject::connect(&steps, &TKeyStoreSteps::closeRequested, [&] { r.closed = true; });
    steps.Next(state);
    if (steps.isRunning()) {
        EXPECT_FALSE(steps.Next(state)) << "a second step must wait for the first";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !steps.isRunning() && r.idles == r.busyTexts.size(); }, 180000));
    return r;
}

TWizardState OnPage(int page, const QString &store, const QString &password)
{
    TWizardState s;
    s.page = page;
    s.location = store;
    s.password = password;
    return s;
}

} // namespace

// What Next does on each key page: the signing key it settles, the keys it lists, the proposal
// for a new store, or the error it shows; and what it remembers in the settings.
TEST_F(WizardTest, KeyStoreStepsSettleTheSigningKey)
{
    const QString shelf = ShelfStore();
    const QString fresh = fTemp.file(QStringLiteral("keys/fresh.key"));
    QDir().mkpath(fTemp.file(QStringLiteral("keys")));
    const struct {
        const char *name;
        std::function<void(TWizardState &)> arrange;
        std::optional<TSigningKey> key;
        std::optional<QStringList> listed;
        QString error;        // the error shown; empty: none
        QString remembered;   // the store the settings offer next time, and its password
        QString rememberedPassword;
    } cases[] = {
        {"the store's own key is taken without choosing",
         [&](TWizardState &s) { s = OnPage(pgSelectKeystore, sBooksStore, testsupport::BookKeyPassword); },
         TSigningKey{sBooksStore, testsupport::BookKeyAlias, testsupport::BookKeyPassword, testsupport::BookKeyPassword},
         {}, {}, sBooksStore, testsupport::BookKeyPassword},
        {"a store of other keys lists them",
         [&](TWizardState &s) { s = OnPage(pgSelectKeystore, shelf, ShelfPassword); },
         {}, QStringList{QStringLiteral("first"), QStringLiteral("second")}, {}, shelf, ShelfPassword},
        {"a wrong store password is shown and nothing remembered",
         [&](TWizardState &s) { s = OnPage(pgSelectKeystore, sBooksStore, QStringLiteral("wrong password")); },
         {}, {}, LangFormat(lang::lsWrongStorePassword, {sBooksStore}), {}, {}},
        {"a chosen key with its password",
         [&](TWizardState &s) {
             s = OnPage(pgSelectKey, shelf, ShelfPassword);
             s.alias = QStringLiteral("second");
             s.keyPassword = ShelfPassword;
         },
         TSigningKey{shelf, QStringLiteral("second"), ShelfPassword, ShelfPassword}, {}, {}, {}, {}},
        {"a chosen key with a wrong password",
         [&](TWizardState &s) {
             s = OnPage(pgSelectKey, shelf, ShelfPassword);
             s.listedAliases = {QStringLiteral("first"), QStringLiteral("second")};
             s.alias = QStringLiteral("first");
             s.keyPassword = QStringLiteral("not the key's");
         },
         {}, {}, LangFormat(lang::lsWrongKeyPassword, {QStringLiteral("first")}), {}, {}},
        {"a new store signs with its own key",
         [&](TWizardState &s) {
             s = OnPage(pgNewKey, {}, {});
             s.newLocation = fresh;
             s.newPassword = s.newConfirm = QStringLiteral("Own pass 1");
             s.validity = QStringLiteral("25");
             s.owner[ofCN] = QStringLiteral("Ann");
         },
         TSigningKey{fresh, QStringLiteral("fresh"), QStringLiteral("Own pass 1"), QStringLiteral("Own pass 1")}, {}, {},
         fresh, QStringLiteral("Own pass 1")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UserConfig().setKeyStorePath({});
        UserConfig().setKeyStorePassword({});
        fPrompts->errors.clear();
        TWizardState state;
        c.arrange(state);
        const TReport r = RunNext(state);
        EXPECT_FALSE(r.busyTexts.isEmpty());
        EXPECT_EQ(r.key, c.key);
        EXPECT_EQ(r.listed, c.listed);
        EXPECT_EQ(fPrompts->errors, c.error.isEmpty() ? QStringList() : QStringList{c.error});
        EXPECT_EQ(UserConfig().keyStorePath(), c.remembered);
        EXPECT_EQ(UserConfig().keyStorePassword(), c.rememberedPassword);
    }
    EXPECT_EQ(UserConfig().newKeyStorePath(), fresh);
}

// Choosing a new store proposes one at once, beside the last new one; other pages start nothing.
TEST_F(WizardTest, KeyStoreStepsProposeANewStore)
{
    UserConfig().setNewKeyStorePath(fTemp.file(QStringLiteral("keys/earlier.key")));
    TWizardState s;
    s.useExistingStore = false;
    const TReport r = RunNext(s);
    EXPECT_TRUE(r.busyTexts.isEmpty());
    ASSERT_TRUE(r.proposal.has_value());
    EXPECT_EQ(r.proposal->location, QDir::toNativeSeparators(fTemp.file(QStringLiteral("keys/default.key"))));
    EXPECT_NE(r.proposal->creatorName, QStringLiteral("zenvo"));

    TKeyStoreSteps steps;
    s.page = pgCreateAndSign;
    EXPECT_FALSE(steps.Next(s));
}

// The owner proposed for a new store is the full name from the account's comment, or nothing.
TEST(KeyStoreSteps, OwnerFromTheAccountComment)
{
    const struct {
        const char *comment;
        const char *name;
    } cases[] = {
        {"Ann Lee,Room 1,555,", "Ann Lee"}, {" Ann Lee ", "Ann Lee"}, {",,,", ""}, {"", ""}, {"Åsa Öberg", "Åsa Öberg"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FullNameOfAccountComment(QString::fromUtf8(c.comment)), QString::fromUtf8(c.name)) << c.comment;
}

// A runtime that cannot run the key tool at all sends the user to the advice and asks to close.
TEST_F(WizardTest, KeyStoreStepsAskToCloseWithoutAUsableRuntime)
{
    ReplaceTool(QStringLiteral("KeyTool.jar"),
                QStringLiteral("echo 'Exception in thread \"main\" java.lang.UnsupportedClassVersionError: KeyTool'; exit 1"));
    fPrompts->answers << pbOk;
    const TReport r = RunNext(OnPage(pgSelectKeystore, sBooksStore, testsupport::BookKeyPassword));
    EXPECT_TRUE(r.closed);
    EXPECT_FALSE(r.key.has_value());
    ASSERT_EQ(fPrompts->asked.size(), 1);
    EXPECT_EQ(fPrompts->asked.last().text, LangText(lang::lsJavaRuntimeNeeded));
    EXPECT_EQ(fPrompts->opened, QList<QUrl>{QUrl::fromLocalFile(GetExeFolder() + LangText(lang::lsJavaRuntimeAdvice))});
}
