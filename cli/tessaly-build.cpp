/*
 * Starts the command-line builder: keeps picture buffers, then hands every argument after the
 * program name to the build.
 */
#include "uCommandLineBuild.h"
#include "uPictureMemory.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    KeepPictureBuffers();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessaly-build"));
    return RunCommandLineBuild(app.arguments().mid(1));
}
