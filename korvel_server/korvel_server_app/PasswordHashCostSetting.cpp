/*
 * Reads two environment variables as lists of whole numbers and hands each valid list to the
 * password code as its new default. One parser serves both: it checks the count and the syntax,
 * then asks the caller's function about the ranges. An empty list means that nothing is to be
 * changed, so the setters are skipped.
 */
#include "PasswordHashCostSetting.h"

#include <korvel_server_core/PasswordCheckQueue.h>
#include <persistent_data_entities/PasswordHash.h>

#include <QDebug>
#include <QList>
#include <QStringList>

namespace
{
// The variable's comma-separated numbers: empty when unset, refused (with a warning naming
// `form`) when not minCount to maxCount numbers or when `isValid` says no.
QList<qint64> numbersFromEnvironment(const char* name, int minCount, int maxCount, const char* form,
                                     bool (*isValid)(const QList<qint64>&))
{
    const QString text = qEnvironmentVariable(name);
    if (text.isEmpty())
        return {};
    const QStringList parts = text.split(u',');
    bool ok = parts.size() >= minCount && parts.size() <= maxCount;
    QList<qint64> values;
    // Stops at the first part that is not a number: "8,x,1" leaves two values, and the test of ok
    // below keeps isValid from indexing a list that is too short.
    for (int i = 0; ok && i < parts.size(); ++i)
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
        "KORVEL_PASSWORD_HASH_COST", 3, 3, "\"memoryKiB,iterations,parallelism\" within Argon2's minimums",
        [](const QList<qint64>& v) {
            // Memory depends on the lanes: 4 lanes need at least 32 KiB. The upper bounds let the
            // values fit the 32-bit casts below.
            return v[1] >= 1 && v[2] >= 1 && v[0] >= 8 * v[2] && v[0] <= UINT32_MAX && v[1] <= UINT32_MAX
                   && v[2] <= UINT32_MAX;
        });
    if (!cost.isEmpty())
        PasswordHash::setCost({quint32(cost[0]), quint32(cost[1]), quint32(cost[2])});
    const QList<qint64> throttle = numbersFromEnvironment(
        "KORVEL_LOGIN_THROTTLE", 3, 5,
        "\"freeFailures,firstDelayMs,maxDelayMs[,addressFreeFailures[,accountFreeFailures]]\" with 1 <= "
        "firstDelayMs <= maxDelayMs",
        [](const QList<qint64>& v) {
            // The three counts; the last two may be absent, hence the size test. The limit also
            // keeps them within int.
            for (int i : {0, 3, 4}) {
                if (i < v.size() && (v[i] < 0 || v[i] > 100000000))
                    return false;
            }
            return v[1] >= 1 && v[1] <= v[2] && v[2] <= 3600000;
        });
    if (!throttle.isEmpty()) {
        // Left out, the two higher counts follow freeFailures as the defaults do.
        const int freeFailures = int(throttle[0]);
        // "7,10,100" gives 28 and 7 for the missing counts; the cap holds a derived count to the
        // limit that a given one must meet.
        PasswordCheckQueue::setDefaultThrottle({freeFailures, throttle[1], throttle[2],
                                                int(throttle.value(3, qMin<qint64>(qint64(freeFailures) * 4, 100000000))),
                                                int(throttle.value(4, freeFailures))});
    }
}
