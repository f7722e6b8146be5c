// The settings reader on arbitrary bytes: it either loads or raises EAppError. What it loads
// must save and load back, and saving that again must give the same file.

#include "AppErrors.h"
#include "FuzzSupport.h"
#include "uUserConfig.h"

namespace {

QByteArray SaveAndRead(TUser &user)
{
    user.SaveConfigs();
    QFile file(user.UserConfigFilePath());
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::StartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::WriteScratch(QStringLiteral("UserConfig.xml"), data, size);
    // No secret store: the password stays in memory and is saved empty.
    TUser user(fuzzsupport::ScratchFolder() + QStringLiteral("UserConfig"), nullptr);
    try {
        user.LoadConfigs();
    } catch (const EAppError &) {
        return 0;
    }
    TUser saved(fuzzsupport::ScratchFolder() + QStringLiteral("Saved"), nullptr);
    const QByteArray first = SaveAndRead(user);
    fuzzsupport::WriteScratch(QStringLiteral("Saved.xml"), reinterpret_cast<const uint8_t *>(first.constData()),
                              size_t(first.size()));
    saved.LoadConfigs();
    if (SaveAndRead(saved) != first)
        std::abort();
    return 0;
}
