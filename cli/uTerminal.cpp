/*
 * Reads one line from standard input, without echo, after a prompt on standard error; without a
 * terminal, or off Unix, the answer is empty.
 */
#include "uTerminal.h"

#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

QString ReadSecretFromTerminal(const QString &prompt)
{
#ifdef Q_OS_UNIX
    if (!isatty(STDIN_FILENO))
        return {};
    std::fprintf(stderr, "%s", prompt.toLocal8Bit().constData());
    std::fflush(stderr);
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios silent = saved;
    silent.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    std::string line;
    std::getline(std::cin, line);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The typed line end was not echoed, so one is written here to keep later output on its own
    // line.
    std::fprintf(stderr, "\n");
    return QString::fromLocal8Bit(line);
#else
    Q_UNUSED(prompt);
    return {};
#endif
}
