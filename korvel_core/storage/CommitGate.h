#pragma once

// What stands between the storage's per-turn transaction and everything that leaves the process:
// while the transaction is open the gate holds, and answers and events made meanwhile must wait,
// because they may tell of writes that a crash or a failed COMMIT would still undo. The
// transaction automator owns the one gate of its database and is the only one to open and close
// it; the outgoing paths (binary connections, the web layer) keep what they hand out in a
// CommitHeld list of their own and send it when the gate says committed, or turn it into error
// answers when it says rolled back.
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

class CommitGate : public QObject
{
    Q_OBJECT

public:
    explicit CommitGate(QObject* parent = nullptr) : QObject(parent) {}

    bool isHolding() const { return m_isHolding; }

    // What a client is told in place of an answer whose writes a failed COMMIT lost.
    static QString failedCommitText();

    // The automator's side: BEGIN succeeded; then COMMIT succeeded or the transaction is lost.
    void hold() { m_isHolding = true; }
    void release(bool isCommitted);

Q_SIGNALS:
    void committed();
    void rolledBack();

private:
    bool m_isHolding = false;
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
// the whole turn, not one per receiver. Without a gate (or once it is gone) nothing is held.
// Main thread only; `owner` bounds the subscription's life.
template <typename Item>
class CommitHeld
{
public:
    using Release = std::function<void(Item& item, bool isCommitted)>;

    CommitHeld(QObject* owner, Release release) : m_owner(owner), m_release(std::move(release)) {}
    Q_DISABLE_COPY_MOVE(CommitHeld)

    void setGate(CommitGate* gate)
    {
        if (m_gate)
            QObject::disconnect(m_gate, nullptr, m_owner, nullptr);
        m_gate = gate;
        if (!gate)
            return;
        QObject::connect(gate, &CommitGate::committed, m_owner, [this] { releaseAll(true); });
        QObject::connect(gate, &CommitGate::rolledBack, m_owner, [this] { releaseAll(false); });
    }
    CommitGate* gate() const { return m_gate; }

    // Keeps the item when the gate holds; false (nothing kept) when it may go now.
    template <typename... Args>
    bool hold(Args&&... args)
    {
        if (!m_gate || !m_gate->isHolding())
            return false;
        m_items.append(Item{std::forward<Args>(args)...});
        return true;
    }

private:
    void releaseAll(bool isCommitted)
    {
        // Swapped out first: a release that hands out more (a new turn) fills the next list.
        QList<Item> items;
        items.swap(m_items);
        for (Item& item : items)
            m_release(item, isCommitted);
        // The capacity serves the next turn.
        items.clear();
        if (m_items.isEmpty())
            m_items.swap(items);
    }

    QObject* m_owner;
    Release m_release;
    QPointer<CommitGate> m_gate;
    QList<Item> m_items;
};
