// The project archive unpacker on arbitrary bytes: it unpacks or raises EAppError, and writes
// nothing outside its folder (the scratch folder holds nothing else to compare against, so a
// file beside the unpack folder is a finding).

#include "AppErrors.h"
#include "FuzzSupport.h"
#include "uProjectArchive.h"

#include <QDir>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::StartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString archive = fuzzsupport::WriteScratch(QStringLiteral("archive.vlt"), data, size);
    const QString folder = fuzzsupport::ScratchFolder() + QStringLiteral("box/unpack");
    try {
        UnpackProjectArchive(archive, folder, 1 << 20);
    } catch (const EAppError &) {
    }
    const QStringList beside = QDir(fuzzsupport::ScratchFolder() + QStringLiteral("box"))
                                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (!beside.isEmpty() && beside != QStringList{QStringLiteral("unpack")})
        std::abort();
    QDir(fuzzsupport::ScratchFolder() + QStringLiteral("box")).removeRecursively();
    return 0;
}
