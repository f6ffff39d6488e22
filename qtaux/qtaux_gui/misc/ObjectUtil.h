#pragma once

// Writing a property by name. GUI thread (as the object's own).

#include <QVariant>

class QObject;

class ObjectUtil
{
public:
    ObjectUtil() = delete;

    // False when the property does not exist or is not writable; else what the write answers.
    static bool writeProperty(QObject* object, const char* name, const QVariant& value);
};
