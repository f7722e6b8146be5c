#pragma once

// The build's messages are written for the window ("choose the file with Browse", "the report
// is in the details"); on the command line the same advice names options instead.

#include <QString>

// The message with the window's advice replaced by the command line's.
QString CommandLineWording(const QString &message);

// The message of a failed identity check (a language entry), worded for the command line.
QString IdentityCheckText(int entry);

// Why a Java tool failed, in its own words but without the names of Java's exception classes
// ("java.lang.Exception: ..."); the tool's whole output belongs in the details.
QString PlainToolReason(const QString &output);
