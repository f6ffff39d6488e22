#pragma once

// One file sent with a mail. An attachment without data or without a file name is null: it is
// carried and backed up but left out of the sent message. A copyable value; any thread.

#include <QByteArray>
#include <QString>

class MailAttachment
{
public:
    MailAttachment() = default;
    // An empty content type becomes "application/octet-stream".
    MailAttachment(const QByteArray& data, const QString& fileName, const QString& contentType);

    bool isNull() const { return m_isNull; }
    const QString& contentType() const { return m_contentType; }
    const QString& fileName() const { return m_fileName; }
    const QByteArray& data() const { return m_data; }

private:
    bool m_isNull = true;
    QString m_contentType;
    QString m_fileName;
    QByteArray m_data;
};
