#include "SharedTlsContext.h"

#include <QSslSocket>

#if defined(KORVEL_HAVE_QT_PRIVATE_SSLSOCKET)
#include <QtNetwork/private/qsslsocket_p.h>
#endif

namespace qtaux_network_impl
{
bool SharedTlsContext::isAvailable()
{
#if defined(KORVEL_HAVE_QT_PRIVATE_SSLSOCKET)
    return true;
#else
    return false;
#endif
}

void SharedTlsContext::beforeHandshake([[maybe_unused]] QSslSocket* socket) const
{
#if defined(KORVEL_HAVE_QT_PRIVATE_SSLSOCKET)
    if (m_context)
        QSslSocketPrivate::checkSettingSslContext(socket, m_context);
#endif
}

void SharedTlsContext::afterHandshakeStarted([[maybe_unused]] QSslSocket* socket)
{
#if defined(KORVEL_HAVE_QT_PRIVATE_SSLSOCKET)
    // A socket whose handshake could not start (no key) made no context; the next one tries.
    if (!m_context)
        m_context = QSslSocketPrivate::sslContext(socket);
#endif
}
}
