/*
 * Turns the builder's argument list into a TParsedArguments: help or version when asked, otherwise
 * a filled TBuildRequest or the text of the first usage error. Every option is declared from the
 * OptionSpecs table, so QCommandLineParser itself refuses an unknown option or a missing value.
 * Three checks then run in turn: TakeSources sorts the positional arguments, FirstRuleBroken
 * applies the pairing rules of OptionRules, and TakeValues judges the values. Only the first
 * non-empty error is reported. ParseOwner stands alone and splits an owner text into six fixed
 * slots.
 */
#include "uCommandLineOptions.h"

#include "uLangIds.h"
#include "uPackageNames.h"
#include "uPublishChecks.h"

#include <QCommandLineParser>

namespace {

// One option: its names, each an alias of the others, and the value name shown in the usage; an
// empty value name makes QCommandLineOption take no value.
struct TOptionSpec {
    QStringList names;
    QString valueName; // empty: a flag
};

// Every option the parser accepts; any other makes parse fail with an unknown-option error, which
// becomes a usage error.
const TOptionSpec OptionSpecs[] = {
    {{QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("FILE.apk")},
    {{QStringLiteral("name")}, QStringLiteral("NAME")},
    {{QStringLiteral("keystore")}, QStringLiteral("FILE")},
    {{QStringLiteral("alias")}, QStringLiteral("NAME")},
    {{QStringLiteral("new-keystore")}, {}},
    {{QStringLiteral("owner")}, QStringLiteral("DN")},
    {{QStringLiteral("package")}, QStringLiteral("NAME")},
    {{QStringLiteral("version-code")}, QStringLiteral("N")},
    {{QStringLiteral("version-name")}, QStringLiteral("TEXT")},
    {{QStringLiteral("icon")}, QStringLiteral("FILE")},
    {{QStringLiteral("thumbnails")}, {}},
    {{QStringLiteral("no-thumbnails")}, {}},
    {{QStringLiteral("keep-jpeg")}, {}},
    {{QStringLiteral("max-side")}, QStringLiteral("N")},
    {{QStringLiteral("ads")}, QStringLiteral("PUBLISHER_ID")},
    {{QStringLiteral("storepass-file")}, QStringLiteral("FILE")},
    {{QStringLiteral("keypass-file")}, QStringLiteral("FILE")},
    {{QStringLiteral("force")}, {}},
    {{QStringLiteral("bundle")}, {}},
    {{QStringLiteral("check")}, {}},
    {{QStringLiteral("json")}, {}},
    {{QStringLiteral("q"), QStringLiteral("quiet")}, {}},
    {{QStringLiteral("v"), QStringLiteral("verbose")}, {}},
    {{QStringLiteral("h"), QStringLiteral("help")}, {}},
    {{QStringLiteral("version")}, {}},
};

// Options that do nothing without another, or nothing beside it: a command that holds them
// does not do what its writer expects, so it is refused rather than half followed.
const struct {
    const char *option;
    const char *other;
    bool excludes; // false: `option` needs `other`
    const char *message;
} OptionRules[] = {
    {"owner", "new-keystore", false,
     "--owner names the owner of a new key store: add --new-keystore, or leave --owner out."},
    {"new-keystore", "alias", true,
     "The key of a new key store is named after its file (books.key holds the key books): "
     "leave out --alias."},
    {"new-keystore", "keypass-file", true,
     "The key of a new key store has the store's password: leave out --keypass-file."},
    {"thumbnails", "no-thumbnails", true, "Choose either --thumbnails or --no-thumbnails."},
    {"quiet", "verbose", true, "Choose either --quiet or --verbose."},
    {"check", "json", true, "--json describes a built APK, and --check builds none: leave out one of them."},
};

TParsedArguments UsageError(const QString &error)
{
    TParsedArguments parsed;
    parsed.error = error;
    return parsed;
}

// Returns the message of the first rule, in table order, that the command breaks, or an empty
// text. A rule is broken when its option is set and whether the other is set equals excludes. For
// example, --owner without --new-keystore gives false == false for a needing rule, and --quiet
// with --verbose gives true == true for an excluding one. Long names are enough for options that
// also have a short one, since isSet accepts any of an option's names.
QString FirstRuleBroken(const QCommandLineParser &parser)
{
    for (const auto &rule : OptionRules) {
        const bool both = parser.isSet(QLatin1String(rule.other));
        if (parser.isSet(QLatin1String(rule.option)) && both == rule.excludes)
            return QString::fromUtf8(rule.message);
    }
    return {};
}

// The pictures or the project file; an empty error when they are as the usage asks.
QString TakeSources(const QCommandLineParser &parser, TBuildRequest &r)
{
    // With --name every positional argument is a picture or folder, kept in order. Without it
    // exactly one positional argument must be given, and it is the project file. --name "  " trims
    // to empty and is refused.
    const QStringList positional = parser.positionalArguments();
    if (parser.isSet(QStringLiteral("name"))) {
        r.name = parser.value(QStringLiteral("name")).trimmed();
        r.pictures = positional;
        if (r.name.isEmpty())
            return QStringLiteral("--name needs the book's name, e.g. --name \"Holiday 2024\".");
        if (r.pictures.isEmpty())
            return QStringLiteral("Name at least one picture or folder of pictures to build.");
        return {};
    }
    if (positional.isEmpty())
        return QStringLiteral("Give a project file, or --name NAME and the pictures to build.");
    if (positional.size() > 1)
        return QStringLiteral("Pictures need a name for the book: add --name NAME before them. "
                              "A project file is given alone.");
    r.projectFile = positional.constFirst();
    return {};
}

// The values that can be judged without looking at any file.
QString TakeValues(const QCommandLineParser &parser, TBuildRequest &r)
{
    r.owner = parser.value(QStringLiteral("owner"));
    // The owner is judged only for a new key store; --owner without --new-keystore is refused by
    // the pairing rules instead. An empty owner, or one without a known label, fails ParseOwner.
    if (r.newKeystore && !ParseOwner(r.owner))
        return QStringLiteral("--new-keystore needs --owner with at least one of CN, OU, O, L, ST and C, "
                              "e.g. --owner \"CN=Ann Lee, O=Picture Books\".");
    // Still known, so that a command written for an earlier version is told why it fails.
    if (parser.isSet(QStringLiteral("ads")))
        return LangText(lang::lsAdsUnavailable) + QStringLiteral(" Leave out --ads to build the book without ads.");
    r.package = parser.value(QStringLiteral("package"));
    if (parser.isSet(QStringLiteral("package")) && !SplitPackage(r.package))
        return QStringLiteral("--package needs a whole package name of two or more parts joined by dots, "
                              "e.g. com.example.album.");
    if (parser.isSet(QStringLiteral("version-code"))) {
        bool ok = false;
        // toInt fails on text or on a number beyond int's range, so "abc" and "1.5" both end here;
        // 0 and negatives are refused by the range.
        const int code = parser.value(QStringLiteral("version-code")).toInt(&ok);
        if (!ok || code < 1 || code > MaxVersionCode)
            return QStringLiteral("The version code must be a whole number from 1 to %1.").arg(MaxVersionCode);
        r.versionCode = code;
    }
    if (parser.isSet(QStringLiteral("max-side"))) {
        bool ok = false;
        const int side = parser.value(QStringLiteral("max-side")).toInt(&ok);
        // 0 is allowed on its own beside the range, so 0, 64 and 65535 pass while 32 and 70000 are
        // refused.
        if (!ok || (side != 0 && (side < 64 || side > 65535)))
            return QStringLiteral("--max-side needs the largest side in pixels, from 64 to 65535 (4096 shows everything "
                                  "a phone can; 2560 suits most phones), or 0 for pictures as they are.");
        r.maxSide = side;
    }
    r.bundle = parser.isSet(QStringLiteral("bundle"));
    // Only a destination ending in .apk, in any case, is refused; an empty --output or one ending
    // in .aab passes here.
    if (r.bundle && parser.value(QStringLiteral("output")).endsWith(QLatin1String(".apk"), Qt::CaseInsensitive))
        return QStringLiteral("--bundle makes an app bundle: name the destination FILE.aab, or leave out --bundle "
                              "for an APK.");
    // --storepass-file "" is set but empty; without this check the empty path would read later as
    // no file given at all.
    for (const char *option : {"storepass-file", "keypass-file"})
        if (parser.isSet(QLatin1String(option)) && parser.value(QLatin1String(option)).isEmpty())
            return QStringLiteral("--%1 needs the file that holds the password.").arg(QLatin1String(option));
    return {};
}

} // namespace

TParsedArguments ParseBuildArguments(const QStringList &arguments)
{
    QCommandLineParser parser;
    // -output is then taken as --output rather than as the single letters o, u, t and so on.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const TOptionSpec &spec : OptionSpecs)
        parser.addOption(QCommandLineOption(spec.names, QString(), spec.valueName));
    // QCommandLineParser takes the first entry as the program's name and skips it, so a name is
    // put in front of the real arguments.
    if (!parser.parse(QStringList{QStringLiteral("tessaly-build")} + arguments))
        return UsageError(parser.errorText());

    TParsedArguments parsed;
    // Help and version win over everything else, even over options that would be refused below.
    if (parser.isSet(QStringLiteral("help"))) {
        parsed.action = TParsedArguments::TAction::help;
        return parsed;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        parsed.action = TParsedArguments::TAction::version;
        return parsed;
    }
    TBuildRequest &r = parsed.request;
    // Set before the checks, since TakeValues judges --owner only for a new key store.
    r.newKeystore = parser.isSet(QStringLiteral("new-keystore"));
    // All three texts are computed before the loop looks at them, so TakeValues runs even when the
    // sources are wrong. Its changes to r are dropped with the request when an error is returned,
    // and the first non-empty text in this order is the one reported.
    for (const QString &error : {TakeSources(parser, r), FirstRuleBroken(parser), TakeValues(parser, r)})
        if (!error.isEmpty())
            return UsageError(error);
    r.output = parser.value(QStringLiteral("output"));
    r.keystore = parser.value(QStringLiteral("keystore"));
    r.alias = parser.value(QStringLiteral("alias"));
    r.versionName = parser.value(QStringLiteral("version-name"));
    r.icon = parser.value(QStringLiteral("icon"));
    // Left unset when neither flag is given, so the request can tell no choice from a choice; the
    // pairing rules have already refused both at once.
    if (parser.isSet(QStringLiteral("thumbnails")) || parser.isSet(QStringLiteral("no-thumbnails")))
        r.thumbnails = parser.isSet(QStringLiteral("thumbnails"));
    // Only ever set to true; without the flag keepJpeg stays unset rather than false.
    if (parser.isSet(QStringLiteral("keep-jpeg")))
        r.keepJpeg = true;
    r.storePasswordFile = parser.value(QStringLiteral("storepass-file"));
    r.keyPasswordFile = parser.value(QStringLiteral("keypass-file"));
    r.force = parser.isSet(QStringLiteral("force"));
    r.check = parser.isSet(QStringLiteral("check"));
    r.json = parser.isSet(QStringLiteral("json"));
    r.quiet = parser.isSet(QStringLiteral("quiet"));
    r.verbose = parser.isSet(QStringLiteral("verbose"));
    parsed.action = TParsedArguments::TAction::build;
    return parsed;
}

// Splits at commas, skipping empty pieces. Each piece must be LABEL=VALUE, with one of the six
// labels in any case and spaces allowed around either side. Each value lands in the slot of its
// label, a repeated label keeps its last value, and at least one value must be non-empty. Example:
// "cn=Ann Lee, C=DE" gives "Ann Lee" in slot 0 and "DE" in slot 5, with the other four empty.
// "CN=" alone, or an empty text, gives nullopt. A value cannot hold a comma.
std::optional<std::array<QString, 6>> ParseOwner(const QString &owner)
{
    static const QStringList Labels = {QStringLiteral("CN"), QStringLiteral("OU"), QStringLiteral("O"),
                                       QStringLiteral("L"),  QStringLiteral("ST"), QStringLiteral("C")};
    std::array<QString, 6> parts;
    bool any = false;
    for (const QString &piece : owner.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Only the first '=' splits, so a value may itself contain '='.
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
