/*
 * Checks TXmlHelper, which builds an XML file in write mode and saves it when the helper is
 * released, or loads one in read mode and reads values, attributes and indexed children. Values
 * are written as CDATA without indentation. Files whose shape exceeds fixed limits on nesting,
 * attributes or element count are refused with an EAppError before parsing. A failed write leaves
 * the earlier file as it was.
 */
#include "AppErrors.h"
#include "TestSupport.h"
#include "uLanguage.h"
#include "uXmlHelper.h"

#include <QFile>
#include <gtest/gtest.h>

using testsupport::ReadAll;
using testsupport::TempFolder;

namespace {

// Builds a small project file and returns its path. The helper is released on return, and that is
// when the file is written.
QString WriteSample(const TempFolder &temp)
{
    const QString path = temp.file(QStringLiteral("sample.xml"));
    TXmlHelper xml(path, xhm_write_file);
    xml.CreateRoot(QStringLiteral("project"));
    xml.AddNodeWithValueToRoot(QStringLiteral("ApplicationName"), QStringLiteral("My book"));
    xml.AddNodeWithValueToRoot(QStringLiteral("padded"), QStringLiteral("  two blanks  "));
    // An empty value still gets an empty CDATA section.
    xml.AddNodeWithValueToRoot(QStringLiteral("empty"), QString());
    const QDomElement images = xml.AddEmptyNodeToRoot(QStringLiteral("images"));
    // The integer 2 is written as the attribute text "2".
    xml.AddAttribute(images, QStringLiteral("count"), 2);
    for (const char *name : {"a.png", "b.png"})
        xml.AddNodeWithValue(images, QStringLiteral("image"), QString::fromLatin1(name));
    return path;
}

} // namespace

TEST(XmlHelper, WritesDeclarationCdataAndNoIndentation)
{
    TempFolder temp;
    const QString path = WriteSample(temp);
    EXPECT_EQ(ReadAll(path).toStdString(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<project><ApplicationName><![CDATA[My book]]></ApplicationName>"
              "<padded><![CDATA[  two blanks  ]]></padded><empty><![CDATA[]]></empty>"
              "<images count=\"2\"><image><![CDATA[a.png]]></image><image><![CDATA[b.png]]></image></images>"
              "</project>");
}

TEST(XmlHelper, ReadsBackValuesChildrenAndAttributes)
{
    TempFolder temp;
    TXmlHelper xml(WriteSample(temp), xhm_read_file);
    const QDomElement root = xml.RootNode();
    EXPECT_EQ(TXmlHelper::getValueOfChild(root, QStringLiteral("ApplicationName")), QStringLiteral("My book"));
    EXPECT_EQ(TXmlHelper::getValueOfChild(root, QStringLiteral("padded")), QStringLiteral("  two blanks  "));
    EXPECT_EQ(TXmlHelper::getValueOfChild(root, QStringLiteral("empty")), QString());
    EXPECT_EQ(TXmlHelper::getValueOfChild(root, QStringLiteral("missing")), QString());

    // Index 0 means the first child named "images".
    const QDomElement images = xml.getChildOfRoot(QStringLiteral("images"), 0);
    ASSERT_FALSE(images.isNull());
    // The last argument is the default, returned only when the attribute is absent.
    EXPECT_EQ(TXmlHelper::getAttribute(images, QStringLiteral("count"), QStringLiteral("x")), QStringLiteral("2"));
    EXPECT_EQ(TXmlHelper::getAttribute(images, QStringLiteral("none"), QString()), QString());
    EXPECT_EQ(TXmlHelper::ChildCount(images, QStringLiteral("image")), 2);
    // Index 1 is the second "image" child, and index 2 is past the last one, so a null element
    // comes back.
    EXPECT_EQ(TXmlHelper::getValueOfChild(images, QStringLiteral("image"), 1), QStringLiteral("b.png"));
    EXPECT_TRUE(TXmlHelper::getChild(images, QStringLiteral("image"), 2).isNull());
}

TEST(XmlHelper, CdataMarkersAreRemovedFromNodeValues)
{
    const struct {
        const char *value;
        const char *stored;
    } cases[] = {{"a]]>b", "ab"}, {"<![cdata[x", "x"}, {"<![CDATA[y]]>", "y"}, {"plain", "plain"},
                 {"<![CD<![CDATA[ATA[z]]]]>>", "z"}, {"line\r\nbreak\r", "line\r\nbreak\r"}};
    for (const auto &c : cases) {
        // A new folder for each case, so no case reads another's file.
        TempFolder temp;
        const QString path = temp.file(QStringLiteral("v.xml"));
        {
            TXmlHelper xml(path, xhm_write_file);
            xml.CreateRoot(QStringLiteral("r"));
            xml.AddNodeWithValueToRoot(QStringLiteral("v"), QString::fromLatin1(c.value));
        }
        TXmlHelper xml(path, xhm_read_file);
        EXPECT_EQ(TXmlHelper::getValueOfChild(xml.RootNode(), QStringLiteral("v")), QString::fromLatin1(c.stored))
            << c.value;
    }
}

TEST(XmlHelper, ChangeValueAndAddValueKeepTheFileWellFormed)
{
    TempFolder temp;
    const QString path = temp.file(QStringLiteral("v.xml"));
    {
        TXmlHelper xml(path, xhm_write_file);
        xml.CreateRoot(QStringLiteral("r"));
        const QDomElement v = xml.AddNodeWithValueToRoot(QStringLiteral("v"), QStringLiteral("old"));
        // Unlike adding a value, changing one keeps "]]>" in the text, and the file still parses
        // and returns it unchanged.
        xml.ChangeValue(v, QStringLiteral("new ]]> value"));
    }
    TXmlHelper xml(path, xhm_read_file);
    EXPECT_EQ(TXmlHelper::getValueOfChild(xml.RootNode(), QStringLiteral("v")), QStringLiteral("new ]]> value"));
}

TEST(XmlHelper, GetChildCountsMatchesAndRespectsChildTotal)
{
    QDomDocument doc;
    // Parsed straight into a QDomDocument, so only the lookup helpers are exercised, not loading.
    ASSERT_TRUE(doc.setContent(QByteArray("<r><a/><Image/><b/><c/><image/><image/></r>")));
    const QDomElement root = doc.documentElement();
    // The second "image" is the sixth child; case matters.
    EXPECT_EQ(TXmlHelper::getChild(root, QStringLiteral("image"), 1), root.childNodes().at(5).toElement());
    EXPECT_EQ(TXmlHelper::ChildCount(root, QStringLiteral("image")), 2);
    EXPECT_EQ(TXmlHelper::ChildCount(root, QStringLiteral("Image")), 1);
    // The index counts only children with the given name, so 6 is past the single "a".
    EXPECT_TRUE(TXmlHelper::getChild(root, QStringLiteral("a"), 6).isNull());
    EXPECT_EQ(TXmlHelper::getValueOfChild(root, QStringLiteral("a")), QString());
}

TEST(XmlHelper, ReadModeNeverSavesOnRelease)
{
    TempFolder temp;
    const QString path = WriteSample(temp);
    const QByteArray before = ReadAll(path);
    {
        TXmlHelper xml(path, xhm_read_file);
        // A node added in read mode is dropped when the helper is released; the file keeps its
        // bytes.
        xml.AddNodeWithValueToRoot(QStringLiteral("extra"), QStringLiteral("x"));
    }
    EXPECT_EQ(ReadAll(path), before);
}

TEST(XmlHelper, LoadErrorsRaise)
{
    TempFolder temp;
    // Both a missing file and a malformed one raise in the constructor.
    EXPECT_THROW(TXmlHelper(temp.file(QStringLiteral("missing.xml")), xhm_read_file), EAppError);
    const QString broken = temp.write(QStringLiteral("broken.xml"), "<r><a></r>");
    EXPECT_THROW(TXmlHelper(broken, xhm_read_file), EAppError);
}

// A parser's time grows faster than the file with deep nesting and with many attributes on one
// element; such files are refused before a tree is built. What our files hold stays readable:
// comments, CDATA and attribute values may hold any text, brackets and equal signs included.
TEST(XmlHelper, FilesShapedLikeNoneOfOursAreRefusedBeforeParsing)
{
    // The language strings are loaded so the refusal messages contain the limit text the cases
    // look for.
    LoadLanguageStrings(LangStrings, LangStringCount - 1, TESSALY_RUNTIME_DIR "/Language/English.lng",
                        QStringLiteral("Strings"));
    TempFolder temp;
    // Brackets, equal signs and tags inside a comment, CDATA or attribute values are not counted
    // toward any limit.
    const QByteArray ours = "<?xml version=\"1.0\"?><!-- <a><a><a><a><a><a><a><a><a> --><project a=\"x=y\" b='c>d'>"
                            "<config><Name><![CDATA[<a><a><a><a><a><a><a><a><a>=====]]></Name></config>"
                            "<images><image imageSource=\"p.png\"/></images></project>";
    const struct {
        const char *what;
        QByteArray xml;
        // Expected part of the refusal message. An empty text means the file must load.
        const char *problem; // empty: read
    } cases[] = {
        {"ours", ours, ""},
        {"eight levels", "<a>" + QByteArray("<b>").repeated(7) + QByteArray("</b>").repeated(7) + "</a>", ""},
        {"nine levels", "<a>" + QByteArray("<b>").repeated(8) + QByteArray("</b>").repeated(8) + "</a>", "nested more than 8"},
        {"deep nesting", QByteArray("<a>").repeated(200000) + QByteArray("</a>").repeated(200000), "nested more than 8"},
        {"nine attributes", "<a" + QByteArray(" x=\"1\"").repeated(9) + "/>", "more than 8 attributes"},
        {"many attributes", "<a" + QByteArray(" x=\"1\"").repeated(100000) + "/>", "more than 8 attributes"},
        {"many elements", "<a>" + QByteArray("<b/>").repeated(66000) + "</a>", "more than 66000 elements"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = temp.write(QStringLiteral("file.xml"), c.xml);
        try {
            TXmlHelper xml(path, xhm_read_file);
            EXPECT_STREQ(c.problem, "");
        } catch (const EAppError &error) {
            // A refusal passes only if a refusal was expected and its message names the limit.
            EXPECT_TRUE(error.message().contains(QLatin1String(c.problem)) && *c.problem) << error.message().toStdString();
        }
    }
}

TEST(XmlHelper, FailedSaveRaisesAndKeepsTheOldFile)
{
    TempFolder temp;
    const QString path = WriteSample(temp);
    const QByteArray before = ReadAll(path);

    // Writing into a folder that does not exist raises at some point between construction and
    // release.
    auto writeInto = [](const QString &target) {
        TXmlHelper xml(target, xhm_write_file);
        xml.CreateRoot(QStringLiteral("r"));
    };
    EXPECT_THROW(writeInto(temp.file(QStringLiteral("no-such-folder/x.xml"))), EAppError);

    // A write that fails half-way through building the document saves nothing.
    try {
        // The helper is released while the exception unwinds, and the original sample file must be
        // left unchanged.
        TXmlHelper xml(path, xhm_write_file);
        xml.CreateRoot(QStringLiteral("r"));
        throw EAppError(QStringLiteral("stop"));
    } catch (const EAppError &) {
    }
    EXPECT_EQ(ReadAll(path), before);
}
