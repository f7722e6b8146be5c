#pragma once

// What the command-line builder tells its user: results on standard output, everything else
// on standard error, as much of it as --quiet or --verbose asks for.

#include <QElapsedTimer>
#include <QString>
#include <cstdio>

// One text and a line end; the language file's CR LF line breaks become plain ones.
void PrintLine(FILE *stream, const QString &text);

class TConsole {
public:
    TConsole(bool quiet, bool verbose);

    // Progress of the stages; with --verbose each line carries the seconds since the start.
    void progress(const QString &text) const;
    // What the user should know but may silence with --quiet.
    void note(const QString &text) const { progress(text); }
    // What nobody may miss, such as a new key store to back up.
    void important(const QString &text) const;
    // Only with --verbose.
    void detail(const QString &text) const;
    // Only with --verbose, with the seconds since the start: where a stage ends.
    void timing(const QString &text) const;

    bool verbose() const { return fVerbose; }
    double seconds() const { return double(fClock.elapsed()) / 1000.0; }

private:
    QString Stamped(const QString &text) const;

    bool fQuiet;
    bool fVerbose;
    QElapsedTimer fClock;
};
