#pragma once

// The properties of a user's picture: no fields yet. Its byte form (the PROPERTIES column of a
// picture) is empty, and nothing reads meaning from stored bytes. A plain value.

#include <QByteArray>
#include <QString>

class UserPictureProperties
{
public:
    QByteArray toByteArray() const { return QByteArray(); }
    static UserPictureProperties fromByteArray(const QByteArray&) { return {}; }

    // UserPictureProperties[]
    QString toString() const;

    friend bool operator==(const UserPictureProperties&, const UserPictureProperties&) = default;
};
