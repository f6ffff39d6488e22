// Builds a plain listener on the host and port given as arguments and ends with status 0 once it
// listens; a listener that cannot bind ends the process itself.
#include <qtaux_network/TcpListener.h>

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3)
        return 2;
    TcpListener listener(HostPort(arguments.at(1), arguments.at(2).toUShort()), QSslCertificate(), QSslKey());
    return listener.isListening() ? 0 : 3;
}
