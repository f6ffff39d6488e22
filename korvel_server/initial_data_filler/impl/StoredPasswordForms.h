#pragma once

// The stored forms (PasswordHash::make, slow by design) of a list of passwords, computed on Qt's
// global thread pool as soon as the list is given, so the main thread only picks up finished
// ones and never hashes. The workers share nothing with the object but a reference-counted
// result table, so the object may go while they run. Main thread.

#include <QFuture>
#include <QList>
#include <QMutex>
#include <QPromise>
#include <QStringList>

#include <memory>

namespace initial_data_filler_impl
{
class StoredPasswordForms
{
public:
    explicit StoredPasswordForms(const QStringList& passwords);

    qsizetype size() const { return m_size; }
    bool isReady(qsizetype index) const;
    // Empty until ready.
    QString at(qsizetype index) const;
    // Finishes once every form is made, or canceled when the program ends first; a continuation
    // on the main thread picks the forms up without polling.
    QFuture<void> allReady() const { return m_allReady; }

private:
    struct Results
    {
        mutable QMutex mutex;
        QList<QString> forms;
        QList<bool> ready;
        qsizetype missing = 0;
        // Its destruction unfinished (tasks skipped at exit) cancels allReady.
        QPromise<void> allReady;
    };
    qsizetype m_size;
    std::shared_ptr<Results> m_results;
    QFuture<void> m_allReady;
};
}
