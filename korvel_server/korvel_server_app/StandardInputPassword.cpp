#include "StandardInputPassword.h"

#include <QByteArray>

#include <csignal>
#include <cstdio>

#include <termios.h>
#include <unistd.h>

namespace
{
constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct termios g_savedTerminal;
bool g_isTerminal = false;

void restoreTerminalAndDie(int signalNumber)
{
    if (g_isTerminal)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

// Long enough for any password the validator accepts, in UTF-8.
constexpr qsizetype kMaxLineBytes = 4096;

QByteArray readLine()
{
    QByteArray line;
    char c = 0;
    while (line.size() < kMaxLineBytes) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n <= 0 || c == '\n')
            break;
        line.append(c);
    }
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}
}

QString StandardInputPassword::read()
{
    g_isTerminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &g_savedTerminal) == 0;

    // While the program waits for the line, a quit signal ends it at once, as before start-up.
    struct sigaction previous[std::size(kQuitSignals)];
    struct sigaction die{};
    die.sa_handler = restoreTerminalAndDie;
    sigemptyset(&die.sa_mask);
    for (size_t i = 0; i < std::size(kQuitSignals); ++i)
        ::sigaction(kQuitSignals[i], &die, &previous[i]);

    QByteArray line;
    if (g_isTerminal) {
        // Echo goes off before the prompt shows, so nothing typed after the prompt is echoed or
        // discarded by the flush of what was typed ahead.
        struct termios silent = g_savedTerminal;
        silent.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
        std::fputs("Password: ", stderr);
        std::fflush(stderr);
        line = readLine();
        ::tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
        std::fputs("\n", stderr);
    } else {
        line = readLine();
    }

    for (size_t i = 0; i < std::size(kQuitSignals); ++i)
        ::sigaction(kQuitSignals[i], &previous[i], nullptr);
    const QString password = QString::fromUtf8(line);
    line.fill('\0');
    return password;
}
