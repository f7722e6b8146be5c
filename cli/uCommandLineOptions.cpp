#include "uCommandLineOptions.h"

#include <QCommandLineParser>

namespace {

struct TOptionSpec {
    QStringList names;
    QString valueName; // empty: a flag
};

const TOptionSpec OptionSpecs[] = {
    {{QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("FILE.apk")},
    {{QStringLiteral("name")}, QStringLiteral("NAME")},
    {{QStringLiteral("keystore")}, QStringLiteral("FILE")},
    {{QStringLiteral("alias")}, QStringLiteral("NAME")},
    {{QStringLiteral("new-keystore")}, {}},
    {{QStringLiteral("owner")}, QStringLiteral("DN")},
    {{QStringLiteral("package")}, QStringLiteral("PREFIX.NAME")},
    {{QStringLiteral("version-code")}, QStringLiteral("N")},
    {{QStringLiteral("version-name")}, QStringLiteral("TEXT")},
    {{QStringLiteral("icon")}, QStringLiteral("FILE")},
    {{QStringLiteral("thumbnails")}, {}},
    {{QStringLiteral("no-thumbnails")}, {}},
    {{QStringLiteral("ads")}, QStringLiteral("PUBLISHER_ID")},
    {{QStringLiteral("q"), QStringLiteral("quiet")}, {}},
    {{QStringLiteral("v"), QStringLiteral("verbose")}, {}},
    {{QStringLiteral("h"), QStringLiteral("help")}, {}},
    {{QStringLiteral("version")}, {}},
};

TParsedArguments UsageError(const QString &error)
{
    TParsedArguments parsed;
    parsed.error = error;
    return parsed;
}

} // namespace

QString BuildUsageText()
{
    return QStringLiteral(
        "Usage:\n"
        "  tessaly-build [options] PROJECT.xml             build the project file's pictures and settings\n"
        "  tessaly-build [options] --name NAME PICTURE...  build these pictures (files or folders, in order)\n"
        "\n"
        "Options:\n"
        "  -o, --output FILE.apk     destination (default: the project's apkPath, else\n"
        "                            Applications/NAME.apk in the per-user folder)\n"
        "  --keystore FILE           key store (default: the per-user Keys/default.key)\n"
        "  --alias NAME              key alias (default: the store file's name without extension, in lower case)\n"
        "  --new-keystore --owner \"CN=..., O=...\"   create the key store first (RSA 2048, 25 years)\n"
        "  --package PREFIX.NAME     package name, e.g. com.example.books.album\n"
        "  --version-code N          version code, 1 to 1000\n"
        "  --version-name TEXT       version name, e.g. 1.0\n"
        "  --icon FILE               the app's icon picture\n"
        "  --thumbnails, --no-thumbnails   whether the book shows a strip of thumbnails\n"
        "  --ads PUBLISHER_ID        build the variant prepared for advertising\n"
        "  -q, --quiet               no progress on standard error\n"
        "  -v, --verbose             when a tool fails, print its whole report too\n"
        "  -h, --help                this text\n"
        "  --version                 the program's version\n"
        "\n"
        "Ctrl+C cancels a build: nothing is left behind and an existing APK stays as it was.\n"
        "Exit status: 0 built, 1 the build failed, 2 wrong usage, 130 cancelled.\n"
        "\n"
        "Passwords are never taken from the command line: set TESSALY_STORE_PASSWORD (and\n"
        "TESSALY_KEY_PASSWORD when the key's password differs), or type them when asked.\n");
}

TParsedArguments ParseBuildArguments(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const TOptionSpec &spec : OptionSpecs)
        parser.addOption(QCommandLineOption(spec.names, QString(), spec.valueName));
    if (!parser.parse(QStringList{QStringLiteral("tessaly-build")} + arguments))
        return UsageError(parser.errorText());

    TParsedArguments parsed;
    if (parser.isSet(QStringLiteral("help"))) {
        parsed.action = TParsedArguments::TAction::help;
        return parsed;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        parsed.action = TParsedArguments::TAction::version;
        return parsed;
    }
    TBuildRequest &r = parsed.request;
    const QStringList positional = parser.positionalArguments();
    if (parser.isSet(QStringLiteral("name"))) {
        r.name = parser.value(QStringLiteral("name"));
        r.pictures = positional;
        if (r.pictures.isEmpty())
            return UsageError(QStringLiteral("Name at least one picture or folder of pictures to build."));
    } else if (positional.size() == 1) {
        r.projectFile = positional.constFirst();
    } else {
        return UsageError(QStringLiteral("Give one project file, or --name and the pictures to build."));
    }
    r.output = parser.value(QStringLiteral("output"));
    r.keystore = parser.value(QStringLiteral("keystore"));
    r.alias = parser.value(QStringLiteral("alias"));
    r.newKeystore = parser.isSet(QStringLiteral("new-keystore"));
    r.owner = parser.value(QStringLiteral("owner"));
    if (r.newKeystore && !ParseOwner(r.owner))
        return UsageError(QStringLiteral("--new-keystore needs --owner with at least one of CN, OU, O, L, ST and C, "
                                         "e.g. --owner \"CN=Ann Lee, O=Picture Books\"."));
    r.package = parser.value(QStringLiteral("package"));
    if (parser.isSet(QStringLiteral("version-code"))) {
        bool ok = false;
        const int code = parser.value(QStringLiteral("version-code")).toInt(&ok);
        if (!ok || code < 1 || code > 1000)
            return UsageError(QStringLiteral("The version code must be a whole number from 1 to 1000."));
        r.versionCode = code;
    }
    r.versionName = parser.value(QStringLiteral("version-name"));
    r.icon = parser.value(QStringLiteral("icon"));
    const bool on = parser.isSet(QStringLiteral("thumbnails"));
    const bool off = parser.isSet(QStringLiteral("no-thumbnails"));
    if (on && off)
        return UsageError(QStringLiteral("Choose either --thumbnails or --no-thumbnails."));
    if (on || off)
        r.thumbnails = on;
    if (parser.isSet(QStringLiteral("ads")))
        r.adsPublisherId = parser.value(QStringLiteral("ads"));
    r.quiet = parser.isSet(QStringLiteral("quiet"));
    r.verbose = parser.isSet(QStringLiteral("verbose"));
    parsed.action = TParsedArguments::TAction::build;
    return parsed;
}

std::optional<std::array<QString, 6>> ParseOwner(const QString &owner)
{
    static const QStringList Labels = {QStringLiteral("CN"), QStringLiteral("OU"), QStringLiteral("O"),
                                       QStringLiteral("L"),  QStringLiteral("ST"), QStringLiteral("C")};
    std::array<QString, 6> parts;
    bool any = false;
    for (const QString &piece : owner.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        if (equals < 0)
            return std::nullopt;
        const qsizetype label = Labels.indexOf(piece.left(equals).trimmed().toUpper());
        if (label < 0)
            return std::nullopt;
        parts[size_t(label)] = piece.mid(equals + 1).trimmed();
        any = any || !parts[size_t(label)].isEmpty();
    }
    if (!any)
        return std::nullopt;
    return parts;
}
