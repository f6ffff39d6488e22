#pragma once

// The checks and text rules of the server's launch options: listen-host forms, the splitting of
// "Other Options" into arguments (no shell: each token is one argument) and the display text of
// a command line. Stateless; any thread.

#include <QString>
#include <QStringList>

namespace ServerOptions
{
// "localhost" in any letter case, a dotted IPv4 address of four groups, or an IPv6 address
// without dots, zone or brackets.
bool isValidListenHost(const QString& host);
bool isIpv4Address(const QString& host);
bool isIpv6Address(const QString& host);

// Blanks outside quotes separate tokens; single or double quotes group, a backslash takes the
// next character as it is. Empty tokens are dropped.
QStringList splitOtherOptions(const QString& text);

// Each argument followed by a blank, quoted in single quotes when it holds white space; the value
// of a --password option shows as asterisks of its length.
QString displayText(const QStringList& arguments);
}
