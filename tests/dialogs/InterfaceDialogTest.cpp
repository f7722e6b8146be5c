/*
 * Tests the interface settings dialog and its icon check against real files written to a temporary
 * folder. Each test loads the English strings, creates a fresh user config stored in the temporary
 * folder, and installs strict scripted prompts that also log every file chooser. Expected error
 * texts come from ReaderMessage, so they follow what this build's picture reader reports instead
 * of fixed strings. The icon preview is read back from the dialog's label pixmap and compared with
 * the default icon beside the program.
 */
#include "AppErrors.h"
#include "AppUtils.h"
#include "PictureFixtures.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "uFrmInterface.h"
#include "uLanguage.h"
#include "uPictureReader.h"
#include "uSettingsChecks.h"
#include "uUserConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTest>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Records every file chooser asked for.
class TIconPrompts : public TScriptedPrompts {
public:
    QList<TFileDialogSpec> fileDialogs;
    // Keeps each chooser's spec so tests can check its start folder and filter, then returns the
    // scripted answer.
    QString openFile(const TFileDialogSpec &spec) override
    {
        fileDialogs << spec;
        return TScriptedPrompts::openFile(spec);
    }
};

// What the build's picture reader says about the file; empty when it reads.
QString ReaderMessage(const QString &path)
{
    // Reads the whole picture. An EAppError yields its message, and a successful read yields an
    // empty string.
    try {
        TPictureReader(path).read();
    } catch (const EAppError &error) {
        return error.message();
    }
    return {};
}

class InterfaceDialog : public testing::Test {
protected:
    void SetUp() override
    {
        LoadLanguageStrings(LangStrings, LangStringCount - 1, TESSALY_RUNTIME_DIR "/Language/English.lng",
                            QStringLiteral("Strings"));
        InitUserConfig(std::make_unique<TUser>(fTemp.file(QStringLiteral("UserConfig")), nullptr));
        auto prompts = std::make_unique<TIconPrompts>();
        prompts->strict = true;
        fPrompts = prompts.get();
        SetPrompts(std::move(prompts));
    }
    void TearDown() override
    {
        // The dialog is destroyed before the prompts and user config it was shown with are
        // released.
        fDialog.reset();
        SetPrompts(nullptr);
        ReleaseUserConfig();
    }

    QString picture(const QString &name, int width, int height, QRgb colour, const char *format = "png") const
    {
        // Writes a picture of one colour in the given format and returns its path.
        return fTemp.write(name, Encoded(Filled(width, height, colour), format));
    }
    QString file(const QString &name, const QByteArray &bytes) const { return fTemp.write(name, bytes); }

    TfrmInterface &shown()
    {
        // Replaces, and so destroys, the dialog from any earlier call. The returned reference is
        // valid until the next shown() or TearDown.
        fDialog = std::make_unique<TfrmInterface>();
        fDialog->show();
        return *fDialog;
    }
    // The pixmap is converted to ARGB32 so that pictures from different sources compare pixel by
    // pixel. A label without a pixmap gives a null image.
    QImage preview() const { return fDialog->imgMiddleIcon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32); }
    QColor previewCentre() const
    {
        const QImage image = preview();
        // An invalid QColor stands for "no preview".
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }
    static QImage defaultPreview()
    {
        const QImage image = CheckIconPicture(GetExeFolder() + QStringLiteral("default_icon.png")).preview;
        // The round trip through QPixmap gives the default icon the same pixmap conversion the
        // label's picture went through, so it can equal preview() exactly.
        return QPixmap::fromImage(image).toImage().convertToFormat(QImage::Format_ARGB32);
    }

    TempFolder fTemp;
    TIconPrompts *fPrompts = nullptr;
    std::unique_ptr<TfrmInterface> fDialog;
};

} // namespace

TEST_F(InterfaceDialog, IconCheckFitsPicturesAndRefusesTheRest)
{
    // Creates a directory named like a picture, which the check must refuse.
    QDir().mkpath(fTemp.file(QStringLiteral("folder.png")));
    const struct {
        QString path;
        QSize preview; // invalid: refused
    } cases[] = {
        {picture(QStringLiteral("wide.png"), 60, 30, qRgb(200, 0, 0)), {48, 24}},
        {picture(QStringLiteral("small.png"), 16, 16, qRgb(200, 0, 0)), {48, 48}},
        {picture(QStringLiteral("photo.jpg"), 300, 600, qRgb(200, 0, 0), "jpeg"), {24, 48}},
        {file(QStringLiteral("notes.png"), "just some text"), {}},
        {file(QStringLiteral("empty.png"), {}), {}},
        {file(QStringLiteral("cut.png"), Encoded(Filled(64, 64, qRgb(1, 2, 3)), "png").left(60)), {}},
        {file(QStringLiteral("huge.png"), PngDeclaring(100000, 100000)), {}},
        {fTemp.file(QStringLiteral("missing.png")), {}},
        {fTemp.file(QStringLiteral("folder.png")), {}},
    };
    // Accepted pictures are scaled to fit 48×48 and keep their shape, and small ones are scaled
    // up: 60×30 gives 48×24, 16×16 gives 48×48 and 300×600 gives 24×48. Refused files give a null
    // preview of size 0×0 and an error naming the path. The tolerance of 8 on red allows for JPEG
    // loss.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const TIconCheck check = CheckIconPicture(c.path);
        EXPECT_EQ(check.accepted(), c.preview.isValid());
        EXPECT_EQ(check.preview.size(), c.preview.isValid() ? c.preview : QSize(0, 0));
        EXPECT_EQ(check.error, ReaderMessage(c.path));
        if (check.accepted())
            EXPECT_NEAR(check.preview.pixelColor(check.preview.width() / 2, check.preview.height() / 2).red(), 200, 8);
        else
            EXPECT_TRUE(check.error.contains(c.path)) << check.error.toStdString();
    }
}

TEST_F(InterfaceDialog, DefaultIconShowsWhenNoneIsStored)
{
    ASSERT_FALSE(defaultPreview().isNull()) << "default_icon.png beside the program";
    const QString defaultPath = GetExeFolder() + QStringLiteral("default_icon.png");
    // An empty stored path and the explicit default path behave alike. The edit shows what was
    // stored, the default icon is previewed, delete is disabled, and OK stores an empty path.
    for (const QString &stored : {QString(), defaultPath}) {
        SCOPED_TRACE(stored.toStdString());
        UserConfig().setApplicationIcon(stored);
        TfrmInterface &dialog = shown();
        EXPECT_EQ(dialog.defaultApplicationIcon(), defaultPath);
        EXPECT_EQ(dialog.edtApplicationIcon->text(), stored);
        EXPECT_EQ(preview(), defaultPreview());
        EXPECT_FALSE(dialog.btnDelAppIcon->isEnabled());
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        EXPECT_EQ(UserConfig().applicationIcon(), QString()) << "the default is stored as empty";
    }
}

TEST_F(InterfaceDialog, PreviewAndDefaultFollowTheTypedPath)
{
    const QString red = picture(QStringLiteral("red.png"), 40, 40, qRgb(220, 0, 0));
    TfrmInterface &dialog = shown();
    // Typing the path updates the preview at once, and the 40×40 red picture is shown at 48×48.
    QTest::keyClicks(dialog.edtApplicationIcon, red);
    EXPECT_EQ(previewCentre(), QColor(220, 0, 0));
    EXPECT_EQ(preview().size(), QSize(48, 48));
    EXPECT_TRUE(dialog.btnDelAppIcon->isEnabled());

    QTest::mouseClick(dialog.btnDelAppIcon, Qt::LeftButton);
    EXPECT_TRUE(dialog.edtApplicationIcon->text().isEmpty());
    EXPECT_EQ(preview(), defaultPreview());
    EXPECT_FALSE(dialog.btnDelAppIcon->isEnabled());

    const QString missing = fTemp.file(QStringLiteral("not/yet/there.png"));
    // A path with no file behind it gives no preview at all, not the default one, yet OK still
    // accepts it.
    QTest::keyClicks(dialog.edtApplicationIcon, missing);
    EXPECT_TRUE(preview().isNull());
    EXPECT_TRUE(dialog.btnDelAppIcon->isEnabled());
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(UserConfig().applicationIcon(), missing) << "a path without a file is kept as typed";
}

TEST_F(InterfaceDialog, BrowseTakesOnlyPictures)
{
    const QString red = picture(QStringLiteral("red.png"), 40, 40, qRgb(220, 0, 0));
    const QString blue = picture(QStringLiteral("blue.jpg"), 40, 40, qRgb(0, 0, 220), "jpeg");
    const struct {
        const char *name;
        QString answer; // empty: cancelled
        bool taken;
    } cases[] = {
        {"picture", blue, true},
        {"text file", file(QStringLiteral("readme.png"), "not a picture"), false},
        {"zero bytes", file(QStringLiteral("zero.jpg"), {}), false},
        {"over the ceiling", file(QStringLiteral("huge.png"), PngDeclaring(100000, 100000)), false},
        {"cancelled", QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UserConfig().setApplicationIcon(red);
        TfrmInterface &dialog = shown();
        // Each case starts from a new dialog with the red icon stored, so the edit and preview
        // stay red unless the chosen file is taken.
        fPrompts->errors.clear();
        fPrompts->files = {c.answer};
        QTest::mouseClick(dialog.btnApplicationIcon, Qt::LeftButton);
        EXPECT_EQ(dialog.edtApplicationIcon->text(), c.taken ? c.answer : red);
        EXPECT_EQ(previewCentre().blue() > 150, c.taken);
        const QStringList expectedErrors =
            c.taken || c.answer.isEmpty() ? QStringList() : QStringList{ReaderMessage(c.answer)};
        // A refused file shows exactly the reader's message and leaves the edit on red. Cancelling
        // shows nothing.
        EXPECT_EQ(fPrompts->errors, expectedErrors);
        ASSERT_FALSE(fPrompts->fileDialogs.isEmpty());
        // The chooser opens in the current icon's folder, which is the temporary folder without
        // its trailing separator, and its filter includes PNG files.
        EXPECT_EQ(fPrompts->fileDialogs.last().folder, fTemp.path().chopped(1)) << "starts beside the icon";
        EXPECT_TRUE(fPrompts->fileDialogs.last().filter.contains(QStringLiteral("*.png")));
    }
}

TEST_F(InterfaceDialog, OkStoresEverySettingCancelKeepsThem)
{
    const QString red = picture(QStringLiteral("red.png"), 40, 40, qRgb(220, 0, 0));
    const QString blue = picture(QStringLiteral("blue.png"), 40, 40, qRgb(0, 0, 220));
    using TClose = void (*)(TfrmInterface &);
    const struct {
        const char *name;
        TClose close;
        bool accepted;
    } cases[] = {
        {"OK", [](TfrmInterface &d) { QTest::mouseClick(d.btnOK, Qt::LeftButton); }, true},
        {"Enter", [](TfrmInterface &d) { QTest::keyClick(d.edtApplicationIcon, Qt::Key_Return); }, true},
        {"Cancel", [](TfrmInterface &d) { QTest::mouseClick(d.btnCancel, Qt::LeftButton); }, false},
        {"Escape", [](TfrmInterface &d) { QTest::keyClick(d.edtApplicationIcon, Qt::Key_Escape); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UserConfig().setApplicationIcon(red);
        UserConfig().setShowThumbnail(true);
        UserConfig().setKeepJpeg(false);
        UserConfig().setMaxPictureSide(3000); // set by a project file: offered as it is
        TfrmInterface &dialog = shown();
        EXPECT_TRUE(dialog.chkShowThumb->isChecked());
        EXPECT_FALSE(dialog.chkKeepJpeg->isChecked());
        EXPECT_EQ(dialog.cbbMaxSide->currentData().toInt(), 3000);
        dialog.edtApplicationIcon->setText(blue);
        for (QCheckBox *box : {dialog.chkShowThumb, dialog.chkKeepJpeg})
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        dialog.cbbMaxSide->setCurrentIndex(dialog.cbbMaxSide->findText(QStringLiteral("2560 pixels")));
        // OK, or Return in the edit, accepts and stores all four changes. Cancel and Escape reject
        // and leave every stored setting as it was.
        c.close(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(UserConfig().applicationIcon(), c.accepted ? blue : red);
        EXPECT_EQ(UserConfig().showThumbnail(), !c.accepted);
        EXPECT_EQ(UserConfig().keepJpeg(), c.accepted);
        EXPECT_EQ(UserConfig().maxPictureSide(), c.accepted ? 2560 : 3000);
    }
    // With 0 stored, the combo offers exactly these four choices, in this order.
    UserConfig().setMaxPictureSide(0);
    QStringList choices;
    // Reads item texts by index until all count entries are collected.
    for (QComboBox *box = shown().cbbMaxSide; choices.size() < box->count();)
        choices << box->itemText(int(choices.size()));
    EXPECT_EQ(choices, (QStringList{"Original size", "4096 pixels", "2560 pixels", "1920 pixels"}));
}

TEST_F(InterfaceDialog, OkRefusesATypedFileThatIsNotAPicture)
{
    const QString red = picture(QStringLiteral("red.png"), 40, 40, qRgb(220, 0, 0));
    const QString text = file(QStringLiteral("notes.txt"), "not a picture");
    UserConfig().setApplicationIcon(red);
    TfrmInterface &dialog = shown();
    // Even when the path is set with setText instead of typed, the preview empties for a file that
    // is not a picture.
    dialog.edtApplicationIcon->setText(text);
    EXPECT_TRUE(preview().isNull());
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    // OK with a non-picture raises the reader's message once, keeps the dialog open and stores
    // nothing.
    EXPECT_EQ(fPrompts->errors, QStringList{ReaderMessage(text)});
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open for another choice";
    EXPECT_EQ(UserConfig().applicationIcon(), red);
}

TEST_F(InterfaceDialog, AppliesItsTranslationFileWhenShown)
{
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/Language/uFrmInterface.lng");
    // The scope guard deletes the translation file even when an assertion below returns early, so
    // later tests see the untranslated form.
    const auto removeFile = qScopeGuard([&file] { QFile::remove(file); });
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Writes one key=value line in UTF-16LE that overrides the Caption of chkShowThumb. The file
    // is named after the form and placed in Language beside the test program.
    out.write(QStringEncoder(QStringConverter::Utf16LE)(QStringLiteral("chkShowThumb.Caption=Vorschaubilder")));
    out.close();
    EXPECT_EQ(shown().chkShowThumb->text(), QStringLiteral("Vorschaubilder"));
}
