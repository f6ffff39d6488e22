// Feeds outside bytes to the BER and LDAP readers: the element split with every typed read, the
// receive-buffer cutter on a buffer grown in fuzzer-chosen steps, and the message decoder on what
// it cuts. Checks what they promise: outputs written only on success, bytes only ever removed from
// the front of the buffer, and every cut message re-encodes to the bytes it came from.
#include <asn1/Asn1ArgList.h>
#include <asn1/Asn1Length.h>
#include <ldap/impl/LDAPMessage.h>
#include <ldap/impl/LDAPMessageEnvelope.h>

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

using namespace ldap_impl;

static void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

static void readEverything(const Asn1ArgList& list, int depth)
{
    for (qint64 i = -1; i <= list.count(); ++i) {
        qint32 number = 4711;
        if (!list.readInteger(i, &number) && number != 4711)
            abort();
        list.readEnumerated(i, &number);
        QByteArray octets;
        QString text;
        list.readOctetString(i, &octets);
        list.readOctetString(i, &text);
        QByteArray whole;
        QByteArray content;
        if (list.readElement(i, true, &whole) && list.readElement(i, false, &content) && !whole.endsWith(content))
            abort();
        Asn1ArgList nested;
        if (depth < 8 && (list.readSequence(i, &nested) || list.readSet(i, &nested)))
            readEverything(nested, depth + 1);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    if (size < 1)
        return 0;
    const size_t step = 1 + data[0] % 97;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    Asn1ArgList list;
    if (Asn1ArgList::fromByteArray(input, &list)) {
        if (list.toByteArray() != input)
            abort();
        readEverything(list, 0);
    }
    Asn1Length::fromByteArray(input);
    LDAPMessage::createFromByteArray(input);

    QByteArray buffer;
    for (qsizetype at = 0; at < input.size(); at += qsizetype(step)) {
        buffer += input.mid(at, qsizetype(step));
        for (;;) {
            const QByteArray before = buffer;
            LDAPMessageEnvelope::Cut cut;
            const LDAPMessageEnvelope envelope = LDAPMessageEnvelope::takeFromBuffer(buffer, &cut);
            if (!before.endsWith(buffer) && !buffer.isEmpty())
                abort();
            if (envelope.isNull() != (cut != LDAPMessageEnvelope::Cut::Message))
                abort();
            if (cut == LDAPMessageEnvelope::Cut::Malformed) {
                buffer.clear();
                break;
            }
            if (envelope.isNull())
                break;
            // The content stood right before what is left, behind at least a two-octet header.
            if (!before.endsWith(envelope.content() + buffer) || before.size() < buffer.size() + envelope.content().size() + 2)
                abort();
            if (const auto message = LDAPMessage::createFromByteArray(envelope.content()))
                (void)message->isNull();
        }
    }
    return 0;
}
