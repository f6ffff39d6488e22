#include "PasswordHashCostSetting.h"

#include <persistent_data_entities/PasswordHash.h>

#include <QDebug>
#include <QStringList>

void PasswordHashCostSetting::applyFromEnvironment()
{
    const QString text = qEnvironmentVariable("KORVEL_PASSWORD_HASH_COST");
    if (text.isEmpty())
        return;
    const QStringList parts = text.split(u',');
    bool ok = parts.size() == 3;
    quint32 values[3] = {};
    for (int i = 0; ok && i < 3; ++i)
        values[i] = parts[i].trimmed().toUInt(&ok);
    const PasswordHash::Cost cost{values[0], values[1], values[2]};
    // Argon2's own minimums: one pass, one lane, 8 KiB per lane.
    if (!ok || cost.iterations < 1 || cost.parallelism < 1 || cost.memoryKiB < 8 * cost.parallelism) {
        qWarning() << "KORVEL_PASSWORD_HASH_COST is not \"memoryKiB,iterations,parallelism\" within Argon2's "
                      "minimums; the default cost is kept:"
                   << text;
        return;
    }
    PasswordHash::setCost(cost);
    qWarning() << "Password hash cost set by KORVEL_PASSWORD_HASH_COST:" << text;
}
