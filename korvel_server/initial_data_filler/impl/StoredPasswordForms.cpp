/*
 * Queues one pool task for each password and collects the results by index in a table guarded by a
 * mutex. Tasks may end in any order; the one that brings the missing count to 0 finishes the
 * future.
 */
#include "StoredPasswordForms.h"

#include <persistent_data_entities/PasswordHash.h>

#include <QCoreApplication>
#include <QThreadPool>

namespace initial_data_filler_impl
{
StoredPasswordForms::StoredPasswordForms(const QStringList& passwords)
    : m_size(passwords.size())
    , m_results(std::make_shared<Results>())
{
    // The table gets its full size before any task starts, so the workers only fill existing
    // places.
    m_results->forms.resize(m_size);
    m_results->ready.fill(false, m_size);
    m_results->missing = m_size;
    m_allReady = m_results->allReady.future();
    m_results->allReady.start();
    // An empty list starts no task, so nobody else would finish the promise.
    if (m_size == 0)
        m_results->allReady.finish();
    for (qsizetype index = 0; index < m_size; ++index) {
        QThreadPool::globalInstance()->start([results = m_results, index, password = passwords[index]] {
            // The application waits for the pool when it goes: what is still queued then is skipped.
            if (QCoreApplication::closingDown())
                return;
            // Hashed before the lock is taken, so that the workers run side by side and readers
            // wait only for the short store.
            const QString form = PasswordHash::make(password);
            const QMutexLocker locker(&results->mutex);
            results->forms[index] = form;
            results->ready[index] = true;
            if (--results->missing == 0)
                results->allReady.finish();
        });
    }
}

bool StoredPasswordForms::isReady(qsizetype index) const
{
    const QMutexLocker locker(&m_results->mutex);
    return index >= 0 && index < m_size && m_results->ready[index];
}

QString StoredPasswordForms::at(qsizetype index) const
{
    const QMutexLocker locker(&m_results->mutex);
    return index >= 0 && index < m_size ? m_results->forms[index] : QString();
}
}
