/*
 * Checks the conversion of compiled Android resources into the protobuf messages a bundle carries.
 * CompileApp writes a small resource set, packs it with aapt against the system framework
 * resources and returns the APK path. ReadApk then pulls out resources.arsc and the compiled icon
 * XML. BundleResourceTableOf and BundleXmlOf convert those, and Decode turns the result into text
 * by message type, so the tests can search it for expected fields. A second test feeds cut or
 * altered tables and expects EResourceFormat.
 */
#include "BookFixture.h"
#include "BundleTestSupport.h"
#include "uBundleResources.h"
#include "uBundleXml.h"
#include "uCompiledResources.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

using testsupport::Decode;
using testsupport::ReadApk;
using testsupport::TempFolder;

namespace {

// Debian's aapt compiles a small app with the resource kinds a book may carry: strings in
// several languages, density and version qualifiers, night mode, an adaptive icon's XML,
// plurals, arrays, a style and an attribute.
QString CompileApp(const TempFolder &temp)
{
    // The label and icon refer to resources defined below, so both are referenced from the
    // manifest.
    temp.write(QStringLiteral("AndroidManifest.xml"),
               "<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\" package=\"com.example.rt\">"
               "<application android:label=\"@string/title\" android:icon=\"@mipmap/ic\"/></manifest>");
    // One values file holds one resource of each kind the checks look for: a formatted string,
    // plurals, an array, a color, a dimension, a boolean, a negative integer, a style with a
    // framework parent and an attribute.
    temp.write(QStringLiteral("res/values/values.xml"),
               "<resources><string name=\"title\">Picture %1$d of %2$d</string>"
               "<plurals name=\"pages\"><item quantity=\"one\">one page</item><item quantity=\"other\">%d pages</item></plurals>"
               "<string-array name=\"names\"><item>a</item><item>b</item></string-array>"
               "<color name=\"edge\">#ff102030</color><dimen name=\"pad\">12dp</dimen><bool name=\"flag\">true</bool>"
               "<integer name=\"count\">-5</integer>"
               "<style name=\"Book\" parent=\"@android:style/Theme.Material.NoActionBar\">"
               "<item name=\"android:windowBackground\">@color/edge</item></style>"
               "<attr name=\"shade\" format=\"color|reference\"/></resources>");
    // Three locale forms: language only, language with region, and the b+ form with a script. The
    // table must show them as de, zh-CN and sr-Latn.
    temp.write(QStringLiteral("res/values-de/strings.xml"), "<resources><string name=\"title\">Bild %1$d von %2$d</string></resources>");
    temp.write(QStringLiteral("res/values-zh-rCN/strings.xml"), "<resources><string name=\"title\">第 %1$d 张</string></resources>");
    temp.write(QStringLiteral("res/values-b+sr+Latn/strings.xml"), "<resources><string name=\"title\">Slika</string></resources>");
    // Two qualifiers on one folder: right-to-left layout and night mode.
    temp.write(QStringLiteral("res/values-ldrtl-night/colors.xml"), "<resources><color name=\"edge\">#ff000000</color></resources>");
    // An XML icon under anydpi-v26; its background refers to the color and its foreground to the
    // drawable made below.
    temp.write(QStringLiteral("res/mipmap-anydpi-v26/ic.xml"),
               "<adaptive-icon xmlns:android=\"http://schemas.android.com/apk/res/android\">"
               "<background android:drawable=\"@color/edge\"/><foreground android:drawable=\"@drawable/dot\"/></adaptive-icon>");
    // QImage::save does not create folders, so the density folder is made first.
    QDir().mkpath(temp.file(QStringLiteral("res/drawable-hdpi")));
    QImage dot(4, 4, QImage::Format_RGB32);
    dot.fill(Qt::red);
    dot.save(temp.file(QStringLiteral("res/drawable-hdpi/dot.png")));
    QProcess aapt;
    // Merged channels put the tool's messages from either stream into the output printed when the
    // exit-code check fails.
    aapt.setProcessChannelMode(QProcess::MergedChannels);
    aapt.start(QStringLiteral("aapt"), {QStringLiteral("package"), QStringLiteral("-f"), QStringLiteral("-M"),
                                        temp.file(QStringLiteral("AndroidManifest.xml")), QStringLiteral("-S"),
                                        temp.file(QStringLiteral("res")), QStringLiteral("-I"),
                                        QStringLiteral("/usr/share/android-framework-res/framework-res.apk"),
                                        QStringLiteral("-F"), temp.file(QStringLiteral("app.apk"))});
    // Waits up to a minute. The path is returned even when packing failed; the failure then
    // surfaces as the failed expectation.
    aapt.waitForFinished(60000);
    EXPECT_EQ(aapt.exitCode(), 0) << aapt.readAll().toStdString();
    return temp.file(QStringLiteral("app.apk"));
}

TEST(BundleResourcesTest, ProtocReadsEveryKindOfValueAndQualifier)
{
    TempFolder temp;
    const auto apk = ReadApk(CompileApp(temp));
    // Exactly one table entry must be in the archive, or at() below would throw.
    ASSERT_EQ(apk.count(QStringLiteral("resources.arsc")), 1u);
    const QString table = Decode(BundleResourceTableOf(apk.at(QStringLiteral("resources.arsc")).first),
                                 QStringLiteral("ResourceTable"), temp);
    // Substrings of the decoded text. The multi-line ones also fix the nesting and indentation of
    // inner messages, and the drawable's expected path carries -v4, which its source folder name
    // lacks.
    const char *expected[] = {
        "package_name: \"com.example.rt\"",
        "locale: \"de\"",
        "locale: \"zh-CN\"",
        "locale: \"sr-Latn\"",
        "value: \"\\347\\254\\254 %1$d \\345\\274\\240\"", // protoc writes UTF-8 bytes in octal
        "layout_direction: LAYOUT_DIRECTION_RTL",
        "ui_mode_night: UI_MODE_NIGHT_NIGHT",
        "density: 240",
        "density: 65534", // any density
        "sdk_version: 26",
        "path: \"res/drawable-hdpi-v4/dot.png\"\n              type: PNG",
        "path: \"res/mipmap-anydpi-v26/ic.xml\"\n              type: PROTO_XML",
        "arity: ONE",
        "arity: OTHER",
        "element {\n                item {\n                  str {\n                    value: \"b\"",
        "color_argb8_value: 4279246896",
        "dimension_value: 3073",
        "boolean_value: true",
        "int_decimal_value: -5",
        "parent {\n                id: 16974382", // @android:style/Theme.Material.NoActionBar
        "key {\n                  id: 16842836\n                }\n                item {\n                  ref {\n                    id: 213",
        "format_flags: 17",
    };
    for (const char *snippet : expected)
        EXPECT_TRUE(table.contains(QString::fromUtf8(snippet))) << snippet << "\n" << table.toStdString();
    // The decoded text must end with "exit 0", so a decode that failed does not pass on a partial
    // match.
    EXPECT_TRUE(table.endsWith(QStringLiteral("exit 0")));

    // The icon is decoded as an XmlNode; its background attribute must keep the android namespace
    // and refer to the color by id.
    const QString icon = Decode(BundleXmlOf(apk.at(QStringLiteral("res/mipmap-anydpi-v26/ic.xml")).first),
                                QStringLiteral("XmlNode"), temp);
    EXPECT_TRUE(icon.contains(QStringLiteral("name: \"background\"\n      attribute {\n        namespace_uri: "
                                             "\"http://schemas.android.com/apk/res/android\"\n        name: \"drawable\"\n"
                                             "        resource_id: 16843161\n        compiled_item {\n          ref {\n"
                                             "            id: 213")))
        << icon.toStdString();
}

TEST(BundleResourcesTest, MalformedTablesAreRefused)
{
    TempFolder temp;
    // The intact compiled table, from which each bad case is derived.
    const QByteArray table = ReadApk(CompileApp(temp)).at(QStringLiteral("resources.arsc")).first;
    QByteArray badType = table;
    // The first type chunk's id byte made zero, which no type has.
    const qsizetype type = table.indexOf(QByteArray::fromHex("01025400"));
    ASSERT_GT(type, 0);
    badType[type + 8] = 0;
    // Half the table, its first 40 bytes, eight zero bytes and the altered type id: each must
    // throw rather than give back a partial table.
    const QByteArray cases[] = {table.left(table.size() / 2), table.left(40), QByteArray(8, '\0'), badType};
    for (const QByteArray &data : cases)
        EXPECT_THROW(BundleResourceTableOf(data), EResourceFormat) << data.size();
}

} // namespace
