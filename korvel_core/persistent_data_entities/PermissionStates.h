#pragma once

// The fixed-size array of permission states behind GlobalPermissions (7) and RoomPermissions (24):
// keyed from 1 in field order, with the keyed byte form both sets share. A plain value; any thread.
//
// Byte form: an ArgMap in which key k holds the state of field k as one Int8 (0 Denied, 1 Granted,
// 2 Inherited). The writer writes every key; the reader starts from all Inherited and takes an
// absent or mistyped key as Inherited.

#include <persistent_data_entities/PermissionState.h>
#include <qtaux_core/serialization/ArgMap.h>

#include <array>
#include <utility>

template <std::size_t N>
class PermissionStates
{
public:
    static constexpr int kCount = int(N);

    explicit PermissionStates(PermissionState state = PermissionState::Inherited)
        : m_states(filled(state, std::make_index_sequence<N>()))
    {
    }
    explicit PermissionStates(const std::array<PermissionState, N>& states) : m_states(states) {}

    // `key` from 1 to kCount.
    const PermissionState& at(int key) const { return m_states[std::size_t(key - 1)]; }
    void set(int key, const PermissionState& state) { m_states[std::size_t(key - 1)] = state; }

    QByteArray toByteArray() const
    {
        ArgMap map;
        for (int key = 1; key <= kCount; ++key)
            map.insert(qint16(key), qint8(at(key).intValue()));
        return map.toByteArray();
    }

    // False, leaving `*out` untouched, when the bytes are no ArgMap; the caller logs.
    static bool fromArgMapBytes(const QByteArray& bytes, PermissionStates* out)
    {
        ArgMap map;
        if (!ArgMap::fromByteArray(bytes, &map))
            return false;
        PermissionStates read;
        for (int key = 1; key <= kCount; ++key)
            read.set(key, PermissionState::fromInt(map.value(qint16(key), qint8(PermissionState::Inherited))));
        *out = read;
        return true;
    }

    friend bool operator==(const PermissionStates& a, const PermissionStates& b) { return a.m_states == b.m_states; }

private:
    template <std::size_t... I>
    static std::array<PermissionState, N> filled(PermissionState state, std::index_sequence<I...>)
    {
        return {{((void)I, state)...}};
    }

    std::array<PermissionState, N> m_states;
};

// Inside a permission set's class body: one getter and one setter per field of an X-macro list
// of (key, field, Field) triples, reading and writing `m_states`.
#define KORVEL_PERMISSION_ACCESSORS(key, field, Field)                                             \
    const PermissionState& field() const { return m_states.at(key); }                             \
    void set##Field(const PermissionState& state) { m_states.set(key, state); }

#define KORVEL_PERMISSION_FIELD_NAME(key, field, Field) #field,
