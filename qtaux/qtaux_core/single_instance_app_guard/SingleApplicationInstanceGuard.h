#pragma once

// One running instance of the program per user. The first process (the primary) keeps a lock and
// a local server; a later one (a secondary) connects to that server, sends lines of bytes with
// sendMessage and leaves; the primary announces each line with messageFromSecondary.
//
// The first call of instance() makes the decision and must come after the organisation and
// application names are set (the instance key is made from them). It may come before the
// application object exists: the primary then starts its server as soon as that object is
// constructed, and a secondary needs no application object at all. The guard lives until the
// process exits; its server and connections go with the application object. GUI thread only.

#include <QByteArray>
#include <QObject>

class SingleApplicationInstanceGuardImpl;

class SingleApplicationInstanceGuard : public QObject
{
    Q_OBJECT

public:
    static SingleApplicationInstanceGuard* instance();

    bool isSecondaryInstance() const;
    // Sends `message` and "\r\n" to the primary, waiting until it is written out. Does nothing
    // in the primary or when the connection is gone.
    void sendMessage(const QByteArray& message);

Q_SIGNALS:
    // One line from a secondary, without its line end; delivered from the event loop.
    void messageFromSecondary(QByteArray message);

private Q_SLOTS:
    void emitMessageFromSecondary(QByteArray message);

private:
    SingleApplicationInstanceGuard();
    ~SingleApplicationInstanceGuard() override;
    Q_DISABLE_COPY_MOVE(SingleApplicationInstanceGuard)

    SingleApplicationInstanceGuardImpl* m_impl;
};
