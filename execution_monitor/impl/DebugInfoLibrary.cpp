/*
 * Looks up an address first in libdwfl's view of the loaded modules and then fills the gaps with
 * dladdr. The module list starts empty and is read from the process at the first address it does
 * not cover, then again at each later miss. If no libdwfl session could be opened, dladdr alone
 * supplies the names.
 */
#include "DebugInfoLibrary.h"

#include <elfutils/libdwfl.h>

#include <cxxabi.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace execution_monitor_impl
{
namespace
{
// Null selects libdwfl's default search path for separate debug information.
char* debugInfoPath = nullptr;

const Dwfl_Callbacks kCallbacks = {
    dwfl_linux_proc_find_elf,
    dwfl_standard_find_debuginfo,
    nullptr,
    &debugInfoPath,
};

QString demangled(const char* name)
{
    if (!name || !*name)
        return {};
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    // C names such as "main" are not mangled, so demangling fails and the name is used as it is.
    if (status != 0 || !plain)
        return QString::fromUtf8(name);
    const QString text = QString::fromUtf8(plain);
    // __cxa_demangle allocates the buffer with malloc, and the caller has to free it.
    std::free(plain);
    return text;
}
}

DebugInfoLibrary& DebugInfoLibrary::instance()
{
    static DebugInfoLibrary library;
    return library;
}

DebugInfoLibrary::DebugInfoLibrary()
    : m_dwfl(dwfl_begin(&kCallbacks))
{
}

DebugInfoLibrary::~DebugInfoLibrary()
{
    if (m_dwfl)
        dwfl_end(m_dwfl);
}

void DebugInfoLibrary::reportModules()
{
    // Modules loaded since the last walk (plugins) are added; known ones are kept.
    dwfl_report_begin_add(m_dwfl);
    m_modulesReported = dwfl_linux_proc_report(m_dwfl, getpid()) == 0;
    dwfl_report_end(m_dwfl, nullptr, nullptr);
}

StackFrame DebugInfoLibrary::describe(quint64 address, quint64 lookupAddress)
{
    // Held for the whole lookup, because reportModules changes the module list that the other
    // calls read.
    QMutexLocker lock(&m_mutex);
    StackFrame frame;
    frame.address = address;

    Dwfl_Module* module = nullptr;
    if (m_dwfl) {
        module = dwfl_addrmodule(m_dwfl, Dwarf_Addr(lookupAddress));
        // A miss may mean a library loaded since the last walk, so the list is refreshed and the
        // lookup repeated once.
        if (!module) {
            reportModules();
            module = dwfl_addrmodule(m_dwfl, Dwarf_Addr(lookupAddress));
        }
    }
    if (module) {
        if (const char* name = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
            frame.moduleName = QString::fromUtf8(name);
        frame.functionName = demangled(dwfl_module_addrname(module, Dwarf_Addr(lookupAddress)));
        if (Dwfl_Line* line = dwfl_module_getsrc(module, Dwarf_Addr(lookupAddress))) {
            int lineNumber = 0;
            if (const char* file = dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr)) {
                frame.fileName = QString::fromUtf8(file);
                frame.lineNumber = lineNumber;
            }
        }
    }
    // Only empty parts are filled, so names from libdwfl take precedence. dladdr gives no source
    // file or line.
    if (frame.moduleName.isEmpty() || frame.functionName.isEmpty()) {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(lookupAddress), &info)) {
            if (frame.moduleName.isEmpty() && info.dli_fname)
                frame.moduleName = QString::fromUtf8(info.dli_fname);
            if (frame.functionName.isEmpty())
                frame.functionName = demangled(info.dli_sname);
        }
    }
    return frame;
}
}
