/*
 * Draws a random id and stamps the creation time at construction, then announces its destruction
 * while the id can still be read.
 */
#include "HttpSession.h"

#include <QDateTime>
#include <QRandomGenerator>

HttpSession::HttpSession(QObject* parent) : QObject(parent)
{
    QByteArray bytes(20, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(QRandomGenerator::global()->generate() & 0xff);
    m_sessionId = QString::fromLatin1(bytes.toHex());
    m_createdUtcMillis = QDateTime::currentMSecsSinceEpoch();
}

HttpSession::~HttpSession()
{
    emit isAboutToBeDestroyed(this);
}

#include "moc_HttpSession.cpp"
