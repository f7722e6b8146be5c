#include "uCommandLineBuild.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessaly-build"));
    return RunCommandLineBuild(app.arguments().mid(1));
}
