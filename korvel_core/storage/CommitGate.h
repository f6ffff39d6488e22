#pragma once

// What stands between the storage's per-turn transaction and everything that leaves the process:
// while the transaction is open the gate holds, and answers and events made meanwhile must wait,
// because they may tell of writes that a crash or a failed COMMIT would still undo. The
// transaction automator owns the one gate of its database and is the only one to open and close
// it; the outgoing paths (binary connections, the web layer) keep what they hand out in a
// CommitHeld list of their own and send it when the gate says committed, or turn it into error
// answers when it says rolled back.
//
// The gate also follows the event scopes of the turn (StorageEventScope): each list marks its
// length when a scope begins, and when a scope's writes are rolled back while the turn goes on,
// what the list took in since the mark is rolled back too (dropped, or turned into its error),
// and scopeRolledBack tells memory that mirrors the database to forget what it learned.
//
// Side effects that cannot be undone (files removed, pushes queued, a listener restarted) go
// through whenCommitted: they run after the COMMIT, never for a turn or scope that was rolled back.
//
// Main thread only, like the storage. The gate is open (isHolding false) whenever no transaction
// is open, so turns that only read send at once. committed and rolledBack are emitted after the
// gate opened, so whatever their receivers send goes straight out.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <utility>

class CommitHeldList;

class CommitGate : public QObject
{
    Q_OBJECT

public:
    explicit CommitGate(QObject* parent = nullptr);
    ~CommitGate() override;

    bool isHolding() const { return m_isHolding; }

    // What a client is told in place of an answer whose writes a failed COMMIT lost.
    static QString failedCommitText();
    // What a client is told in place of an answer whose event failed and was rolled back.
    static QString failedEventText();

    // The automator's side: BEGIN succeeded; then COMMIT succeeded or the transaction is lost.
    void hold() { m_isHolding = true; }
    void release(bool isCommitted);
    // The automator's side: an event scope began; it ended, its writes rolled back or kept.
    void beginScope();
    void endScope(bool isRolledBack);

    // Runs `work` now when the gate is open, else right after the turn's COMMIT; dropped when the
    // turn or the event scope that asked is rolled back, or when `context` is gone by then. A null
    // gate runs it now.
    static void whenCommitted(CommitGate* gate, QObject* context, std::function<void()> work);
    // Runs `undo` when the open turn, or the event scope that asked, is rolled back; nothing when
    // it commits, when no turn is open, or when `context` is gone by then.
    static void whenRolledBack(CommitGate* gate, QObject* context, std::function<void()> undo);

    // CommitHeld's side.
    void addList(CommitHeldList* list);
    void removeList(CommitHeldList* list);

Q_SIGNALS:
    void committed();
    void rolledBack();
    // Writes of one event were undone while the turn goes on.
    void scopeRolledBack();

private:
    bool m_isHolding = false;
    int m_scopeDepth = 0;
    QList<CommitHeldList*> m_lists;
    CommitHeldList* m_sideEffects = nullptr;
};

// The gate's view of one held list: the scope marks.
class CommitHeldList
{
public:
    virtual ~CommitHeldList() = default;
    virtual void markScope(int depth) = 0;
    virtual void endScope(int depth, bool isRolledBack) = 0;
};

// One held item: what goes out and to whom; a receiver gone meanwhile gets nothing.
template <typename Receiver, typename Payload>
struct HeldFor
{
    QPointer<Receiver> receiver;
    Payload payload;
};

// One outgoing path's list of what it handed out while the gate held, kept in the order it was
// handed out and given back through `release(item, isCommitted)` once the gate opens: one list for
// the whole turn, not one per receiver. When an event scope is rolled back, each item it added
// goes through `rollBackScope(item)`, which may change it (into an error answer) and keeps it when
// it returns true; without one, such items are dropped. Without a gate (or once it is gone)
// nothing is held. Main thread only; `owner` bounds the subscription's life.
template <typename Item>
class CommitHeld final : public CommitHeldList
{
public:
    using Release = std::function<void(Item& item, bool isCommitted)>;
    using RollBackScope = std::function<bool(Item& item)>;

    CommitHeld(QObject* owner, Release release, RollBackScope rollBackScope = {})
        : m_owner(owner), m_release(std::move(release)), m_rollBackScope(std::move(rollBackScope))
    {
    }
    ~CommitHeld() override { setGate(nullptr); }
    Q_DISABLE_COPY_MOVE(CommitHeld)

    void setGate(CommitGate* gate)
    {
        if (m_gate) {
            QObject::disconnect(m_gate, nullptr, m_owner, nullptr);
            m_gate->removeList(this);
        }
        m_gate = gate;
        m_marks.clear();
        if (!gate)
            return;
        gate->addList(this);
        QObject::connect(gate, &CommitGate::committed, m_owner, [this] { releaseAll(true); });
        QObject::connect(gate, &CommitGate::rolledBack, m_owner, [this] { releaseAll(false); });
    }
    CommitGate* gate() const { return m_gate; }
    bool isHolding() const { return m_gate && m_gate->isHolding(); }

    // Keeps the item when the gate holds; false (nothing kept) when it may go now.
    template <typename... Args>
    bool hold(Args&&... args)
    {
        if (!isHolding())
            return false;
        m_items.append(Item{std::forward<Args>(args)...});
        return true;
    }

    void markScope(int depth) override { m_marks.append({depth, m_items.size()}); }

    void endScope(int depth, bool isRolledBack) override
    {
        // A list given its gate inside a scope has no mark of it.
        if (m_marks.isEmpty() || m_marks.constLast().first != depth)
            return;
        const qsizetype mark = m_marks.takeLast().second;
        if (!isRolledBack || mark >= m_items.size())
            return;
        qsizetype kept = mark;
        for (qsizetype i = mark; i < m_items.size(); ++i) {
            if (m_rollBackScope && m_rollBackScope(m_items[i])) {
                if (kept != i)
                    m_items[kept] = std::move(m_items[i]);
                ++kept;
            }
        }
        m_items.resize(kept);
    }

private:
    void releaseAll(bool isCommitted)
    {
        // Swapped out first: a release that hands out more (a new turn) fills the next list.
        QList<Item> items;
        items.swap(m_items);
        // Marks of scopes still open (a nested loop ran the COMMIT) point into the next list.
        for (auto& mark : m_marks)
            mark.second = 0;
        for (Item& item : items)
            m_release(item, isCommitted);
        // The capacity serves the next turn.
        items.clear();
        if (m_items.isEmpty())
            m_items.swap(items);
    }

    QObject* m_owner;
    Release m_release;
    RollBackScope m_rollBackScope;
    QPointer<CommitGate> m_gate;
    QList<Item> m_items;
    // Per open scope: its depth and the list's length when it began.
    QList<std::pair<int, qsizetype>> m_marks;
};
