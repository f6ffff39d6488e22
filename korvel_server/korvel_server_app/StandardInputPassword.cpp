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

void restoreTerminalAndDie(int signalNumber)
{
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
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &g_savedTerminal) == 0;
    if (!terminal) {
        QByteArray line = readLine();
        const QString password = QString::fromUtf8(line);
        line.fill('\0');
        return password;
    }

    struct sigaction previous[std::size(kQuitSignals)];
    struct sigaction restore{};
    restore.sa_handler = restoreTerminalAndDie;
    sigemptyset(&restore.sa_mask);
    for (size_t i = 0; i < std::size(kQuitSignals); ++i)
        ::sigaction(kQuitSignals[i], &restore, &previous[i]);

    std::fputs("Password: ", stderr);
    std::fflush(stderr);
    struct termios silent = g_savedTerminal;
    silent.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    QByteArray line = readLine();
    ::tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
    std::fputs("\n", stderr);

    for (size_t i = 0; i < std::size(kQuitSignals); ++i)
        ::sigaction(kQuitSignals[i], &previous[i], nullptr);
    const QString password = QString::fromUtf8(line);
    line.fill('\0');
    return password;
}
