/*
 * Translates a fault signal into a report code and a code into its sentence, both by linear search
 * through constant tables. The two steps are separate: fromSignal yields a number, and text
 * accepts any number, including codes that no signal row produces, such as 0xC000008D. For
 * example, SIGFPE with FPE_INTDIV gives 0xC0000094, whose text names an integer division by zero.
 */
#include "ExceptionCode.h"

#include <array>

namespace execution_monitor_impl
{
namespace
{
struct CodeText
{
    quint32 code;
    const char* text;
};

// The array size has to equal the number of rows. A larger size would add zero-filled rows, and
// text(0) would then return null instead of the fallback sentence.
constexpr std::array<CodeText, 20> kTexts{{
    {0x80000002, "The thread tried to read or write data that is misaligned on hardware that does not provide alignment."},
    {0x80000003, "A breakpoint was encountered."},
    {0x80000004, "A trace trap or other single-instruction mechanism signaled that one instruction has been executed."},
    {0xC0000005, "The thread tried to read from or write to a virtual address that it does not have appropriate access to."},
    {0xC0000006, "The thread tried to access a page that was not present and the system could not load the page."},
    {0xC000001D, "The thread tried to execute an invalid instruction."},
    {0xC0000025, "The thread tried to continue execution after a noncontinuable exception occurred."},
    {0xC0000026, "An exception handler returned an invalid disposition to the exception dispatcher."},
    {0xC000008C, "The thread tried to access an array element that is out of bounds."},
    {0xC000008D, "An operand in a floating-point operation is denormal."},
    {0xC000008E, "The thread tried to divide a floating-point value by a floating-point divisor of zero."},
    {0xC000008F, "The result of a floating-point operation cannot be represented exactly as a decimal fraction."},
    {0xC0000090, "Invalid floating-point operation."},
    {0xC0000091, "Floating-point operation overflow."},
    {0xC0000092, "The stack overflowed or underflowed as the result of a floating-point operation."},
    {0xC0000093, "Floating-point operation underflow."},
    {0xC0000094, "The thread tried to divide an integer value by an integer divisor of zero."},
    {0xC0000095, "Integer operation overflow."},
    {0xC0000096, "The thread tried to execute an instruction whose operation is not allowed in the current machine mode."},
    {0xC00000FD, "The thread used up its stack."},
}};

// One mapping rule; both the signal and the si_code have to fit for `code` to apply.
struct SignalCode
{
    int signal;
    int siCode;  // kAnyCode matches every si_code of the signal
    quint32 code;
};

// Has to differ from every si_code the system can deliver, or a row meant for one cause would
// match all causes.
constexpr int kAnyCode = -1000;

// More specific rows first: the first match wins.
constexpr std::array<SignalCode, 16> kSignals{{
    {SIGBUS, BUS_ADRALN, 0x80000002},
    {SIGBUS, kAnyCode, 0xC0000006},
    {SIGTRAP, TRAP_BRKPT, 0x80000003},
    {SIGTRAP, SI_KERNEL, 0x80000003},  // int3 on x86
    {SIGTRAP, TRAP_TRACE, 0x80000004},
    {SIGILL, ILL_PRVOPC, 0xC0000096},
    {SIGILL, kAnyCode, 0xC000001D},
    {SIGFPE, FPE_INTDIV, 0xC0000094},
    {SIGFPE, FPE_INTOVF, 0xC0000095},
    {SIGFPE, FPE_FLTDIV, 0xC000008E},
    {SIGFPE, FPE_FLTOVF, 0xC0000091},
    {SIGFPE, FPE_FLTUND, 0xC0000093},
    {SIGFPE, FPE_FLTRES, 0xC000008F},
    {SIGFPE, FPE_FLTINV, 0xC0000090},
    {SIGFPE, FPE_FLTSUB, 0xC000008C},
    {SIGSEGV, kAnyCode, 0xC0000005},
}};
}

quint32 ExceptionCode::fromSignal(int signal, int siCode, bool onStackGuard)
{
    // Checked before the table, where the SIGSEGV row accepts every si_code and would report an
    // access violation instead.
    if (signal == SIGSEGV && onStackGuard)
        return kStackOverflow;
    for (const SignalCode& row : kSignals) {
        // SIGBUS with BUS_ADRALN stops at the first row with 0x80000002; any other SIGBUS passes
        // on to the second and gives 0xC0000006. SIGFPE and SIGTRAP have no catch-all row, so an
        // unlisted si_code ends in kUnknown.
        if (row.signal == signal && (row.siCode == kAnyCode || row.siCode == siCode))
            return row.code;
    }
    return kUnknown;
}

const char* ExceptionCode::text(quint32 code)
{
    for (const CodeText& row : kTexts) {
        if (row.code == code)
            return row.text;
    }
    // Also the answer for kUnknown, since 0 is not in the table; the result is never null.
    return "Unknown exception.";
}
}
