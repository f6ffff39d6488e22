#include "PasswordHashCostSetting.h"

#include <korvel_server_core/PasswordCheckQueue.h>
#include <persistent_data_entities/PasswordHash.h>

#include <QDebug>
#include <QList>
#include <QStringList>

namespace
{
// The variable's comma-separated numbers: empty when unset, refused (with a warning naming
// `form`) when not exactly `count` numbers or when `isValid` says no.
QList<qint64> numbersFromEnvironment(const char* name, int count, const char* form,
                                     bool (*isValid)(const QList<qint64>&))
{
    const QString text = qEnvironmentVariable(name);
    if (text.isEmpty())
        return {};
    const QStringList parts = text.split(u',');
    bool ok = parts.size() == count;
    QList<qint64> values;
    for (int i = 0; ok && i < count; ++i)
        values.append(parts[i].trimmed().toLongLong(&ok));
    if (!ok || !isValid(values)) {
        qWarning().noquote() << name << "is not" << form << "; the default is kept:" << text;
        return {};
    }
    qWarning().noquote() << name << "set:" << text;
    return values;
}
}

void PasswordHashCostSetting::applyFromEnvironment()
{
    // Argon2's own minimums: one pass, one lane, 8 KiB per lane.
    const QList<qint64> cost = numbersFromEnvironment(
        "KORVEL_PASSWORD_HASH_COST", 3, "\"memoryKiB,iterations,parallelism\" within Argon2's minimums",
        [](const QList<qint64>& v) {
            return v[1] >= 1 && v[2] >= 1 && v[0] >= 8 * v[2] && v[0] <= UINT32_MAX && v[1] <= UINT32_MAX
                   && v[2] <= UINT32_MAX;
        });
    if (!cost.isEmpty())
        PasswordHash::setCost({quint32(cost[0]), quint32(cost[1]), quint32(cost[2])});
    const QList<qint64> throttle = numbersFromEnvironment(
        "KORVEL_LOGIN_THROTTLE", 3, "\"freeFailures,firstDelayMs,maxDelayMs\" with 1 <= firstDelayMs <= maxDelayMs",
        [](const QList<qint64>& v) {
            return v[0] >= 0 && v[0] <= 1000000 && v[1] >= 1 && v[1] <= v[2] && v[2] <= 3600000;
        });
    if (!throttle.isEmpty())
        PasswordCheckQueue::setDefaultThrottle({int(throttle[0]), throttle[1], throttle[2]});
}
