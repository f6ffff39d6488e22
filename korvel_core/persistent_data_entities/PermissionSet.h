#pragma once

// What GlobalPermissions (7 states) and RoomPermissions (24 states) have in common: a fixed array
// of PermissionState values keyed from 1 in field order, the two uniform sets, equality and the
// keyed byte form. A CRTP base; the sets are plain values, any thread.
//
// Byte form: an ArgMap in which key k holds the state of field k as one Int8 (0 Denied, 1 Granted,
// 2 Inherited). The writer writes every key; the reader starts from all Inherited and takes an
// absent key as Inherited. A present key that holds no known state (another type, another integer
// width, an unknown number) reads as Inherited in a layer, and as Denied in a basic set.

#include <persistent_data_entities/PermissionState.h>
#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgMap.h>

#include <array>
#include <utility>

template <typename Derived, int N>
class PermissionSet
{
public:
    static constexpr int kCount = N;

    // By key, 1 to kCount.
    const PermissionState& state(int key) const { return m_states[std::size_t(key - 1)]; }
    void setState(int key, const PermissionState& state) { m_states[std::size_t(key - 1)] = state; }

    static const Derived& allDenied()
    {
        static const Derived set = uniform(PermissionState::Denied);
        return set;
    }
    static const Derived& allGranted()
    {
        static const Derived set = uniform(PermissionState::Granted);
        return set;
    }

    // All Inherited when the bytes cannot be read (Derived::fromByteArray with an output logs).
    static Derived fromByteArray(const QByteArray& bytes)
    {
        Derived set;
        Derived::fromByteArray(bytes, &set);
        return set;
    }

    QByteArray toByteArray() const
    {
        ArgMap map;
        for (int key = 1; key <= kCount; ++key)
            map.insert(qint16(key), qint8(state(key).intValue()));
        return map.toByteArray();
    }

    friend bool operator==(const PermissionSet& a, const PermissionSet& b) { return a.m_states == b.m_states; }

protected:
    PermissionSet() : m_states(filled(PermissionState::Inherited, std::make_index_sequence<N>())) {}
    explicit PermissionSet(const std::array<PermissionState, N>& states) : m_states(states) {}

    // What a present key that holds no known state reads as. A basic set is laid over allGranted,
    // so Inherited there would grant what the stored set may have denied.
    enum class UnknownState {
        Inherited, // a layer: an unknown number logs "Unexpected intValue:", another type nothing
        Denied,    // a basic set: logged
    };

    // The ArgMap form; false, leaving `*out` untouched, when the bytes are no ArgMap. The caller logs.
    static bool readArgMap(const QByteArray& bytes, Derived* out, UnknownState unknown)
    {
        ArgMap map;
        if (!ArgMap::fromByteArray(bytes, &map))
            return false;
        Derived read;
        for (int key = 1; key <= kCount; ++key)
            read.setState(key, unknown == UnknownState::Denied ? basicState(map, qint16(key))
                                                               : PermissionState::fromInt(map.value(
                                                                     qint16(key), qint8(PermissionState::Inherited))));
        *out = read;
        return true;
    }

    // One member per field, labelled "m_" + field name + `labelSuffix`, valued with the state's
    // name or its number.
    QString debugText(const QString& className, const char* const (&fieldNames)[N], const char* labelSuffix,
                      bool statesByName) const
    {
        ToStringBuilder builder(className);
        for (int key = 1; key <= kCount; ++key) {
            const QString label = QLatin1String("m_") + QLatin1String(fieldNames[key - 1]) + QLatin1String(labelSuffix);
            if (statesByName)
                builder.add(label, state(key).name());
            else
                builder.add(label, state(key).intValue());
        }
        return builder.toString();
    }

private:
    static PermissionState basicState(const ArgMap& map, qint16 key)
    {
        if (!map.contains(key))
            return PermissionState::Inherited;
        qint8 number = -1;
        if (map.value(key, &number)) {
            for (const PermissionState& state : PermissionState::allValues()) {
                if (state.intValue() == number)
                    return state;
            }
        }
        qCritical() << "Stored basic permission" << key << "holds no known state; it is denied";
        return PermissionState::Denied;
    }

    static Derived uniform(PermissionState state)
    {
        Derived set;
        for (int key = 1; key <= kCount; ++key)
            set.setState(key, state);
        return set;
    }

    template <std::size_t... I>
    static std::array<PermissionState, N> filled(PermissionState state, std::index_sequence<I...>)
    {
        return {{((void)I, state)...}};
    }

    std::array<PermissionState, N> m_states;
};

// Inside a permission set's class body: one getter and one setter per field of an X-macro list
// of (key, field, Field) triples.
#define KORVEL_PERMISSION_ACCESSORS(key, field, Field)                                             \
    const PermissionState& field() const { return state(key); }                                   \
    void set##Field(const PermissionState& value) { setState(key, value); }

#define KORVEL_PERMISSION_FIELD_NAME(key, field, Field) #field,
