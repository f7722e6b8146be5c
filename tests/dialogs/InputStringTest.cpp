/*
 * Tests the string input dialog in two ways: shown directly so keys can be typed into it, and
 * through InputString, whose modal loop is driven from a zero-delay timer. StringType picks a key
 * filter for the edit. The file and directory filters report refused characters through the prompt
 * layer, which is scripted with one OK answer per expected message. value follows the edit as the
 * text changes, and the enabled state of OK is recomputed from the text compared with the offered
 * value.
 */
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "uFrmInputString.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Expected text of the message raised when the file-name filter refuses a character.
const QString FileNameMessage =
    QStringLiteral("A file name cannot contain any of the following characters \\,/,:,*,?,\",<,>,|!");

class InputStringDialog : public testing::Test {
protected:
    void SetUp() override
    {
        auto prompts = std::make_unique<TScriptedPrompts>();
        prompts->strict = true;
        fPrompts = prompts.get();
        SetPrompts(std::move(prompts));
    }
    void TearDown() override { SetPrompts(nullptr); }

    // A dialog shown without a modal loop, so the test can type into it.
    static std::unique_ptr<TfrmInputString> Shown(const QString &value, TStringType type, bool exists = false)
    {
        auto dialog = std::make_unique<TfrmInputString>();
        dialog->showcaption = QStringLiteral("Application Name");
        dialog->value = value;
        dialog->StringType = type;
        dialog->Exists = exists;
        // Fields are assigned before show(), and the tests expect the edit, title and hints to
        // reflect them once shown.
        dialog->show();
        return dialog;
    }

    TScriptedPrompts *fPrompts = nullptr;
};

} // namespace

TEST_F(InputStringDialog, NamesTheNounInCaptionLabelAndHint)
{
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists);
        const auto dialog = Shown(QStringLiteral("Demo"), stString, exists);
        // From showcaption "Application Name", the title and tab read "Input application name" in
        // lower case. The label keeps the original case and adds a colon.
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Input application name"));
        EXPECT_EQ(dialog->pcInput->tabText(0), QStringLiteral("Input application name"));
        EXPECT_EQ(dialog->lblHint->text(), QStringLiteral("Application Name:"));
        EXPECT_EQ(dialog->lblHint2->text(),
                  exists ? QStringLiteral("Application Name exists,please input another application name")
                         : QStringLiteral("Please input the application name"));
        EXPECT_EQ(dialog->edtString->text(), QStringLiteral("Demo"));
        EXPECT_EQ(dialog->FinitValue, QStringLiteral("Demo"));
        EXPECT_TRUE(dialog->btnOK->isEnabled());
        EXPECT_TRUE(dialog->btnOK->isDefault());
    }
}

TEST_F(InputStringDialog, OkIsEnabledOnlyForAChangedText)
{
    const auto dialog = Shown(QStringLiteral("Demo"), stString);
    QTest::keyClick(dialog->edtString, Qt::Key_End);
    QTest::keyClick(dialog->edtString, Qt::Key_Backspace);
    // Each edit updates value at once. OK is disabled only when the text equals FinitValue again,
    // so both "Dem" and the emptied text enable it.
    EXPECT_EQ(dialog->value, QStringLiteral("Dem"));
    EXPECT_TRUE(dialog->btnOK->isEnabled());
    QTest::keyClicks(dialog->edtString, QStringLiteral("o"));
    EXPECT_EQ(dialog->value, QStringLiteral("Demo"));
    EXPECT_FALSE(dialog->btnOK->isEnabled()) << "the offered value typed again";
    dialog->edtString->clear();
    EXPECT_TRUE(dialog->value.isEmpty());
    EXPECT_TRUE(dialog->btnOK->isEnabled());
}

TEST_F(InputStringDialog, ReturnsTheTextOnOkOnly)
{
    using TAction = void (*)(TfrmInputString *);
    const struct {
        const char *name;
        TStringType type;
        TAction act;
        const char *result;
    } cases[] = {
        {"OK unchanged", stString, [](TfrmInputString *d) { QTest::mouseClick(d->btnOK, Qt::LeftButton); }, "Demo"},
        {"emptied, OK", stString,
         [](TfrmInputString *d) {
             d->edtString->clear();
             QTest::mouseClick(d->btnOK, Qt::LeftButton);
         },
         ""},
        {"typed, Return", stString,
         [](TfrmInputString *d) {
             QTest::keyClick(d->edtString, Qt::Key_End); // the offered text opens selected
             QTest::keyClicks(d->edtString, QStringLiteral(" 2"));
             QTest::keyClick(d->edtString, Qt::Key_Return);
         },
         "Demo 2"},
        {"Return passes a number filter", stInteger,
         [](TfrmInputString *d) {
             d->edtString->clear();
             QTest::keyClicks(d->edtString, QStringLiteral("42"));
             QTest::keyClick(d->edtString, Qt::Key_Return);
         },
         "42"},
        {"typed, Cancel", stString,
         [](TfrmInputString *d) {
             QTest::keyClicks(d->edtString, QStringLiteral(" 2"));
             QTest::mouseClick(d->btnCancel, Qt::LeftButton);
         },
         ""},
        {"Escape", stFile, [](TfrmInputString *d) { QTest::keyClick(d->edtString, Qt::Key_Escape); }, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The timer fires inside the modal loop of InputString, so the lambda can reach the
        // dialog. c stays alive because InputString blocks until the dialog closes. When no input
        // dialog is active, every top-level QDialog is rejected so the call still returns.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TfrmInputString *>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no input dialog";
                for (QWidget *window : QApplication::topLevelWidgets())
                    if (auto *other = qobject_cast<QDialog *>(window))
                        other->reject();
                return;
            }
            // Caption "Noun" gives the title "Input noun".
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Input noun"));
            c.act(dialog);
        });
        // Only OK or Return yields the text. Cancel and Escape return an empty string even after
        // typing.
        EXPECT_EQ(InputString(QStringLiteral("Noun"), QStringLiteral("Demo"), c.type, false),
                  QString::fromUtf8(c.result));
    }
    // No case raised a message, including Escape in a file-typed dialog.
    EXPECT_TRUE(fPrompts->asked.isEmpty());
}

TEST_F(InputStringDialog, TheStringTypeChoosesTheKeyFilter)
{
    const struct {
        TStringType type;
        const char *typed;
        const char *text;
        int messages; // file or directory messages shown
    } cases[] = {
        {stString, "0a?:|", "0a?:|", 0},
        {stInteger, "0a12-.3,", "12-.3", 0},
        {stFloat, "0x1,5", "1,5", 0},
        {stFile, "a?b/c", "abc", 2},
#ifdef Q_OS_WIN
        {stDirectory, "a:b|c", "abc", 2},
#else
        {stDirectory, "a:b|c", "a:bc", 1},
#endif
    };
    // Traced cases: stInteger silently drops the leading 0, the "a" and the "," of "0a12-.3," and
    // keeps "12-.3". stFile refuses "?" and "/" from "a?b/c" with one error message each. On
    // Windows the directory filter refuses both ":" and "|"; elsewhere it refuses only "|".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        fPrompts->asked.clear();
        // Exactly one OK answer is scripted per expected message. asked is cleared first so the
        // counts apply to one case only.
        fPrompts->answers = QList<TPromptButton>(c.messages, pbOk);
        const auto dialog = Shown(QString(), c.type);
        QTest::keyClicks(dialog->edtString, QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog->value, QString::fromUtf8(c.text));
        ASSERT_EQ(fPrompts->asked.size(), c.messages);
        for (const auto &asked : fPrompts->asked) {
            EXPECT_EQ(asked.buttons, TPromptButtons(pbOk));
            EXPECT_EQ(asked.icon, TPromptIcon::error);
        }
        if (c.type == stFile) {
            EXPECT_EQ(fPrompts->asked.first().text, FileNameMessage);
        }
        QTest::keyClick(dialog->edtString, Qt::Key_Backspace);
        // Backspace removes the last kept character under every filter.
        EXPECT_EQ(dialog->value, QString::fromUtf8(c.text).chopped(1)) << "Backspace passes every filter";
    }
}

TEST_F(InputStringDialog, NumberFiltersRefuseClipboardKeys)
{
    // "77" on the clipboard is what a paste would insert.
    QApplication::clipboard()->setText(QStringLiteral("77"));
    // X11 sends Ctrl+V with the text "\x16", other platforms with "v" or none.
    for (const QString &text : {QStringLiteral("\x16"), QStringLiteral("v"), QString()}) {
        for (const TStringType type : {stString, stInteger}) {
            SCOPED_TRACE(testing::Message() << type << " " << text.toStdString());
            const auto dialog = Shown(QString(), type);
            QTest::sendKeyEvent(QTest::Press, dialog->edtString, Qt::Key_V, text, Qt::ControlModifier);
            // Only the plain string edit pastes. The integer filter refuses Ctrl+V whatever text
            // the key event carries.
            EXPECT_EQ(dialog->value, type == stString ? QStringLiteral("77") : QString());
        }
    }
}
