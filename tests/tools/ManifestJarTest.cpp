/*
 * Tests Manifest.jar, a Java tool that patches a compiled binary Android manifest in place and
 * renames the package in its resource table. Once per suite, TTemplates has aapt compile the
 * template manifests: one with a UTF-16 pool, one with a UTF-8 pool, and one with a shared string.
 * It then asks the tool's --describe mode for each template's pool indices and version code
 * offset. Each test builds a TRun from a template and a TValues: it copies the files into work and
 * staging folders, writes the version code and assembles the tool's twelve arguments. go() runs
 * the tool, and dump() zips the staging folder and reads it back with aapt.
 */
#include "TestSupport.h"
#include "uProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>

using testsupport::ReadAll;
using testsupport::TempFolder;

namespace {

// Debian's aapt compiles the test templates and reads back what the tool wrote.
const QString DebianAapt = QStringLiteral("/usr/bin/aapt");
// Framework resources that aapt links against through -I, so the android: attributes of the
// templates resolve to resource ids.
const QString FrameworkRes = QStringLiteral("/usr/share/android-framework-res/framework-res.apk");

// Result of one run; the exit code starts at the sentinel 12345, so a value RunAndCapture never
// set stands out.
struct ToolRun {
    quint32 exitCode = 12345;
    QString output;
};

// Runs the command in the given folder and captures its output and exit code. An empty folder
// leaves the choice to RunAndCapture, and any error RunAndCapture raises is passed on.
ToolRun RunTool(const TCommand &command, const QString &folder = {})
{
    ToolRun run;
    RunAndCapture(command, run.exitCode, folder, run.output);
    return run;
}

// Same run, with the command built from a program and its arguments and an empty environment.
ToolRun RunTool(const QString &program, const QStringList &arguments, const QString &folder = {})
{
    return RunTool({program, arguments, {}}, folder);
}

// Placeholders as a template has them: each text unique, so each has a pool string of its own.
const char *const TemplateManifest = R"(<?xml version="1.0" encoding="utf-8"?>
<manifest xmlns:android="http://schemas.android.com/apk/res/android" package="com.zenvo.placeholder"
          android:versionCode="305419896" android:versionName="PlaceholderVersionName">
    <uses-sdk android:minSdkVersion="21" android:targetSdkVersion="34"/>
    <application android:label="PlaceholderAppLabel" android:icon="@drawable/icon">
        <meta-data android:name="com.zenvo.publisher" android:value="PlaceholderPublisher"/>
        <activity android:name="com.zenvo.placeholder.FlipActivity" android:label="PlaceholderActivityLabel"
                  android:exported="true">
            <intent-filter>
                <action android:name="android.intent.action.MAIN"/>
                <category android:name="android.intent.category.LAUNCHER"/>
            </intent-filter>
        </activity>
    </application>
</manifest>
)";

// A template whose version name text is also another attribute's value: one shared pool string.
const char *const SharedStringManifest = R"(<?xml version="1.0" encoding="utf-8"?>
<manifest xmlns:android="http://schemas.android.com/apk/res/android" package="com.zenvo.placeholder"
          android:versionCode="1" android:versionName="beta">
    <application android:label="PlaceholderAppLabel">
        <meta-data android:name="channel" android:value="beta"/>
        <activity android:name="com.zenvo.placeholder.FlipActivity" android:label="PlaceholderActivityLabel">
            <intent-filter>
                <action android:name="android.intent.action.MAIN"/>
                <category android:name="android.intent.category.LAUNCHER"/>
            </intent-filter>
        </activity>
    </application>
</manifest>
)";

// A compiled manifest and what the tool's --describe listing says about it.
struct TTemplate {
    QString manifest;
    QHash<QString, QString> keys;   // "encoding", "versionCode", role name -> string index, ...
    // Filled from listing lines whose first field is a number; the same text listed twice keeps
    // the later index.
    QHash<QString, int> indexOf;    // pool text -> index

    // A missing key gives -1, which makes TRun's seek fail so no version code is written; a listed
    // value that is no number gives 0.
    int key(const QString &name) const { return keys.value(name, QStringLiteral("-1")).toInt(); }
};

// The texts of one run; its indices come from the template's --describe listing.
struct TValues {
    QString packageName = QStringLiteral("com.zenvo.image.album");
    QString appName = QStringLiteral("Flip");
    QString versionName = QStringLiteral("1.0");
    // Used only when withPublisher is set; otherwise the publisher index argument is "0" and this
    // text goes unused.
    QString publisherId;
    qint32 versionCode = 1;
    bool withPublisher = false;
};

// Made once: the templates compiled by aapt. aapt writes the manifest's pool in UTF-16 and the
// pool of an XML resource in UTF-8, so the same manifest compiled as res/xml/ gives the second.
struct TTemplates {
    // Owns every compiled file, so the templates stay on disk until TearDownTestSuite resets the
    // suite's instance.
    TempFolder folder;
    TTemplate utf16;
    TTemplate utf8;
    TTemplate shared;
    QString resources;   // resources.arsc and res/ as aapt made them
    // Collects the aapt and --describe failures; SetUp fails every test while this is not empty.
    QString problem;

    // TemplateManifest is written both as the manifest and as res/xml/manifest.xml, so the two
    // compiled copies differ only in pool encoding. The steps run in order: sources, icon,
    // packaging, unpacking, describing.
    TTemplates()
    {
        folder.write(QStringLiteral("src/AndroidManifest.xml"), TemplateManifest);
        folder.write(QStringLiteral("src/res/xml/manifest.xml"), TemplateManifest);
        folder.write(QStringLiteral("src/res/xml/shared.xml"), SharedStringManifest);
        QImage icon(4, 4, QImage::Format_RGB32);
        icon.fill(Qt::darkCyan);
        // The file written with empty content gives the path that the 4 by 4 PNG is then saved
        // over; the template's @drawable/icon needs it to resolve.
        icon.save(folder.write(QStringLiteral("src/res/drawable/icon.png"), {}), "PNG");
        // The trailing slash lets file names be appended directly, as in resources +
        // "resources.arsc".
        resources = folder.file(QStringLiteral("compiled/"));
        QDir().mkpath(resources);
        // -f overwrites an earlier archive, and --no-crunch keeps the PNG as saved; the staging
        // copy in TRun is this same icon.
        const ToolRun aapt = RunTool(DebianAapt, {QStringLiteral("package"), QStringLiteral("-f"),
            QStringLiteral("--no-crunch"), QStringLiteral("-M"), folder.file(QStringLiteral("src/AndroidManifest.xml")),
            QStringLiteral("-S"), folder.file(QStringLiteral("src/res")), QStringLiteral("-I"), FrameworkRes,
            QStringLiteral("-F"), folder.file(QStringLiteral("compiled.apk"))});
        // The archive is a zip; cmake's tar extracts it with resources as the working folder, so
        // compiled/ holds AndroidManifest.xml, resources.arsc and res/.
        RunTool(Cmake(), {QStringLiteral("-E"), QStringLiteral("tar"), QStringLiteral("xf"),
                          folder.file(QStringLiteral("compiled.apk"))}, resources);
        // Only the table is checked. When it is missing, aapt's output becomes the problem that
        // every test then reports.
        if (!QFileInfo::exists(resources + QStringLiteral("resources.arsc")))
            problem = QStringLiteral("aapt: ") + aapt.output;
        utf16 = Describe(resources + QStringLiteral("AndroidManifest.xml"));
        utf8 = Describe(resources + QStringLiteral("res/xml/manifest.xml"));
        shared = Describe(resources + QStringLiteral("res/xml/shared.xml"));
    }

    static QString Cmake() { return QStandardPaths::findExecutable(QStringLiteral("cmake")); }

    // Runs the tool with --describe from the tools folder and splits its output into tab-separated
    // lines. A line whose first field is a number maps pool text to index; any other line stores a
    // named key. section(…, 1) keeps everything after the first tab, so a value containing tabs
    // stays whole.
    TTemplate Describe(const QString &manifest)
    {
        TTemplate result{manifest, {}, {}};
        const ToolRun run = RunTool(JavaCommand.For(QStringLiteral("Manifest.jar"), {QStringLiteral("--describe"), manifest}),
                                    GetToolsFolder());
        for (const QString &line : run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString name = line.section(QLatin1Char('\t'), 0, 0);
            const QString value = line.section(QLatin1Char('\t'), 1);
            bool isIndex = false;
            // For example, a line "7\tPlaceholderAppLabel" gives indexOf["PlaceholderAppLabel"] =
            // 7, while "versionCode\t…" lands in keys.
            const int index = name.toInt(&isIndex);
            if (isIndex)
                result.indexOf.insert(value, index);
            else
                result.keys.insert(name, value);
        }
        // The listing must at least give the version code offset, or TRun could not patch the
        // manifest.
        if (run.exitCode != 0 || !result.keys.contains(QStringLiteral("versionCode")))
            problem += QStringLiteral("--describe: ") + run.output;
        return result;
    }
};

// One run of the tool the way the build makes it: the template's manifest copied into a work
// folder with the version code written at its offset, and a staging folder with resources.arsc.
struct TRun {
    // Declared first because work and staging are initialised from it, and members are initialised
    // in declaration order.
    TempFolder folder;
    QString work = folder.file(QStringLiteral("work/"));
    QString staging = folder.file(QStringLiteral("staging/"));
    QStringList arguments;
    QHash<QString, QString> environment;

    // The manifest goes into work and the table and icon into staging. The template's manifest is
    // left untouched because only the copy is patched.
    TRun(const TTemplates &templates, const TTemplate &source, const TValues &values)
    {
        QDir().mkpath(work);
        QDir().mkpath(staging + QStringLiteral("res/drawable"));
        QFile::copy(source.manifest, work + QStringLiteral("AndroidManifest.xml"));
        QFile::copy(templates.resources + QStringLiteral("resources.arsc"), staging + QStringLiteral("resources.arsc"));
        QFile::copy(templates.resources + QStringLiteral("res/drawable/icon.png"),
                    staging + QStringLiteral("res/drawable/icon.png"));
        QFile manifest(work + QStringLiteral("AndroidManifest.xml"));
        // The code is written little-endian over the template's 0x12345678. For example, 258
        // becomes the bytes 02 01 00 00 at the listed offset.
        uchar code[4];
        qToLittleEndian(values.versionCode, code);
        // If the file cannot be opened or the offset is -1, nothing is written and the copy keeps
        // the template's code.
        if (manifest.open(QIODevice::ReadWrite) && manifest.seek(source.key(QStringLiteral("versionCode"))))
            manifest.write(reinterpret_cast<const char *>(code), 4);
        // Arguments in order: 0 work, 1 staging, 2 package, 3 its index, 4 application label, 5
        // its index, 6 activity label, 7 its index, 8 version name, 9 its index, 10 publisher, 11
        // its index. The app name fills both labels.
        const QString appIndex = source.keys.value(QStringLiteral("applicationLabel"));
        arguments = {work, staging, values.packageName, source.keys.value(QStringLiteral("package")),
                     values.appName, appIndex, values.appName, source.keys.value(QStringLiteral("activityLabel")),
                     values.versionName, source.keys.value(QStringLiteral("versionName")), values.publisherId,
                     values.withPublisher ? QString::number(source.indexOf.value(QStringLiteral("PlaceholderPublisher")))
                                          : QStringLiteral("0")};
    }

    // Runs the tool from the tools folder with the run's extra environment, which is empty unless
    // a test fills it.
    ToolRun go() const
    {
        TCommand command = JavaCommand.For(QStringLiteral("Manifest.jar"), arguments);
        command.environment = environment;
        return RunTool(command, GetToolsFolder());
    }

    // The staging folder packed as an archive, and what aapt reads from it.
    QString dump(const QString &what, const QStringList &extra = {}) const
    {
        // The archive is packed only on the first dump, so later dumps of the same run read that
        // first state of the staging folder.
        const QString apk = folder.file(QStringLiteral("app.apk"));
        if (!QFileInfo::exists(apk))
            RunTool(TTemplates::Cmake(), {QStringLiteral("-E"), QStringLiteral("tar"), QStringLiteral("cf"), apk,
                                          QStringLiteral("--format=zip"), QStringLiteral("AndroidManifest.xml"),
                                          QStringLiteral("resources.arsc"), QStringLiteral("res")}, staging);
        // aapt reads the packed archive; any extra arguments follow it, such as the file name
        // xmltree needs.
        return RunTool(DebianAapt, QStringList{QStringLiteral("dump"), what, apk} + extra).output;
    }
};

// Shares one TTemplates across the suite because compiling with aapt and describing are slow and
// the templates never change.
class ManifestJarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Runs first because Describe and TRun use JavaCommand, which FindJre points at the
        // runtime.
        FindJre();
        fTemplates = std::make_unique<TTemplates>();
    }
    static void TearDownTestSuite() { fTemplates.reset(); }

    // Turns a broken template build into a failure of each test, with the collected aapt or tool
    // output as its message.
    void SetUp() override { ASSERT_TRUE(fTemplates->problem.isEmpty()) << fTemplates->problem.toStdString(); }

    static inline std::unique_ptr<TTemplates> fTemplates;
};

// A label past 32767 UTF-16 units needs the two-unit length form; UTF-8 pools cannot hold it.
const QString LongLabel = QStringLiteral("M\u00e4rchen \u7ae5\u8a71 Buch ").repeated(2100);
// The text is 16 UTF-16 units. 2100 copies give 33600 units, past the one-unit length limit, while
// 30 copies give 480 units, which is over 127 and so needs the two-byte lengths of a UTF-8 pool.
const QString MediumLabel = QStringLiteral("M\u00e4rchen \u7ae5\u8a71 Buch ").repeated(30);

} // namespace

// For both encodings, each key must name the index of its placeholder text, and the version code
// offset must hold the template's code.
TEST_F(ManifestJarTest, DescribeListsBothPoolEncodingsWithTheirPlaceholders)
{
    for (const TTemplate *source : {&fTemplates->utf16, &fTemplates->utf8}) {
        EXPECT_EQ(source->key(QStringLiteral("package")), source->indexOf.value(QStringLiteral("com.zenvo.placeholder")));
        EXPECT_EQ(source->key(QStringLiteral("applicationLabel")), source->indexOf.value(QStringLiteral("PlaceholderAppLabel")));
        EXPECT_EQ(source->key(QStringLiteral("activityLabel")), source->indexOf.value(QStringLiteral("PlaceholderActivityLabel")));
        EXPECT_EQ(source->key(QStringLiteral("versionName")), source->indexOf.value(QStringLiteral("PlaceholderVersionName")));
        // The package string's index lies above the listed resourceMap value, where the attribute
        // names come first in the pool.
        EXPECT_GT(source->key(QStringLiteral("package")), source->key(QStringLiteral("resourceMap")));
        // The listed offset holds the template's version code, 0x12345678, little-endian.
        EXPECT_EQ(ReadAll(source->manifest).mid(source->key(QStringLiteral("versionCode")), 4), QByteArray("\x78\x56\x34\x12"));
    }
    EXPECT_EQ(fTemplates->utf16.keys.value(QStringLiteral("encoding")), QStringLiteral("UTF-16"));
    EXPECT_EQ(fTemplates->utf8.keys.value(QStringLiteral("encoding")), QStringLiteral("UTF-8"));
}

// The six cases are default values in each encoding; a medium label with a publisher and a
// non-ASCII version name; the largest version code; a long label, only in UTF-16; and texts equal
// to each other and to the word the output is scanned for.
TEST_F(ManifestJarTest, PatchedManifestAndTableReadBackInAapt)
{
    const struct {
        bool utf8;
        TValues values;
    } cases[] = {
        {false, {}},
        {true, {}},
        {false, {QStringLiteral("com.zenvo.image.album"), MediumLabel, QStringLiteral("2.5.8-\u03b2"),
                 QStringLiteral("ca-app-pub-3940256099942544/6300978111"), 258, true}},
        {true, {QStringLiteral("com.zenvo.buecher.long"), MediumLabel, QStringLiteral("2.5.8-\u03b2"),
                QStringLiteral("ca-app-pub-1"), 0x7fffffff, true}},
        {false, {QStringLiteral("org.example.Very_long.name9"), LongLabel, QStringLiteral("v"), {}, 7, false}},
        {true, {QStringLiteral("a.b"), QStringLiteral("Exception"), QStringLiteral("Exception"), {}, 2, false}},
    };
    for (const auto &c : cases) {
        const TRun run(*fTemplates, c.utf8 ? fTemplates->utf8 : fTemplates->utf16, c.values);
        // Only the first 40 characters go into the trace, so the long label does not flood failure
        // messages.
        const QString label = c.values.appName.left(40);
        SCOPED_TRACE((c.utf8 ? "UTF-8 " : "UTF-16 ") + c.values.packageName.toStdString() + " " + label.toStdString());
        const ToolRun tool = run.go();
        EXPECT_FALSE(tool.output.contains(QStringLiteral("Exception"))) << tool.output.toStdString();
        EXPECT_EQ(tool.exitCode, 0u);
        // Directories are not listed, so res stays out of the list; the check finds leftover files
        // besides the two outputs.
        EXPECT_EQ(QDir(run.staging).entryList(QDir::Files), (QStringList{QStringLiteral("AndroidManifest.xml"),
                                                                         QStringLiteral("resources.arsc")}));

        const QString badging = run.dump(QStringLiteral("badging"));
        EXPECT_TRUE(badging.contains(QStringLiteral("package: name='%1' versionCode='%2' versionName='%3'")
                                         .arg(c.values.packageName).arg(c.values.versionCode).arg(c.values.versionName)))
            << badging.left(300).toStdString();
        EXPECT_TRUE(badging.contains(QStringLiteral("application-label:'%1'\n").arg(c.values.appName)));
        EXPECT_TRUE(badging.contains(QStringLiteral("launchable-activity: name='com.zenvo.placeholder.FlipActivity'  label='%1'")
                                         .arg(c.values.appName)));
        // The table's package group must now carry the new package name.
        EXPECT_TRUE(run.dump(QStringLiteral("resources"))
                        .contains(QStringLiteral("Package Group 0 id=0x7f packageCount=1 name=%1\n").arg(c.values.packageName)));
        const QString tree = run.dump(QStringLiteral("xmltree"), {QStringLiteral("AndroidManifest.xml")});
        // Without a publisher the meta-data value must keep the template's placeholder.
        const QString publisher = c.values.withPublisher ? c.values.publisherId : QStringLiteral("PlaceholderPublisher");
        EXPECT_TRUE(tree.contains(QStringLiteral("A: android:value(0x01010024)=\"%1\"").arg(publisher)));
    }
}

// Each case edits a fresh TRun before the tool runs, and the tool must fail with exit code 1 and
// an error naming the cause. The staging folder must be left as it was: no manifest, an unchanged
// table and no partial file.
TEST_F(ManifestJarTest, FailuresNameTheirCauseAndWriteNothing)
{
    using Edit = void (*)(TRun &, const TTemplate &);
    const struct {
        const char *name;
        // Pointer to member, so each case picks its template from the suite's shared TTemplates.
        const TTemplate TTemplates::*source;
        Edit edit;
        const char *expected;
    } cases[] = {
        {"package index points at the version name", &TTemplates::utf16,
         [](TRun &r, const TTemplate &) { r.arguments[3] = r.arguments[9]; },
         "Index mismatch: index %9 (\"PlaceholderVersionName\") was given for the package attribute of <manifest>"},
        {"activity index points at the application label", &TTemplates::utf8,
         [](TRun &r, const TTemplate &) { r.arguments[7] = r.arguments[5]; },
         "index %7 (\"PlaceholderAppLabel\") was given for android:label of the launcher <activity>"},
        {"publisher index points at the activity's class name", &TTemplates::utf16,
         [](TRun &r, const TTemplate &t) {
             // Points the publisher index at a string that exists but is not the meta-data value.
             r.arguments[11] = QString::number(t.indexOf.value(QStringLiteral("com.zenvo.placeholder.FlipActivity")));
         },
         "given for android:value of a <meta-data> in <application>"},
        {"index of an attribute name bound to a resource id", &TTemplates::utf16,
         [](TRun &r, const TTemplate &) { r.arguments[9] = QStringLiteral("1"); }, "bound to resource ids"},
        {"index past the pool", &TTemplates::utf8,
         [](TRun &r, const TTemplate &) { r.arguments[5] = QStringLiteral("100000"); }, "outside the manifest's string pool"},
        {"index that is no number", &TTemplates::utf16,
         [](TRun &r, const TTemplate &) { r.arguments[11] = QString(); }, "Argument 12 must be a string index"},
        {"version name shared with another attribute", &TTemplates::shared,
         [](TRun &, const TTemplate &) {},
         "is also the value of attribute android:value of <meta-data>"},
        {"package name Android refuses", &TTemplates::utf16,
         [](TRun &r, const TTemplate &) { r.arguments[2] = QStringLiteral("album"); }, "is no valid package name"},
        {"label too long for a UTF-8 pool", &TTemplates::utf8,
         [](TRun &r, const TTemplate &) { r.arguments[4] = r.arguments[6] = LongLabel; }, "too long"},
        {"non-ASCII text under a locale that cannot carry it", &TTemplates::utf16,
         [](TRun &r, const TTemplate &) {
             // A non-ASCII label passed under LC_ALL=C must fail with advice about the locale
             // rather than be written garbled.
             r.arguments[4] = r.arguments[6] = MediumLabel;
             r.environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
         },
         "Run Java with a UTF-8 locale"},
        {"eleven arguments", &TTemplates::utf16,
         [](TRun &r, const TTemplate &) { r.arguments.removeLast(); }, "takes 12 arguments, not 11"},
        {"no manifest in the work folder", &TTemplates::utf16,
         [](TRun &r, const TTemplate &) { QFile::remove(r.work + QStringLiteral("AndroidManifest.xml")); },
         "There is no file"},
        {"no resource table in the staging folder", &TTemplates::utf16,
         [](TRun &r, const TTemplate &) { QFile::remove(r.staging + QStringLiteral("resources.arsc")); },
         "resources.arsc\". Check the folder."},
        {"truncated manifest", &TTemplates::utf8,
         [](TRun &r, const TTemplate &) { QFile::resize(r.work + QStringLiteral("AndroidManifest.xml"), 600); },
         "is damaged"},
        {"manifest whose string pool overruns its block", &TTemplates::utf16,
         [](TRun &r, const TTemplate &) {
             QFile manifest(r.work + QStringLiteral("AndroidManifest.xml"));
             manifest.open(QIODevice::ReadWrite);
             manifest.seek(16); // the pool's string count
             // Little-endian 65535 as the string count, far more than the pool block can hold.
             manifest.write(QByteArray("\xff\xff\x00\x00", 4));
         },
         "is damaged: its string pool of 65535 strings"},
        {"resource table that is no table", &TTemplates::utf16,
         [](TRun &r, const TTemplate &) {
             QFile::remove(r.staging + QStringLiteral("resources.arsc"));
             QFile::copy(r.work + QStringLiteral("AndroidManifest.xml"), r.staging + QStringLiteral("resources.arsc"));
         },
         "resources.arsc is damaged"},
        {"root element named with control characters, quoted escaped", &TTemplates::utf16,
         [](TRun &r, const TTemplate &) {
             QFile manifest(r.work + QStringLiteral("AndroidManifest.xml"));
             manifest.open(QIODevice::ReadWrite);
             QByteArray bytes = manifest.readAll();
             // A UTF-16 pool string: its length, its units and a 0 unit.
             const auto pooled = [](const QString &text) {
                 // Length as one byte plus a zero byte, which is correct little-endian only below
                 // 256 units. "manifest" becomes 08 00, then 16 bytes of units and 00 00.
                 return QByteArray(1, char(text.size())) + QByteArray(1, '\0')
                        + QByteArray(reinterpret_cast<const char *>(text.utf16()), 2 * text.size()) + QByteArray(2, '\0');
             };
             // The replacement text also has 8 units, so the pool keeps its size and every offset
             // after it stays valid.
             bytes.replace(pooled(QStringLiteral("manifest")), pooled(QString::fromUtf16(u"\x00\x1b[2J\x07\x85\x202e", 8)));
             manifest.seek(0);
             manifest.write(bytes);
         },
         "its root element is <\\u0000\\u001B[2J\\u0007\\u0085\\u202E>, not <manifest>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Selects this case's template through the member pointer.
        const TTemplate &source = (*fTemplates).*c.source;
        // Built with default values; the edit then breaks one thing.
        TRun run(*fTemplates, source, {});
        c.edit(run, source);
        // Read before the run, so the table can be proved untouched afterwards.
        const QByteArray table = ReadAll(run.staging + QStringLiteral("resources.arsc"));
        QString expected = QString::fromUtf8(c.expected);
        // "%%1".arg(i) gives "%9", "%8" and so on, each replaced by that argument after the edit.
        // For example, "%9" becomes the version name index that the first case copied into the
        // package slot.
        for (int i = 9; i >= 0; --i)
            expected.replace(QStringLiteral("%%1").arg(i), run.arguments.value(i));
        const ToolRun tool = run.go();
        EXPECT_TRUE(tool.output.startsWith(QStringLiteral("ManifestException: "))) << tool.output.toStdString();
        // C0 controls except tab and newline, DEL, C1 controls and U+202E must all reach the
        // output only in escaped form.
        static const QRegularExpression unprintable(QStringLiteral("[\\x00-\\x08\\x0b-\\x1f\\x7f-\\x9f\\x{202e}]"));
        EXPECT_FALSE(tool.output.contains(unprintable)) << tool.output.toStdString();
        EXPECT_TRUE(tool.output.contains(expected)) << tool.output.toStdString() << "\nexpected: " << expected.toStdString();
        EXPECT_EQ(tool.exitCode, 1u);
        EXPECT_FALSE(QFileInfo::exists(run.staging + QStringLiteral("AndroidManifest.xml")));
        EXPECT_EQ(ReadAll(run.staging + QStringLiteral("resources.arsc")), table);
        // Hidden files are included, so a leftover partial output is found by name under either
        // kind.
        EXPECT_EQ(QDir(run.staging).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("partial")), QStringList());
    }
}
