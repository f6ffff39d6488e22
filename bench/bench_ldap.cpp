// Cutting and decoding one receive buffer that holds a whole search answer (entries of ten
// attributes, then the done message), against a top-level Asn1ArgList walk of the same octets.
#include <asn1/Asn1ArgList.h>
#include <asn1/Asn1Length.h>
#include <ldap/impl/LDAPMessage.h>
#include <ldap/impl/LDAPMessageEnvelope.h>

#include <benchmark/benchmark.h>

using namespace ldap_impl;

// Builds one element: the identifier octet, the encoded length of the content, then the content.
// Five octets of content under 0x30 become 30 05 and those five.
static QByteArray wrap(char identifier, const QByteArray& content)
{
    return identifier + Asn1Length(quint32(content.size())).toByteArray() + content;
}

// Puts all messages end to end in one array, as they would lie in a receive buffer. Every value
// carries its entry and attribute number, so entry 3 holds "value-3-7" in its attribute 7.
static QByteArray searchAnswer(int entries)
{
    QByteArray answer;
    for (int i = 0; i < entries; ++i) {
        Asn1ArgList attributes;
        for (int a = 0; a < 10; ++a) {
            Asn1ArgList values;
            values.appendOctetString(QByteArray("value-") + QByteArray::number(i) + '-' + QByteArray::number(a));
            Asn1ArgList attribute;
            attribute.appendOctetString(QStringLiteral("attribute%1").arg(a));
            attribute.appendSet(values);
            attributes.appendSequence(attribute);
        }
        Asn1ArgList body;
        body.appendOctetString(QStringLiteral("uid=user%1,ou=people,dc=example,dc=com").arg(i));
        body.appendSequence(attributes);
        Asn1ArgList id;
        id.appendInteger(2);
        // The message id comes first inside the outer sequence, followed by the entry under its
        // own tag 0x64. Both lengths are computed from finished content, so the inside has to be
        // built first.
        answer += wrap(0x30, id.toByteArray() + wrap(0x64, body.toByteArray()));
    }
    Asn1ArgList done;
    done.appendInteger(2);
    // fromHex skips the space, which leaves seven octets of content.
    return answer + wrap(0x30, done.toByteArray() + wrap(0x65, QByteArray::fromHex("0A01000400 0400")));
}

static void BM_LdapCutAndDecodeSearchAnswer(benchmark::State& state)
{
    const QByteArray answer = searchAnswer(int(state.range(0)));
    qint64 messages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray buffer = answer;
        // The copy shares its data with answer until it is changed. Detaching while the clock is
        // paused keeps the deep copy out of the measured time.
        buffer.detach();
        state.ResumeTiming();
        for (;;) {
            // Each call takes one message off the front of the buffer, and a null envelope ends
            // the loop once no whole message is left. With 10000 entries that makes 10001
            // messages, the done message included.
            const LDAPMessageEnvelope envelope = LDAPMessageEnvelope::takeFromBuffer(buffer);
            if (envelope.isNull())
                break;
            const auto message = LDAPMessage::createFromByteArray(envelope.content());
            if (!message || message->isNull())
                state.SkipWithError("undecodable message");
            ++messages;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * answer.size());
    // Two iterations of 10000 entries count as 20000, divided by the elapsed time. The done
    // message is not counted here, though its octets are in the byte rate.
    state.counters["entries/s"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                                                     benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(messages);
}
BENCHMARK(BM_LdapCutAndDecodeSearchAnswer)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The baseline: splitting the same octets into their top-level elements, nothing decoded.
static void BM_LdapTopLevelWalk(benchmark::State& state)
{
    const QByteArray answer = searchAnswer(int(state.range(0)));
    for (auto _ : state) {
        Asn1ArgList list;
        // The extra one is the done message: 10000 entries must split into 10001 elements. A walk
        // that stopped early would look fast, so it is reported as an error.
        if (!Asn1ArgList::fromByteArray(answer, &list) || list.count() != state.range(0) + 1)
            state.SkipWithError("answer does not parse");
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * answer.size());
}
BENCHMARK(BM_LdapTopLevelWalk)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
