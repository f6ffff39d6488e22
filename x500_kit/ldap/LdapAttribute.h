#pragma once

// One attribute of an entry or a request: its description and raw values in order.
// A plain value; the thread of its client.

#include <QByteArray>
#include <QList>
#include <QString>

class LdapAttribute
{
public:
    // The null attribute.
    LdapAttribute() = default;
    LdapAttribute(const QString& name, const QList<QByteArray>& values) : isNull(false), name(name), values(values) {}

    // The values decoded from UTF-8, in order.
    QList<QString> stringValues() const;

    bool isNull = true;
    QString name;
    QList<QByteArray> values;
};
