/*
 * Passes the end of a turn or event scope on to the held lists and keeps the gate's own side
 * effects. Those sit in a CommitHeld list like other held items: the end of a turn reaches them
 * through the signals, the end of a scope through direct calls.
 */
#include <storage/CommitGate.h>

namespace
{
struct SideEffect
{
    std::function<void()> work;
    // Undoes what a turn did in memory when the turn's writes are lost; dropped when they are kept.
    bool isUndo = false;
};
using HeldSideEffect = HeldFor<QObject, SideEffect>;
using HeldSideEffects = CommitHeld<HeldSideEffect>;

// Work runs on commit and an undo on rollback; the other two combinations do nothing. A receiver
// destroyed meanwhile reads as null and is skipped.
void releaseSideEffect(HeldSideEffect& held, bool isCommitted)
{
    if (isCommitted != held.payload.isUndo && held.receiver)
        held.payload.work();
}

bool rollBackSideEffect(HeldSideEffect& held)
{
    releaseSideEffect(held, false);
    // False drops the item, so an undo run at the end of its scope does not run again if the turn
    // is rolled back later.
    return false;
}
} // namespace

// Made first, so side effects run before anything held is sent: a client told of a deleted
// attachment finds its file gone.
CommitGate::CommitGate(QObject* parent) : QObject(parent)
{
    auto* sideEffects = new HeldSideEffects(this, &releaseSideEffect, &rollBackSideEffect);
    // Connects to the signals before any other list can, and Qt calls receivers in the order of
    // connection.
    sideEffects->setGate(this);
    m_sideEffects = sideEffects;
}

CommitGate::~CommitGate()
{
    // Done in the destructor's body because the list's own destructor calls removeList, which
    // still needs m_lists.
    delete static_cast<HeldSideEffects*>(m_sideEffects);
}

void CommitGate::release(bool isCommitted)
{
    if (!m_isHolding)
        return;
    m_isHolding = false;
    if (isCommitted)
        Q_EMIT committed();
    else
        Q_EMIT rolledBack();
}

void CommitGate::beginScope()
{
    // Raised before marking, so the outermost scope has depth 1; endScope passes the same number
    // and lowers it afterwards.
    ++m_scopeDepth;
    for (CommitHeldList* list : std::as_const(m_lists))
        list->markScope(m_scopeDepth);
}

void CommitGate::endScope(bool isRolledBack)
{
    if (m_scopeDepth <= 0)
        return;
    for (CommitHeldList* list : std::as_const(m_lists))
        list->endScope(m_scopeDepth, isRolledBack);
    --m_scopeDepth;
    if (isRolledBack)
        Q_EMIT scopeRolledBack();
}

void CommitGate::whenCommitted(CommitGate* gate, QObject* context, std::function<void()> work)
{
    // Copied, not moved: when hold refuses because the gate is open, `work` is still needed below.
    if (gate && static_cast<HeldSideEffects*>(gate->m_sideEffects)->hold(context, SideEffect{work, false}))
        return;
    if (work)
        work();
}

void CommitGate::whenRolledBack(CommitGate* gate, QObject* context, std::function<void()> undo)
{
    if (gate)
        static_cast<HeldSideEffects*>(gate->m_sideEffects)->hold(context, SideEffect{std::move(undo), true});
}

void CommitGate::addList(CommitHeldList* list)
{
    // A list entered twice would get two marks for each scope.
    if (!m_lists.contains(list))
        m_lists.append(list);
}

void CommitGate::removeList(CommitHeldList* list)
{
    m_lists.removeAll(list);
}

QString CommitGate::failedCommitText()
{
    return QStringLiteral("Not stored: the server could not commit the change to its database.");
}

QString CommitGate::failedEventText()
{
    return QStringLiteral("Internal server error");
}

#include "moc_CommitGate.cpp"
