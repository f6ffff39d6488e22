#pragma once

// A client session of the HTTP server library: a random id and its creation time, both fixed.
// Main thread only.

#include <QObject>

class HttpSession : public QObject
{
    Q_OBJECT
public:
    explicit HttpSession(QObject* parent = nullptr);
    ~HttpSession() override;

    // 40 lower-case hexadecimal characters from 20 random bytes.
    QString sessionId() const { return m_sessionId; }
    qint64 createdUtcMillis() const { return m_createdUtcMillis; }

signals:
    void isAboutToBeDestroyed(HttpSession* session);

private:
    QString m_sessionId;
    qint64 m_createdUtcMillis;
};
