#pragma once

// The base of the watcher classes: it holds the operation's arguments, typed and named by the
// signature `void(Args...)`, and implements clone and determinePermission from the class's static
//     Permission Watcher::decide(Args..., qint64 requesterUserId, Engine* engine);
// A watcher class then declares its decide and inherits the constructor
//     Watcher(Args..., qint64 requesterUserId, Engine* engine, QObject* parent = nullptr),
// which decides before it returns. `Base` is PermissionWatcher, or a watcher class the new one
// refines (deciding in its place; the base class then does not decide first).
//
// Main thread only, like every watcher.

#include <permission_watchers/PermissionWatcher.h>

#include <cstddef>
#include <tuple>
#include <type_traits>

template <typename Watcher, typename Signature, typename Base = PermissionWatcher>
class PermissionWatcherOf;

template <typename Watcher, typename... Args, typename Base>
class PermissionWatcherOf<Watcher, void(Args...), Base> : public Base
{
public:
    PermissionWatcherOf(Args... arguments, qint64 requesterUserId, Engine* engine, QObject* parent = nullptr)
        : PermissionWatcherOf(typename Base::Undecided(), arguments..., requesterUserId, engine, parent)
    {
        this->updatePermission();
    }

    PermissionWatcher* clone(QObject* parent) const override
    {
        return std::apply(
            [this, parent](const auto&... arguments) {
                return new Watcher(arguments..., this->m_requesterUserId, this->m_engine, parent);
            },
            m_arguments);
    }

protected:
    PermissionWatcherOf(typename Base::Undecided, Args... arguments, qint64 requesterUserId, Engine* engine,
                        QObject* parent)
        : Base(typename Base::Undecided(), requesterUserId, engine, parent)
        , m_arguments(arguments...)
    {}

    Permission determinePermission() const override
    {
        return std::apply(
            [this](const auto&... arguments) {
                return Watcher::decide(arguments..., this->m_requesterUserId, this->m_engine);
            },
            m_arguments);
    }

    // The operation's argument at `index` in the signature.
    template <std::size_t index>
    const auto& argument() const
    {
        return std::get<index>(m_arguments);
    }

private:
    const std::tuple<std::decay_t<Args>...> m_arguments;
};

// Declares a watcher class whose constructor and decide take `Arguments`, a parenthesized list of
// typed and named parameters, before the requester's id and the engine; a class that needs more
// (another constructor, its own event filter) is written out the same way.
#define KORVEL_PERMISSION_WATCHER(Watcher, Arguments)                                                                  \
    class Watcher : public PermissionWatcherOf<Watcher, void Arguments>                                                \
    {                                                                                                                  \
    public:                                                                                                            \
        using PermissionWatcherOf::PermissionWatcherOf;                                                                \
        static Permission decide(KORVEL_PERMISSION_WATCHER_ARGUMENTS Arguments qint64 requesterUserId,                 \
                                 Engine* engine);                                                                      \
    }
#define KORVEL_PERMISSION_WATCHER_ARGUMENTS(...) __VA_ARGS__ __VA_OPT__(, )
