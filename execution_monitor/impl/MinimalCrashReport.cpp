/*
 * Streams a crash report to disk through fixed stack buffers and plain system calls. write()
 * obtains the pending file, then sends the fault data, the raw stack addresses and the executable
 * mappings through one Writer, whose destructor flushes what is left. warmUp() has to run before
 * the first fault, because write() depends on a stack walker that is already set up.
 */
#include "MinimalCrashReport.h"

#include "StackWalkerImplLinux.h"

#include <execution_monitor/CrashReportFolder.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace execution_monitor_impl
{
namespace
{
// Collects text in a fixed buffer and writes it with write(2).
class Writer
{
public:
    explicit Writer(int fd) : m_fd(fd) {}
    ~Writer() { flush(); }

    Writer& text(const char* text)
    {
        while (*text)
            put(*text++);
        return *this;
    }
    Writer& bytes(const char* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            put(data[i]);
        return *this;
    }
    Writer& decimal(long long value)
    {
        char digits[24];
        int count = 0;
        const bool negative = value < 0;
        // Negating in unsigned arithmetic also covers the smallest long long, whose magnitude has
        // no signed counterpart.
        unsigned long long rest = negative ? 0ULL - (unsigned long long)(value) : (unsigned long long)(value);
        // Digits come out lowest first: 407 is stored as 7, 0, 4 and put out backwards below. The
        // do loop gives 0 its one digit.
        do {
            digits[count++] = char('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (negative)
            put('-');
        while (count > 0)
            put(digits[--count]);
        return *this;
    }
    Writer& hex(unsigned long long value)
    {
        text("0x");
        // Runs over all 16 nibbles without dropping leading zeros, so 0x2a becomes
        // 0x000000000000002a; the report's test expects this fixed width.
        for (int shift = 60; shift >= 0; shift -= 4)
            put("0123456789abcdef"[(value >> shift) & 0xF]);
        return *this;
    }
    void flush()
    {
        const char* data = m_buffer;
        size_t left = m_used;
        while (left > 0) {
            const ssize_t n = ::write(m_fd, data, left);
            // An interrupted call wrote nothing and is repeated; a short write continues after the
            // bytes taken. Any other failure drops the rest, so the crash path cannot loop here.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            data += n;
            left -= size_t(n);
        }
        m_used = 0;
    }

private:
    void put(char c)
    {
        // Flushing before the store keeps m_used within the buffer, whatever the length of the
        // text.
        if (m_used == sizeof m_buffer)
            flush();
        m_buffer[m_used++] = c;
    }

    int m_fd;
    size_t m_used = 0;
    char m_buffer[1024];
};

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGTRAP: return "SIGTRAP";
    case SIGABRT: return "SIGABRT";
    }
    return "";
}

// The executable lines of /proc/self/maps: with them the raw addresses can be named offline.
void copyExecutableMappings(Writer& out)
{
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return;
    char chunk[4096];
    char line[512];
    // Kept outside the read loop, since a mapping line may be split between two chunks.
    size_t lineSize = 0;
    bool lineTooLong = false;
    for (;;) {
        const ssize_t n = ::read(maps, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            if (chunk[i] != '\n') {
                // Bytes beyond the buffer are dropped, but the address range and permissions stand
                // at the start of the line and survive.
                if (lineSize < sizeof line)
                    line[lineSize++] = chunk[i];
                else
                    lineTooLong = true;
                continue;
            }
            // "start-end perms offset device inode path": the permissions follow the first blank.
            size_t blank = 0;
            while (blank < lineSize && line[blank] != ' ')
                ++blank;
            // With "r-xp" after the blank, offsets 1, 2 and 3 are r, w and x.
            if (blank + 3 < lineSize && line[blank + 3] == 'x')
                out.bytes(line, lineSize).text(lineTooLong ? "...\n" : "\n");
            lineSize = 0;
            lineTooLong = false;
        }
    }
    ::close(maps);
}
}

void MinimalCrashReport::write(int signal, const siginfo_t* info, const void* context, const char* exceptionText)
{
    const int fd = CrashReportFolder::createPendingReport();
    if (fd < 0)
        return;
    const long threadId = syscall(SYS_gettid);
    // The kernel fills at most 16 bytes, so the zeroed array stays terminated.
    char threadName[17] = {};
    prctl(PR_GET_NAME, threadName, 0, 0, 0);

    Writer out(fd);
    out.text("Crash, minimal report (the full report follows when it could be built):\n");
    out.text("Signal: ").decimal(signal).text(" ").text(signalName(signal)).text("\n");
    out.text("Signal code: ").decimal(info ? info->si_code : 0).text("\n");
    out.text("Fault address: ").hex(info ? (unsigned long long)(info->si_addr) : 0).text("\n");
    out.text("Exception: \"").text(exceptionText).text("\"\n");
    out.text("Thread: ").decimal(threadId).text(" \"").text(threadName).text("\"");
    // On Linux the main thread's id equals the process id.
    out.text(threadId == long(getpid()) ? " (main)\n" : "\n");
    out.text("Return addresses:\n");
    quint64 addresses[kMaxAddresses];
    const int count = StackWalkerImplLinux::addresses(context, addresses, kMaxAddresses);
    for (int i = 0; i < count; ++i)
        out.hex(addresses[i]).text("\n");
    out.text("Executable mappings:\n");
    copyExecutableMappings(out);
    out.text("\n");
}

void MinimalCrashReport::warmUp()
{
    quint64 addresses[4];
    StackWalkerImplLinux::addresses(nullptr, addresses, 4);
}
}
