#pragma once

// The properties of an attachment: whether the server holds a thumbnail of it. Stored as one byte
// array (the PROPERTIES column of an attachment). A plain value.
//
// Byte form: an ArgMap with the one key 1 (Bool). Absent, mistyped or unreadable: false.

#include <QByteArray>
#include <QString>

class AttachmentProperties
{
public:
    AttachmentProperties() = default;

    bool hasThumbnail() const { return m_hasThumbnail; }
    void setHasThumbnail(bool hasThumbnail) { m_hasThumbnail = hasThumbnail; }

    QByteArray toByteArray() const;
    static AttachmentProperties fromByteArray(const QByteArray& bytes);

    QString toString() const;

    friend bool operator==(const AttachmentProperties& a, const AttachmentProperties& b) = default;

private:
    bool m_hasThumbnail = false;
};
