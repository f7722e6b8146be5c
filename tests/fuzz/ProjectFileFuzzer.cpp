// The project-file reader on arbitrary bytes: it either reads or raises EAppError. What it
// reads must save and read back, and saving that again must give the same file.

#include "AppErrors.h"
#include "FuzzSupport.h"
#include "uProjectFile.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::StartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = fuzzsupport::WriteScratch(QStringLiteral("project.xml"), data, size);
    TProjectData project;
    try {
        ReadProjectFile(input, project);
    } catch (const EAppError &) {
        return 0;
    }
    const QString first = fuzzsupport::ScratchFolder() + QStringLiteral("saved.xml");
    const QString second = fuzzsupport::ScratchFolder() + QStringLiteral("saved-again.xml");
    WriteProjectFile(first, project);
    WriteProjectFile(second, ReadProjectFile(first));
    QFile a(first);
    QFile b(second);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll())
        std::abort();
    return 0;
}
