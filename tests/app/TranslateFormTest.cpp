/*
 * Tests TranslateForm, which reads a translation file from the program's Language folder and
 * applies its "component.Property=value" lines to a form's widgets. The cases show the rules the
 * code must keep. Names match without regard to case, and an empty or absent component means the
 * form itself. "||" becomes a line break except inside quotes, and a backslash escapes the next
 * character. Unknown components, properties and malformed lines are ignored. A bad integer throws
 * and stops the lines after it. Each case builds a fresh TTestWindow and writes its own uniquely
 * named file, which the fixture removes afterwards.
 */
#include "AppErrors.h"
#include "uFormTranslation.h"
#include "uLanguage.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringEncoder>
#include <QTabWidget>
#include <QUuid>
#include <functional>
#include <string>
#include <gtest/gtest.h>

namespace {

// A small window with one component of each kind that translation files address.
struct TTestWindow {
    // Sets the object names the translation lines address. The unitName property is the name used
    // when no file name is given.
    TTestWindow()
    {
        dialog.setObjectName(QStringLiteral("frmTest"));
        dialog.setWindowTitle(QStringLiteral("Designed"));
        dialog.setProperty("unitName", QStringLiteral("uFrmTest"));
        button->setObjectName(QStringLiteral("btnOK"));
        button->setText(QStringLiteral("OK"));
        label->setObjectName(QStringLiteral("lblName"));
        group->setObjectName(QStringLiteral("grpOptions"));
        tabs->setObjectName(QStringLiteral("nbPages"));
        firstPage->setObjectName(QStringLiteral("tsFirst"));
        secondPage->setObjectName(QStringLiteral("tsSecond"));
        // addTab makes the tab widget the parent of each page, which were created without one.
        tabs->addTab(firstPage, QStringLiteral("One"));
        tabs->addTab(secondPage, QStringLiteral("Two"));
        items->setObjectName(QStringLiteral("lstItems"));
        items->addItem(QStringLiteral("designed"));
        notes->setObjectName(QStringLiteral("memNotes"));
        count->setObjectName(QStringLiteral("spnCount"));
        count->setValue(1);
    }

    QStringList itemTexts() const
    {
        QStringList texts;
        for (int i = 0; i < items->count(); ++i)
            texts.append(items->item(i)->text());
        return texts;
    }

    // Declared first so it exists before the children below are created with it as parent. The
    // dialog deletes them when it is destroyed.
    QDialog dialog;
    QPushButton *button = new QPushButton(&dialog);
    QLabel *label = new QLabel(&dialog);
    QGroupBox *group = new QGroupBox(&dialog);
    QTabWidget *tabs = new QTabWidget(&dialog);
    QWidget *firstPage = new QWidget;
    QWidget *secondPage = new QWidget;
    // The list sits inside the group box, so a group caption and list items are separate targets.
    QListWidget *items = new QListWidget(group);
    QPlainTextEdit *notes = new QPlainTextEdit(secondPage);
    QSpinBox *count = new QSpinBox(&dialog);
};

// Translation files are found only in the program's Language folder, so each test writes its
// own uniquely named file there and removes it afterwards.
class TranslateFormFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallFormTranslation();
        // A random 128-bit id in the file name keeps runs and leftover files from colliding.
        fName = QStringLiteral("TranslateFormTest_%1.lng").arg(QUuid::createUuid().toString(QUuid::Id128));
        QDir().mkpath(LanguageFolder());
    }

    void TearDown() override
    {
        QFile::remove(LanguageFolder() + fName);
        // Clears the translation adapter with an empty value, so no test passes its adapter to the
        // next.
        SetTranslationAdapter({});
    }

    // The folder of the running test executable, ending in a slash.
    static QString LanguageFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/Language/"); }

    void WriteFile(const QByteArray &bytes) const
    {
        QFile file(LanguageFolder() + fName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void WriteLines(const QStringList &lines) const
    {
        // UTF-16 little endian with a byte-order mark. Lines are joined with CRLF and there is no
        // final line end.
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        WriteFile(encoder(lines.join(QStringLiteral("\r\n"))));
    }

    QString fName;
};

// GoogleTest cannot print Qt values; failures show this text instead.
std::string Shown(const QVariant &value)
{
    // String lists are joined with "|" so that their items stay visible.
    if (value.metaType().id() == QMetaType::QStringList)
        return "[" + value.toStringList().join(QLatin1Char('|')).toStdString() + "]";
    return value.toString().toStdString();
}

struct TLineCase {
    QString line;
    std::function<QVariant(const TTestWindow &)> read;
    QVariant expected;
};

TEST_F(TranslateFormFile, AppliesOneLine)
{
    const auto title = [](const TTestWindow &w) { return QVariant(w.dialog.windowTitle()); };
    const auto button = [](const TTestWindow &w) { return QVariant(w.button->text()); };
    // The value is everything after the first '=', kept exactly, as " a=b" shows. In file text,
    // "\\" gives one backslash, a backslash before another character is dropped, and a trailing
    // backslash vanishes. Quotes keep "||" literal and are themselves removed.
    const TLineCase cases[] = {
        {"Caption= a=b", title, " a=b"},
        {"frmTest.Caption=X", title, "X"},
        {"FRMTEST.caption=Y", title, "Y"},
        {".Caption=Z", title, "Z"},
        {"btnOK.Caption=C:\\\\Temp", button, "C:\\Temp"},
        {"btnOK.Caption=C:\\Temp", button, "C:Temp"},
        {"btnOK.Caption=end\\", button, "end"},
        {"BtnOk.CAPTION=Go", button, "Go"},
        {"btnMissing.Caption=X", button, "OK"},
        {"btnOK.Font.Name=Arial", [](const TTestWindow &w) { return QVariant(w.button->font().family()); },
         QPushButton().font().family()},
        {"\"btnOK.Caption\"=Q", button, "OK"},
        {"btnOK.Caption", button, "OK"},
        {"btnOK.Hint=Press||here", [](const TTestWindow &w) { return QVariant(w.button->toolTip()); }, "Press\nhere"},
        {"lblName.Caption=Line1||Line2", [](const TTestWindow &w) { return QVariant(w.label->text()); },
         "Line1\nLine2"},
        {"grpOptions.Caption=Options", [](const TTestWindow &w) { return QVariant(w.group->title()); }, "Options"},
        {"tsSecond.Caption=Second", [](const TTestWindow &w) { return QVariant(w.tabs->tabText(1)); }, "Second"},
        {"lstItems.Items=one||two||three", [](const TTestWindow &w) { return QVariant(w.itemTexts()); },
         QStringList{"one", "two", "three"}},
        {"memNotes.Lines=a||\"b||c\"", [](const TTestWindow &w) { return QVariant(w.notes->toPlainText()); },
         "a\nb||c"},
        {"spnCount.Value=5", [](const TTestWindow &w) { return QVariant(w.count->value()); }, 5},
    };
    for (const TLineCase &c : cases) {
        // A fresh window for each case, so one line's change cannot show up in the next case.
        TTestWindow window;
        WriteLines({c.line});
        EXPECT_TRUE(TranslateForm(&window.dialog, fName));
        const QVariant actual = c.read(window);
        EXPECT_EQ(actual, c.expected) << c.line.toStdString() << " gave " << Shown(actual);
    }
}

TEST_F(TranslateFormFile, ReadsEveryLineEndingAndEncoding)
{
    // Begins with U+FEFF, which the encoder writes as that encoding's byte-order mark. The line
    // endings mix CR, LF and CRLF, and "Grüße" checks that non-ASCII text is decoded.
    const QString text = QStringLiteral("\uFEFFCaption=Grüße\rbtnOK.Caption=B\nlblName.Caption=C\r\ngrpOptions.Caption=D");
    const QStringConverter::Encoding encodings[] = {QStringConverter::Utf16LE, QStringConverter::Utf16BE,
                                                    QStringConverter::Utf8};
    for (const QStringConverter::Encoding encoding : encodings) {
        TTestWindow window;
        QStringEncoder encoder(encoding);
        WriteFile(encoder(text));
        TranslateForm(&window.dialog, fName);
        const QStringList texts{window.dialog.windowTitle(), window.button->text(), window.label->text(),
                                window.group->title()};
        EXPECT_EQ(texts.join(QLatin1Char('|')).toStdString(), "Grüße|B|C|D") << "encoding " << encoding;
    }
}

TEST_F(TranslateFormFile, EmptyNameUsesUnitNameAndMissingFileChangesNothing)
{
    TTestWindow window;
    // The file has not been written yet. A missing file still returns true and leaves the form as
    // designed.
    EXPECT_TRUE(TranslateForm(&window.dialog, fName));
    EXPECT_EQ(window.dialog.windowTitle().toStdString(), "Designed");

    // The unit name without ".lng" makes the call with no file name find this test's file.
    window.dialog.setProperty("unitName", fName.chopped(4));
    WriteLines({"Caption=From unit"});
    EXPECT_TRUE(TranslateForm(&window.dialog));
    EXPECT_EQ(window.dialog.windowTitle().toStdString(), "From unit");
}

TEST_F(TranslateFormFile, BadIntegerStopsTheRemainingLines)
{
    TTestWindow window;
    WriteLines({"btnOK.Caption=first", "spnCount.Value=abc", "lblName.Caption=after"});
    // Lines are applied in order until the bad integer throws. The first caption stays set, the
    // spin box keeps 1, and the later label line is never applied, so the label stays empty.
    EXPECT_THROW(TranslateForm(&window.dialog, fName), EAppError);
    EXPECT_EQ(window.button->text().toStdString(), "first");
    EXPECT_EQ(window.count->value(), 1);
    EXPECT_EQ(window.label->text().toStdString(), "");
}

} // namespace
