#pragma once

// The samples of the catalogue-wide test, one per registered class, kept per family of messages so
// that each family's file grows on its own: a class that joins adds its sample to its family's file.

#include <client_server_protocol/src/Request.h>
#include <client_server_protocol/src/Response.h>

#include <QByteArrayList>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// What the message tests' tables carry, declared once for all the sources of their program.
Q_DECLARE_METATYPE(ArgList)
Q_DECLARE_METATYPE(std::shared_ptr<client_server_protocol::NetworkMessage>)
Q_DECLARE_METATYPE(std::function<std::unique_ptr<client_server_protocol::NetworkMessage>(const ArgList&)>)

namespace message_samples
{
using namespace client_server_protocol;

inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

template <typename... T>
ArgList argsOf(const T&... values)
{
    ArgList args;
    (args.append(values), ...);
    return args;
}

// Texts and bytes above 256 bytes, so that the variable fields of a sample make it compressible.
QString longText(const QString& word);
QByteArray longBytes(char seed, int size = 300);

inline const QStringList kEmptyListLog{"Wrong args: \"ArgList[]\""};

struct Sample
{
    std::shared_ptr<NetworkMessage> message;
    // Texts that must show nowhere: neither in the debug text nor in a "Wrong args:" line.
    QStringList secrets;
    // What fromArgs logs for the empty list, and whether it gives the null message.
    QStringList emptyListLog = kEmptyListLog;
    bool emptyListIsNull = true;
    // The null message's debug text where it is not "X[Null]": a class without the "m_isNull" entry
    // (or with an "isNull()" one) lists every entry with its default.
    QString nullText;
    // Pairs or groups that run to the end of the list, without a count: an extra element is read too.
    bool readsToTheEnd = false;
    // Bytes that must never travel, password hashes above all.
    QByteArrayList notInEnvelope;
};

// Appends a sample of `message` (owned from then on) and gives it for its deviations.
Sample& add(QList<Sample>& list, NetworkMessage* message);

inline const QByteArray kSessionId = hex("5e55104e1dc0ffee5e55104e1dc0ffee5e55104e1dc0ffee5e55104e1dc0ffee");
inline const QString kPassword = "correct horse battery staple";
inline const QString kDeviceToken = longText("apns-device-token-4f1d");

// One function per family of messages, each in its own file.
void addConnectionSamples(QList<Sample>& list);
void addTextMessageSamples(QList<Sample>& list);
void addUserRoomAndPermissionSamples(QList<Sample>& list);
void addAttachmentSamples(QList<Sample>& list);
void addSessionPresenceAndCallSamples(QList<Sample>& list);
void addRegistrationAndOptionSamples(QList<Sample>& list);
void addCatalogueTwoSamples(QList<Sample>& list);

QList<Sample> allSamples();

// What the catalogue-wide tests do with each registered class, through its own members. The walk
// over the catalogue is compiled here once: a test source that walks it itself instantiates its
// checks for every class, which costs it many seconds to compile; the tests loop over this table.
struct ClassCase
{
    NetworkMessageType type = NetworkMessageType::Unknown;
    // Derived from Request, from Response.
    bool isRequestClass = false;
    bool isResponseClass = false;
    // Class::fromArgs(args), and the null constructor Class().
    std::unique_ptr<NetworkMessage> (*fromArgs)(const ArgList& args) = nullptr;
    std::unique_ptr<NetworkMessage> (*makeNull)() = nullptr;
    // The error-response constructor Class(requestId, error); null but for responses.
    std::unique_ptr<NetworkMessage> (*makeFailed)(int requestId, const ResponseError& error) = nullptr;
    // The copy constructor, of a message of the class.
    std::unique_ptr<NetworkMessage> (*copyOf)(const NetworkMessage& message) = nullptr;
    // dynamic_cast<const Class*>(message) != nullptr.
    bool (*isOfClass)(const NetworkMessage* message) = nullptr;
};

// Every class that has joined the catalogue, in type order, and their types.
const QList<ClassCase>& registeredClasses();
QSet<int> registeredTypes();

// The message of that type read from `args` by its class's own fromArgs, and the class's null
// message; null for a type without class.
std::unique_ptr<NetworkMessage> parseAs(NetworkMessageType type, const ArgList& args);
std::unique_ptr<NetworkMessage> nullMessageOf(NetworkMessageType type);
}
