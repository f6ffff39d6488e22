#pragma once

// One frame of a crash call stack: where the code was, and what the debug information says
// about that place. A plain value; missing parts stay empty (or 0).

#include <QString>

class StackFrame
{
public:
    quint64 address = 0;
    QString functionName;
    QString moduleName;
    QString fileName;
    qint32 lineNumber = 0;

    // "module - function, line: 12"; without a symbol the address stands as "0x0040a0f0()".
    // The file name is not printed.
    QString toString() const;
};
