/*
 * Prints each message as one flushed line, so progress shows at once even through a pipe. TConsole
 * picks lines by its quiet and verbose flags, and its clock, started on construction, gives
 * Stamped's seconds.
 */
#include "uConsole.h"

void PrintLine(FILE *stream, const QString &text)
{
    const QString plain = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::fprintf(stream, "%s\n", plain.toLocal8Bit().constData());
    std::fflush(stream);
}

TConsole::TConsole(bool quiet, bool verbose) : fQuiet(quiet), fVerbose(verbose) { fClock.start(); }

QString TConsole::Stamped(const QString &text) const
{
    // Example: 3.5 seconds gives "[  3.50 s] ".
    return fVerbose ? QStringLiteral("[%1 s] ").arg(seconds(), 6, 'f', 2) + text : text;
}

void TConsole::progress(const QString &text) const
{
    if (!fQuiet)
        PrintLine(stderr, Stamped(text));
}

void TConsole::important(const QString &text) const { PrintLine(stderr, Stamped(text)); }

void TConsole::detail(const QString &text) const
{
    if (fVerbose)
        PrintLine(stderr, text);
}

void TConsole::timing(const QString &text) const
{
    if (fVerbose)
        PrintLine(stderr, Stamped(text));
}
