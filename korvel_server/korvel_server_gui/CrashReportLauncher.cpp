#include "CrashReportLauncher.h"

#include <execution_monitor/CrashReportFolder.h>

#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <linux/close_range.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
char programPath[PATH_MAX];
char reportFolder[PATH_MAX];
// The folder, "/" and the report's name, written at the crash.
char reportPath[PATH_MAX + 64];
char* arguments[4];
std::atomic<bool> prepared{false};

bool copyInto(char* target, size_t size, const QByteArray& text)
{
    if (text.isEmpty() || size_t(text.size()) >= size)
        return false;
    std::memcpy(target, text.constData(), size_t(text.size()) + 1);
    return true;
}

// strlen and strcpy are not on the async-signal-safe list of every libc; these loops are.
char* append(char* out, const char* end, const char* text)
{
    while (*text && out < end)
        *out++ = *text++;
    return out;
}
}

void CrashReportLauncher::prepare()
{
    if (!copyInto(programPath, sizeof programPath, QFile::encodeName(QCoreApplication::applicationFilePath())) ||
        !copyInto(reportFolder, sizeof reportFolder, QFile::encodeName(CrashReportFolder::folderPath())))
        return;
    arguments[0] = programPath;
    arguments[1] = const_cast<char*>(ShowCrashReportOption);
    arguments[2] = reportPath;
    arguments[3] = nullptr;
    prepared.store(true);
}

void CrashReportLauncher::launch()
{
    const char* name = CrashReportFolder::lastReportName();
    if (!prepared.load() || name[0] == '\0')
        return;
    const char* end = reportPath + sizeof reportPath - 1;
    char* out = append(reportPath, end, reportFolder);
    out = append(out, end, "/");
    out = append(out, end, name);
    *out = '\0';

    // _Fork runs no fork handlers, which may take locks the faulting code holds.
    const pid_t child = _Fork();
    if (child != 0)
        return;
    // The fault handler blocks the fault signals, and a signal mask survives exec.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Nothing of the crashed process but the standard streams goes on into the copy.
    syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
    execv(programPath, arguments);
    _exit(127);
}
