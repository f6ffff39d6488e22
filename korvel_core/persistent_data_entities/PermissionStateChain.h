#pragma once

// The states of one permission across stacked layers, lowest layer first, and their resolution.
// A layer marked restrictOnly may deny or inherit but not grant; a state a layer may not take is
// corrected as it is appended, so what the chain holds can differ from what was appended.
// A plain value; any thread.

#include <persistent_data_entities/PermissionState.h>

#include <QList>

class PermissionStateChain
{
public:
    // Adds a layer. The first layer keeps its state; a later one whose state is not among
    // allowedStatesForLast() is stored as Inherited, or as Denied when Inherited is not allowed.
    void append(const PermissionState& state, bool restrictOnly);

    // The states the newest layer may take: all three, without Granted for a restrictOnly layer;
    // and when the layer below it is restrictOnly and the layers under that one resolve to
    // Denied, without the second of the states left.
    QList<PermissionState> allowedStatesForLast() const;

    // The state of the highest layer that is not Inherited; Inherited when there is none.
    PermissionState resolve() const;

    const QList<PermissionState>& states() const { return m_states; }
    const QList<bool>& restrictOnlyFlags() const { return m_restrictOnlyFlags; }

    // Every permission of a set (GlobalPermissions, RoomPermissions) resolved over the layers,
    // each layer with its restrictOnly flag.
    template <typename Set>
    static Set resolveEach(const QList<Set>& layers, const QList<bool>& restrictOnlyFlags)
    {
        Set resolved;
        for (int key = 1; key <= Set::kCount; ++key) {
            PermissionStateChain chain;
            for (qsizetype i = 0; i < layers.size(); ++i)
                chain.append(layers.at(i).state(key), restrictOnlyFlags.at(i));
            resolved.setState(key, chain.resolve());
        }
        return resolved;
    }

private:
    QList<PermissionState> m_states;
    QList<bool> m_restrictOnlyFlags;
};
