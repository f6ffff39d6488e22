/*
 * Turns "NAME=VALUE" texts into bounds through one table that ties each name to a field and a
 * unit. Parsing and the help text both walk that table, so a new row makes a setting accepted and
 * described at once.
 */
#include "WebBodyBounds.h"

namespace
{
constexpr qint64 kMiB = 1048576;

struct Bound
{
    const char* name;
    qint64 WebBodyBounds::*field;
    // Multiplier from the number in the text to what the field stores; 1 where both use the same
    // unit.
    qint64 unit;
};

constexpr Bound kBounds[] = {
    {"body-memory-mib", &WebBodyBounds::memoryBytes, kMiB},
    {"body-memory-per-address-mib", &WebBodyBounds::memoryBytesPerAddress, kMiB},
    {"slow-body-grace-sec", &WebBodyBounds::slowBodyGraceSeconds, 1},
    {"slow-body-min-bytes-per-sec", &WebBodyBounds::slowBodyMinBytesPerSecond, 1},
    {"upload-disk-mib", &WebBodyBounds::uploadBytes, kMiB},
    {"upload-disk-per-address-mib", &WebBodyBounds::uploadBytesPerAddress, kMiB},
    {"upload-disk-reserve-mib", &WebBodyBounds::uploadReserveBytes, kMiB},
    {"upload-disk-reserve-percent", &WebBodyBounds::uploadReservePercent, 1},
    {"upload-parts", &WebBodyBounds::uploadParts, 1},
    {"idle-timeout-sec", &WebBodyBounds::idleTimeoutSeconds, 1},
};
}

bool WebBodyBounds::set(const QString& setting, QString* error)
{
    const QString name = setting.section(QLatin1Char('='), 0, 0).trimmed();
    // Everything after the first '=' is the value, so a text without '=' gives an empty value,
    // which fails the number check below.
    const QString value = setting.section(QLatin1Char('='), 1).trimmed();
    for (const Bound& bound : kBounds) {
        if (name != QLatin1String(bound.name))
            continue;
        bool ok = false;
        const qint64 number = value.toLongLong(&ok, 10);
        // Far below the overflow of the byte count.
        if (!ok || number <= 0 || number > (qint64(1) << 40)) {
            *error = QStringLiteral("The value of %1 must be a positive whole number.").arg(name);
            return false;
        }
        // The largest accepted number, 2^40, times a MiB is 2^60, which still fits in qint64.
        this->*bound.field = number * bound.unit;
        return true;
    }
    *error = QStringLiteral("Unknown HTTP limit: %1. Known: %2.").arg(name, describe());
    return false;
}

bool WebBodyBounds::setAll(const QStringList& settings, QString* error)
{
    // Settings before a bad one stay applied. A name given twice keeps its last value.
    for (const QString& setting : settings) {
        if (!set(setting, error))
            return false;
    }
    return true;
}

QString WebBodyBounds::describe()
{
    // A fresh object supplies the defaults, divided back into the setting's unit: 134217728 bytes
    // reads "body-memory-mib=128".
    const WebBodyBounds defaults;
    QStringList texts;
    for (const Bound& bound : kBounds)
        texts << QStringLiteral("%1=%2").arg(QLatin1String(bound.name)).arg(defaults.*bound.field / bound.unit);
    return texts.join(QStringLiteral(", "));
}
