#pragma once

// Waiting for the background decodes of the strip and preview tests, and their pictures.

#include "PictureFixtures.h"
#include "TestSupport.h"
#include "uLanguage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <functional>

namespace testsupport {

// Runs the event loop until `done` holds or the generous time-out passes.
inline bool WaitUntil(const std::function<bool()> &done, int timeoutMs = 30000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

// The messages of failed pictures come from the program's language file.
inline void LoadProgramLanguage()
{
    LoadLanguageStrings(LangStrings, LangStringCount - 1, TESSALY_RUNTIME_DIR "/Language/English.lng",
                        QStringLiteral("Strings"));
}

inline QString WritePicture(const TempFolder &folder, const QString &name, int width, int height, QRgb colour)
{
    const QByteArray format = name.section(QLatin1Char('.'), -1).toLatin1();
    return folder.write(name, Encoded(Filled(width, height, colour), format.constData()));
}

} // namespace testsupport
