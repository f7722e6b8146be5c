/*
 * Checks the protocol buffer writer against an external decoder reached through Decode, and checks
 * the reader against the writer's own output. The first test writes an XML node and several Item
 * messages and compares the decoder's text. The second reads the fields back in order and requires
 * every truncated copy to throw EResourceFormat. The last requires BundleXmlOf to refuse empty,
 * textual and cut-off compiled XML.
 */
#include "BundleTestSupport.h"
#include "uBundleXml.h"
#include "uCompiledResources.h"
#include "uProtoReader.h"
#include "uProtoWriter.h"

#include <gtest/gtest.h>

using testsupport::Decode;
using testsupport::TempFolder;

namespace {

TEST(ProtoWriterTest, ProtocReadsWhatItWrites)
{
    TempFolder temp;
    // 300 is above 127, so its length varint needs two bytes, 0xAC 0x02, which exercises the
    // multi-byte path.
    const QString longText(300, QLatin1Char('x')); // a length that takes two varint bytes
    // The element holds one namespace declaration, one attribute in that namespace and one empty
    // child element, each mirrored in the expected text.
    TBundleXmlElement document{{}, QStringLiteral("manifest"),
                               {{QStringLiteral("dist"), QStringLiteral("urn:d")}},
                               {{QStringLiteral("urn:d"), QStringLiteral("type"), QStringLiteral("asset-pack")}},
                               {{{}, QStringLiteral("module"), {}, {}, {}}}};
    const struct {
        QByteArray message;
        const char *type;
        QString expected;
    } cases[] = {
        {document.document(), "XmlNode",
         QStringLiteral("element {\n  namespace_declaration {\n    prefix: \"dist\"\n    uri: \"urn:d\"\n  }\n"
                        "  name: \"manifest\"\n  attribute {\n    namespace_uri: \"urn:d\"\n    name: \"type\"\n"
                        "    value: \"asset-pack\"\n  }\n  child {\n    element {\n      name: \"module\"\n    }\n  }\n}\n")},
        {ItemOf({0x10, 0xFFFFFFFB}, {}).data(), "Item", QStringLiteral("prim {\n  int_decimal_value: -5\n}\n")},
        {ItemOf({0x04, 0x3FC00000}, {}).data(), "Item", QStringLiteral("prim {\n  float_value: 1.5\n}\n")},
        {ItemOf({0x12, 0xFFFFFFFF}, {}).data(), "Item", QStringLiteral("prim {\n  boolean_value: true\n}\n")},
        {ItemOf({0x1c, 0xFF102030}, {}).data(), "Item", QStringLiteral("prim {\n  color_argb8_value: 4279246896\n}\n")},
        {ItemOf({0x01, 0x7F020000}, {}).data(), "Item", QStringLiteral("ref {\n  id: 2130837504\n}\n")},
        {ItemOf({0x02, 0x01010000}, {}).data(), "Item", QStringLiteral("ref {\n  type: ATTRIBUTE\n  id: 16842752\n}\n")},
        {TProtoWriter().message(2, TProtoWriter().string(1, longText)).data(), "Item",
         QStringLiteral("str {\n  value: \"%1\"\n}\n").arg(longText)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Decode(c.message, QString::fromLatin1(c.type), temp), c.expected + QStringLiteral("exit 0")) << c.type;
}

TEST(ProtoReaderTest, ReadsBackWhatTheWriterWroteAndRefusesWhatBreaksOff)
{
    const QByteArray written =
        TProtoWriter().int32(6, -5).fixed32(3, 0x3FC00000).string(2, QString(200, QLatin1Char('y'))).varint(15, 1ULL << 40).data();
    TProtoReader reader(written);
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.field(), 6);
    // Only the low 32 bits of the number are kept before reinterpreting them as signed, which
    // recovers -5 however wide the varint was written.
    EXPECT_EQ(qint32(quint32(reader.number())), -5);
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.number(), 0x3FC00000u);
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.bytes(), QByteArray(200, 'y'));
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.field(), 15);
    // 1 << 40 needs 41 bits, so this varint takes six bytes of 7 bits each.
    EXPECT_EQ(reader.number(), 1ULL << 40);
    EXPECT_FALSE(reader.next());

    // The cuts range from the first tag alone to all but the last byte, and each leaves a field
    // whose bytes run out.
    for (const qsizetype cut : {qsizetype(1), qsizetype(12), qsizetype(20), written.size() - 1}) {
        TProtoReader partial(written.left(cut));
        // Reading to the end must throw rather than simply stop, so a truncated message is never
        // taken as a shorter valid one.
        EXPECT_THROW(while (partial.next()) {}, EResourceFormat) << cut;
    }
}

TEST(BundleXmlTest, MalformedCompiledXmlIsRefused)
{
    QByteArray truncated(16, '\0');
    truncated[0] = 3;
    truncated[2] = 8;
    truncated[4] = 16; // claims a header and one chunk that is not there
    // Empty input and plain text must both throw, not yield an empty document.
    const QByteArray cases[] = {QByteArray(), QByteArray("not xml at all!!"), truncated};
    for (const QByteArray &data : cases)
        EXPECT_THROW(BundleXmlOf(data), EResourceFormat) << data.toHex().toStdString();
}

} // namespace
