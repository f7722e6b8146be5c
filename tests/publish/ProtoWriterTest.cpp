#include "BundleTestSupport.h"
#include "uBundleXml.h"
#include "uCompiledResources.h"
#include "uProtoWriter.h"

#include <gtest/gtest.h>

using testsupport::Decode;
using testsupport::TempFolder;

namespace {

TEST(ProtoWriterTest, ProtocReadsWhatItWrites)
{
    TempFolder temp;
    const QString longText(300, QLatin1Char('x')); // a length that takes two varint bytes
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

TEST(BundleXmlTest, MalformedCompiledXmlIsRefused)
{
    QByteArray truncated(16, '\0');
    truncated[0] = 3;
    truncated[2] = 8;
    truncated[4] = 16; // claims a header and one chunk that is not there
    const QByteArray cases[] = {QByteArray(), QByteArray("not xml at all!!"), truncated};
    for (const QByteArray &data : cases)
        EXPECT_THROW(BundleXmlOf(data), EResourceFormat) << data.toHex().toStdString();
}

} // namespace
