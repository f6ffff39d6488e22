#pragma once

// Records every Qt message while it lives, in place of the test framework's handler, so a test
// can read lines whose contents (a bound port, a count) are only known after the fact.
// One at a time, on the test's main thread.

#include <QList>
#include <QString>
#include <QtGlobal>

class MessageCapture
{
public:
    struct Message
    {
        QtMsgType type;
        QString text;
    };

    MessageCapture();
    ~MessageCapture();
    Q_DISABLE_COPY_MOVE(MessageCapture)

    // The texts of the messages of one type, in order.
    QStringList texts(QtMsgType type) const;

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);

    QList<Message> m_messages;
    QtMessageHandler m_previous = nullptr;
};
