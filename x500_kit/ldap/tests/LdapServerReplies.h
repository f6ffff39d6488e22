#pragma once

// The bytes a directory server answers with, for the tests that play one on a loopback port.

#include <QByteArray>
#include <QString>

// One LDAPMessage as a server sends it.
QByteArray ldapResponse(int messageId, char protocolOp, const QByteArray& body);
// An LDAPResult body: success, no matched DN, no diagnostic.
QByteArray ldapSuccess();
// A SearchResultEntry body: the DN with one attribute of one value.
QByteArray ldapEntry(const QString& dn, const QString& attribute, const QByteArray& value);
