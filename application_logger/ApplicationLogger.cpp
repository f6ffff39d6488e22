/*
 * Builds the concrete logger on first use.
 */
#include "ApplicationLogger.h"

#include "ApplicationLoggerImpl.h"

ApplicationLogger* ApplicationLogger::instance()
{
    // Construction must not re-enter this function.
    static application_logger_impl::ApplicationLoggerImpl logger;
    return &logger;
}

#include "moc_ApplicationLogger.cpp"
