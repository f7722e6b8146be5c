/*
 * Implements the settings' derived property, the default book, the process-wide instance and
 * recovery from an unreadable settings file. The instance lives in a function-local static that
 * InitUserConfig fills and ReleaseUserConfig empties; UserConfig() throws std::logic_error outside
 * that span. LoadConfigsOrSetAside turns a load failure into a message for the user and renames
 * the bad file out of the way.
 */
#include "uUserConfig.h"

#include "uLangIds.h"

#include "AppErrors.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

TUser::TUser(const QString &path, ISecretStore *secrets) : TConfigUtil(path, secrets) {}

QString TUser::apkPathFollowsName() const
{
    if (!fBook.destinationFollowsName)
        return {};
    return *fBook.destinationFollowsName ? QStringLiteral("true") : QStringLiteral("false");
}

void TUser::setApkPathFollowsName(const QString &value)
{
    // Case and surrounding spaces are ignored: " True " gives true, while any other text, such as
    // "yes" or empty, gives nullopt.
    const QString text = value.trimmed().toLower();
    fBook.destinationFollowsName = text == QLatin1String("true")    ? std::optional<bool>(true)
                                   : text == QLatin1String("false") ? std::optional<bool>(false)
                                                                    : std::nullopt;
}

TBook TUser::DefaultBook()
{
    TBook book;
    book.appName = QStringLiteral("New livewallpaper");
    book.packagePrefix = QStringLiteral("com.zenvo.livewallpaper");
    book.versionName = QStringLiteral("1.0");
    return book;
}

namespace {
std::unique_ptr<TUser> &UserConfigInstance()
{
    static std::unique_ptr<TUser> instance;
    return instance;
}

QString FreeAsideName(const QString &filePath)
{
    QString candidate = filePath + QStringLiteral(".bad");
    // The first free name wins: with UserConfig.xml.bad and UserConfig.xml.bad.1 both taken, the
    // result is UserConfig.xml.bad.2.
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = filePath + QStringLiteral(".bad.") + QString::number(n);
    return candidate;
}
} // namespace

TUser &UserConfig()
{
    if (!UserConfigInstance())
        throw std::logic_error("UserConfig used before InitUserConfig");
    return *UserConfigInstance();
}

void InitUserConfig(std::unique_ptr<TUser> user) { UserConfigInstance() = std::move(user); }

void ReleaseUserConfig() { UserConfigInstance().reset(); }

QString LoadConfigsOrSetAside(TUser &user)
{
    try {
        user.LoadConfigs();
        return {};
    } catch (const EAppError &error) {
        const QString file = user.UserConfigFilePath();
        const QString aside = FreeAsideName(file);
        if (!QFile::rename(file, aside))
            return LangFormat(lang::lsSettingsNotMovedAside, {file, error.message()});
        return LangFormat(lang::lsSettingsSetAside, {error.message(), aside});
    }
}
