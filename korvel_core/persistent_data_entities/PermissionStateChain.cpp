/*
 * Collects one permission's layers and folds them into a single state. Each layer after the first
 * is checked and corrected as it is appended, so resolving needs no flags: the last state that is
 * not Inherited wins.
 */
#include "PermissionStateChain.h"

void PermissionStateChain::append(const PermissionState& state, bool restrictOnly)
{
    m_states.append(state);
    m_restrictOnlyFlags.append(restrictOnly);
    if (m_states.size() == 1)
        return;
    // Both lists must already hold the new layer here, because the check reads the last flag and
    // the count.
    const QList<PermissionState> allowed = allowedStatesForLast();
    if (allowed.contains(state))
        return;
    m_states.last() = allowed.contains(PermissionState::Inherited) ? PermissionState::Inherited
                                                                    : PermissionState::Denied;
}

QList<PermissionState> PermissionStateChain::allowedStatesForLast() const
{
    QList<PermissionState> allowed = PermissionState::allValues();
    const qsizetype count = m_states.size();
    if (count == 0)
        return allowed;
    if (m_restrictOnlyFlags.last())
        allowed.removeOne(PermissionState::Granted);
    if (count >= 2 && m_restrictOnlyFlags.at(count - 2)) {
        // What the layers under the restricting one resolve to.
        PermissionState below = m_states.first();
        for (qsizetype i = 1; i < count - 2; ++i)
            below = below.overriddenBy(m_states.at(i));
        if (below == PermissionState::Denied)
            allowed.removeAt(1);
    }
    return allowed;
}

PermissionState PermissionStateChain::resolve() const
{
    // Granted, Inherited, Denied resolves to Denied; Granted, Inherited stays Granted.
    PermissionState resolved = PermissionState::Inherited;
    for (const PermissionState& state : m_states)
        resolved = resolved.overriddenBy(state);
    return resolved;
}
