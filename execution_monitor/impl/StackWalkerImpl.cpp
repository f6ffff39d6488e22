/*
 * Builds the call stack text on top of whatever walk() the concrete walker supplies; create() is
 * where the Linux walker is chosen.
 */
#include "StackWalkerImpl.h"

#include "StackWalkerImplLinux.h"

#include <QStringList>

namespace execution_monitor_impl
{
StackWalkerImpl::~StackWalkerImpl() = default;

QString StackWalkerImpl::callStackText(int skip, int maxFrames)
{
    QStringList lines;
    for (const StackFrame& frame : walk(skip, maxFrames))
        lines << frame.toString();
    return lines.join(u'\n');
}

std::unique_ptr<StackWalkerImpl> StackWalkerImpl::create(const void* context)
{
    return std::make_unique<StackWalkerImplLinux>(context);
}
}
