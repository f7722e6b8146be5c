#pragma once

#include <QString>

// Asks for a secret on the controlling terminal without echoing it; empty when there is no
// terminal to ask on.
QString ReadSecretFromTerminal(const QString &prompt);
