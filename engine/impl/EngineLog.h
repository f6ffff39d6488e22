#pragma once

// Engine log lines: the "default" category, no source location. Items of a line are separated by
// one blank; a QString value (an EngineErrorText text, a debug text) comes out in double quotes.

#include <QDebug>
#include <QMessageLogger>

namespace engine_impl
{
inline QDebug engineCritical()
{
    return QMessageLogger().critical();
}

inline QDebug engineWarning()
{
    return QMessageLogger().warning();
}

inline QDebug engineDebug()
{
    return QMessageLogger().debug();
}
}
