#include "uUserConfig.h"

#include "AppErrors.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

TUser::TUser(const QString &path, ISecretStore *secrets) : TConfigUtil(path, secrets) {}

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
            return QStringLiteral("Your settings file \"%1\" could not be read (%2) and could not be "
                                  "moved aside. Tessaly starts with default settings and will "
                                  "replace it when it saves.")
                .arg(file, error.message());
        return QStringLiteral("Your settings file could not be read (%1). Tessaly starts with default "
                              "settings; the old file is kept as \"%2\".")
            .arg(error.message(), aside);
    }
}
