/*
 * Logs the text under a category local to the call, unquoted so that its line breaks stay real.
 */
#include "CoreCrashReporter.h"

#include <QLoggingCategory>

void CoreCrashReporter::onCrashReport(const QString& text)
{
    const QLoggingCategory category("crash");
    if (category.isCriticalEnabled())
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, category.categoryName()).critical().noquote() << text;
}
