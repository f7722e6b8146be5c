#include "uBook.h"

QString TBook::FullPackageName() const { return QString(packagePrefix).remove(QLatin1Char(' ')) + QLatin1Char('.') + packageName; }
