/*
 * Checks PictureProblem, which returns an empty string for a usable picture and otherwise a reason
 * opening with a fixed phrase. Also checks BookPictureFaults, which collects those reasons for a
 * book's pictures in order and then for its icon.
 */
#include "PictureFixtures.h"
#include "TestSupport.h"
#include "uPictureChecks.h"

#include <QDir>

using namespace testsupport;

// Every fault a build would meet is found from the header and the file's end; a whole picture,
// padded or not, passes.
TEST(PictureChecks, NameEachFaultAndPassWholePictures)
{
    TempFolder temp;
    const QByteArray jpeg = Encoded(Halves(120, 80, 0xffff0000, 0xff0000ff), "jpg");
    const QByteArray png = Encoded(Filled(120, 80, 0xff00ff00), "png");
    // A folder with a picture's name must be reported as a folder, not as a missing file.
    QDir().mkpath(temp.file(QStringLiteral("folder.png")));
    // 8000 zero bytes after a whole JPEG still pass. Chopping 12 bytes from the PNG removes its
    // IEND chunk. The last case declares 60000 x 60000 pixels, and the reason quotes those sizes.
    const struct {
        QString path;
        const char *reason; // the start of it; empty: no fault
    } cases[] = {
        {temp.write(QStringLiteral("whole.jpg"), jpeg), ""},
        {temp.write(QStringLiteral("padded.jpg"), jpeg + QByteArray(8000, '\0')), ""},
        {temp.write(QStringLiteral("whole.png"), png), ""},
        {temp.file(QStringLiteral("missing.jpg")), "not found"},
        {temp.file(QStringLiteral("folder.png")), "a folder"},
        {temp.write(QStringLiteral("notes.jpg"), "These are my holiday notes.\n"), "not a picture"},
        {temp.write(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() * 2 / 3)), "cut short"},
        {temp.write(QStringLiteral("cut.png"), png.chopped(12)), "cut short"},
        {temp.write(QStringLiteral("bomb.png"), PngDeclaring(60000, 60000)), "too large (60000 x 60000 pixels)"},
    };
    for (const auto &c : cases) {
        const QString problem = PictureProblem(c.path);
        EXPECT_TRUE(*c.reason ? problem.startsWith(QLatin1String(c.reason)) : problem.isEmpty())
            << c.path.toStdString() << ": " << problem.toStdString();
    }
}

// All faults at once, in book order, the icon last and marked.
TEST(PictureChecks, BookFaultsListEveryPictureAndTheIcon)
{
    TempFolder temp;
    const QString good = temp.write(QStringLiteral("good.png"), Encoded(Filled(40, 30, 0xff00ff00), "png"));
    const QString gone1 = temp.file(QStringLiteral("gone 1.jpg"));
    const QString text = temp.write(QStringLiteral("text.jpg"), "not a picture");
    const QString gone2 = temp.file(QStringLiteral("gone 2.jpg"));
    const QString icon = temp.file(QStringLiteral("icon.png"));

    // The good picture has no fault and is left out. The rest keep their order, and the missing
    // icon comes last with its icon flag set.
    const QList<TPictureFault> faults = BookPictureFaults({gone1, good, text, gone2}, icon);
    ASSERT_EQ(faults.size(), 4);
    const QStringList expected = {gone1, text, gone2, icon};
    for (qsizetype i = 0; i < faults.size(); ++i) {
        EXPECT_EQ(faults[i].path, expected[i]);
        EXPECT_FALSE(faults[i].reason.isEmpty());
        EXPECT_EQ(faults[i].icon, i == 3);
    }
    // An empty icon path yields no fault.
    EXPECT_TRUE(BookPictureFaults({good}, {}).isEmpty());
}
