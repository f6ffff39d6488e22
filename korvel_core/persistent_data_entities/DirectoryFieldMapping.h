#pragma once

// Which directory (LDAP) attribute fills each profile field that a directory can fill. It is the
// field mapping of the directory server options and is stored inside their byte form.
// A plain value; any thread.
//
// Byte form: an ArgList of (Int16 key, String attribute name) pairs in ascending key order. A
// reader starts from the all-empty mapping; bytes it cannot read give that mapping, logged.

#include <persistent_data_entities/UserPropertyKey.h>

#include <QList>
#include <QMap>
#include <QString>

class DirectoryFieldMapping
{
public:
    // Every mappable key with an empty attribute name.
    DirectoryFieldMapping();

    // The usual attributes of a directory entry (givenName, sn, mail, ...).
    static const DirectoryFieldMapping& defaultMapping();
    // The 14 keys an attribute can fill, in their fixed order (FirstName, MiddleName, LastName,
    // Title, UserAvatar, ...).
    static const QList<UserPropertyKey>& mappableUserPropertyKeys();

    // Empty when the key is not mapped.
    QString attrNameByUserPropertyKey(const UserPropertyKey& key) const;
    void setAttrName(const UserPropertyKey& key, const QString& attrName);

    QByteArray toByteArray() const;
    static DirectoryFieldMapping fromByteArray(const QByteArray& bytes);

    // DirectoryFieldMapping[Title=, FirstName=givenName, ...], entries in key order.
    QString toString() const;

    friend bool operator==(const DirectoryFieldMapping& a, const DirectoryFieldMapping& b) = default;

private:
    QMap<UserPropertyKey, QString> m_attrNames;
};
