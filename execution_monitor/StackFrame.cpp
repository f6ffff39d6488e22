/*
 * Joins the known parts of a frame into one line; a missing function name is replaced by the
 * address.
 */
#include "StackFrame.h"

QString StackFrame::toString() const
{
    QString text;
    if (!moduleName.isEmpty())
        text += moduleName + QStringLiteral(" - ");
    if (!functionName.isEmpty()) {
        text += functionName;
    } else {
        // Addresses below 2^32 are padded to 8 digits, larger ones to 16.
        const int digits = address < (quint64(1) << 32) ? 8 : 16;
        text += QStringLiteral("0x") + QString::number(address, 16).rightJustified(digits, u'0') + QStringLiteral("()");
    }
    if (!fileName.isEmpty())
        text += QStringLiteral(", line: ") + QString::number(lineNumber);
    return text;
}
