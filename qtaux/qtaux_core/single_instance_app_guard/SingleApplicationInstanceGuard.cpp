/*
 * Gives the process one guard object that forwards to an implementation, which settles the role in
 * its constructor and does the lock and socket work.
 */
#include <qtaux_core/single_instance_app_guard/SingleApplicationInstanceGuard.h>

#include <qtaux_core/single_instance_app_guard/SingleApplicationInstanceGuardImpl.h>

SingleApplicationInstanceGuard* SingleApplicationInstanceGuard::instance()
{
    // Destroyed at exit, which releases the lock of a primary.
    static SingleApplicationInstanceGuard s_guard;
    return &s_guard;
}

SingleApplicationInstanceGuard::SingleApplicationInstanceGuard()
    : m_impl(new SingleApplicationInstanceGuardImpl(this))
{
    // Queued, so receivers run from a later event loop pass and not inside the socket reading
    // loop.
    connect(m_impl, &SingleApplicationInstanceGuardImpl::messageFromSecondary, this,
            &SingleApplicationInstanceGuard::emitMessageFromSecondary, Qt::QueuedConnection);
}

// The implementation is a QObject child, so the base destructor deletes it.
SingleApplicationInstanceGuard::~SingleApplicationInstanceGuard() = default;

bool SingleApplicationInstanceGuard::isSecondaryInstance() const
{
    // Also true when neither lock nor connection was obtained.
    return !m_impl->isPrimary();
}

void SingleApplicationInstanceGuard::sendMessage(const QByteArray& message)
{
    m_impl->sendMessage(message);
}

void SingleApplicationInstanceGuard::emitMessageFromSecondary(QByteArray message)
{
    Q_EMIT messageFromSecondary(message);
}

#include "moc_SingleApplicationInstanceGuard.cpp"
