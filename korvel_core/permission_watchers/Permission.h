#pragma once

// One decision on one operation: granted, or denied with a reason (often empty) that reaches the
// client and the log.

#include <QString>

class Permission
{
public:
    Permission() = default;
    Permission(bool isGranted, const QString& denialReason) : isGranted(isGranted), denialReason(denialReason) {}

    bool operator==(const Permission& other) const = default;

    // "Permission granted.", "Permission denied." or "Permission denied: <reason>", the final
    // full stop added only when the text does not already end in one.
    QString toString() const;

    bool isGranted = false;
    QString denialReason;
};
