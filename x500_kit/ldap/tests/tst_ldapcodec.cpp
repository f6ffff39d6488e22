/*
 * Checks how LDAP messages are turned into octets and back, with no socket or server involved.
 * Requests go from a message object through its envelope to octets that are compared with
 * hand-written BER; responses go the other way, from the content of an envelope to a message of
 * the matching kind. Between the two lies the cutting of a byte stream into envelopes, tested on
 * single cases and on a long stream in random pieces. Most checks are tables: a _data function
 * supplies the octets and the outcome, and the function of the same name runs one row at a time.
 */
#include <test_support/TestMain.h>

#include <ldap/LdapResult.h>
#include <ldap/LdapSearchParameters.h>
#include <ldap/impl/LDAPMessage.h>
#include <ldap/impl/LDAPMessageEnvelope.h>
#include <ldap/impl/LDAPUtils.h>

#include <QRandomGenerator>
#include <QTest>

#include <memory>

using namespace ldap_impl;

namespace
{
// fromHex skips characters that aren't hex digits, so the spaces in the test strings just set BER
// elements apart for the reader.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Octets that don't parse here are a mistake in the test itself, so the program is ended rather
// than going on with half a list.
Asn1ArgList parsed(const QByteArray& bytes)
{
    Asn1ArgList list;
    if (!Asn1ArgList::fromByteArray(bytes, &list))
        qFatal("test bytes do not parse");
    return list;
}

QByteArray envelopeOf(const LDAPMessage& message)
{
    return LDAPMessageEnvelope::fromMessage(message).toByteArray();
}

// Everything but the base, the filter attribute and the requested attributes is fixed: whole
// subtree, no dereferencing, no limits, values included.
LdapSearchParameters presentSearch(const QString& base, const QString& attribute, const QStringList& attributes)
{
    return LdapSearchParameters(base, LdapSearchScope::WholeSubtree, LdapDerefAliases::NeverDerefAliases, 0, 0, false,
                                QSharedPointer<LdapSearchFilter>(new LdapSearchPresentFilter(attribute)), attributes);
}
}

using MessageFactory = std::function<std::shared_ptr<LDAPMessage>()>;
// Lets a factory be a column of a test table. A row stores how to build its message, and the
// message is built when requests() runs that row.
Q_DECLARE_METATYPE(MessageFactory)

class tst_LdapCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resultCodes()
    {
        LdapResultCode code = LdapResultCode::Other;
        QVERIFY(LdapResultCode::fromInt(49, &code));
        QCOMPARE(code.toString(), QStringLiteral("InvalidCredentials (49)"));
        QVERIFY(LdapResultCode::fromInt(0, &code));
        QCOMPARE(code.name(), QStringLiteral("Success"));
        // Numbers between the assigned codes, then one below the range and one far above it. Each
        // has to be refused and logged, so that a LdapResultCode made by fromInt() is a known
        // code.
        for (int gap : {9, 15, 22, 31, 35, 47, 55, 70, 79, 81, -1, 118}) {
            QTest::ignoreMessage(QtCriticalMsg, qPrintable(QStringLiteral("Unexpected value: %1").arg(gap)));
            QVERIFY(!LdapResultCode::fromInt(gap, &code));
        }
        // A refused number leaves the output untouched: Success is still there from the last
        // accepted call, fromInt(0).
        QCOMPARE(code, LdapResultCode(LdapResultCode::Success));
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected m_value: \"118\"");
        // The cast goes around fromInt(), so an unknown number can still get in; the name then
        // falls back to the digits, with a log line.
        QCOMPARE(LdapResultCode(static_cast<LdapResultCode::Value>(118)).name(), QStringLiteral("118"));
    }

    void results_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("text");
        // The text of a null result: it reads as Other (80) with empty strings, so a body that
        // can't be read is never mistaken for a success.
        const QString null = QStringLiteral("m_code=Other (80), m_dn=, m_diagnosticMessage=");
        // A body is three elements in fixed order: the code as ENUMERATED (0A), the matched DN and
        // the diagnostic message. 0A0131 holds 0x31, which is 49.
        QTest::newRow("invalid credentials") << hex("0A0131 0400 0400") << QStringList()
                                             << QStringLiteral("m_code=InvalidCredentials (49), m_dn=, m_diagnosticMessage=");
        // 0A is code 10, 6463 is "dc" and 78 is "x". The fourth element, A303, holds the referral;
        // it is skipped and doesn't make the result null.
        QTest::newRow("referral after the message is not read")
            << hex("0A010A 0402 6463 0401 78 A303 040178") << QStringList()
            << QStringLiteral("m_code=Referral (10), m_dn=dc, m_diagnosticMessage=x");
        QTest::newRow("UTF-8 diagnostic") << hex("0A0100 0400 0402 C3A9") << QStringList()
                                          << QStringLiteral("m_code=Success (0), m_dn=, m_diagnosticMessage=\u00e9");
        // 0x76 is 118. Two lines are logged, one for the refused number and one for the result
        // that can't be built from it.
        QTest::newRow("code 118") << hex("0A0176 0400 0400")
                                  << QStringList{QStringLiteral("Unexpected value: 118"), QStringLiteral("Wrong args.")} << null;
        QTest::newRow("two elements") << hex("0A0100 0400") << QStringList{QStringLiteral("Wrong args.")} << null;
        // The value would be a valid code, but the tag is 02 instead of 0A, and the tag has to
        // match too.
        QTest::newRow("code as INTEGER") << hex("020100 0400 0400") << QStringList{QStringLiteral("Wrong args.")} << null;
    }

    void results()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, messages);
        QFETCH(QString, text);
        for (const QString& message : messages)
            QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
        const LdapResult result = LDAPUtils::asn1ArgsToLDAPResult(parsed(body));
        // In this table the rows that expect log lines are exactly those whose result is null, so
        // one column serves for both checks.
        QCOMPARE(result.isNull(), !messages.isEmpty());
        QCOMPARE(result.toString(), text);
    }

    void records()
    {
        // The numbers after the dereference mode are the size limit and the time limit; -5 and -1
        // both become 0, while positive values such as 10 and 8 below are kept.
        const LdapSearchParameters limits(QStringLiteral("dc=ex"), LdapSearchScope::BaseObject,
                                          LdapDerefAliases::DerefAlways, -5, -1, true, {}, {});
        QCOMPARE(limits.sizeLimit, 0);
        QCOMPARE(limits.timeLimit, 0);
        const LdapSearchParameters kept(QString(), 0, 0, 10, 8, false, {}, {});
        QCOMPARE(kept.sizeLimit, 10);
        QCOMPARE(kept.timeLimit, 8);

        Asn1ArgList equality;
        LdapSearchEqualityMatchFilter(QStringLiteral("uid"), "jdoe").appendTo(&equality);
        // A3 is context tag 3, constructed. Its length 0B is 11: 5 octets for the name "uid" with
        // its header and 6 for the value "jdoe" with its own.
        QCOMPARE(equality.toByteArray().toHex(' '), hex("A30B0403756964 04046A646F65").toHex(' '));
        Asn1ArgList present;
        LdapSearchPresentFilter(QStringLiteral("uid")).appendTo(&present);
        // Context tag 7 is primitive, so the three octets of the name follow 87 and the length
        // directly, without an OCTET STRING around them.
        QCOMPARE(present.toByteArray().toHex(' '), hex("8703756964").toHex(' '));

        const LdapAttribute attribute(QStringLiteral("cn"), {"J\xC3\xB6rg", QByteArray()});
        // Values are kept as octets and read as UTF-8 on demand; an empty value becomes an empty
        // string and isn't dropped, so the positions still match.
        QCOMPARE(attribute.stringValues(), (QStringList{QStringLiteral("J\u00f6rg"), QString()}));
        QVERIFY(LdapAttribute().isNull);
        QVERIFY(LdapSearchResultEntry().isNull);
    }

    void requests_data()
    {
        QTest::addColumn<MessageFactory>("message");
        QTest::addColumn<QByteArray>("bytes");
        // Each expected string is the complete envelope: 30 and a length, the message id, then the
        // operation. Unbind has no content, which gives 4200.
        QTest::newRow("unbind 5") << MessageFactory([] { return std::make_shared<LDAPMessageUnbindRequest>(5); })
                                  << hex("30050201054200");
        // Delete is primitive: 4A is followed by the octets of the DN itself. The outer length 09
        // is 3 octets for the id and 6 for the operation.
        QTest::newRow("delete 2 cn=x") << MessageFactory([] {
            return std::make_shared<LDAPMessageDeleteRequest>(2, QStringLiteral("cn=x"));
        }) << hex("30090201024A04636E3D78");
        // Attribute name and value sit in a SEQUENCE of their own (3009) behind the DN, which
        // makes 6 and 11 octets, the 17 of length 11 in hex.
        QTest::newRow("compare 7") << MessageFactory([] {
            return std::make_shared<LDAPMessageCompareRequest>(7, QStringLiteral("cn=x"), QStringLiteral("uid"), "jo");
        }) << hex("3016020107 6E11 0404636E3D78 3009 0403756964 04026A6F");
        QTest::newRow("bind 1 cn=admin") << MessageFactory([] {
            return std::make_shared<LDAPMessageBindRequest>(1, QStringLiteral("cn=admin"), QStringLiteral("pw"));
        }) << hex("3016020101 6011 020103 0408636E3D61646D696E 80027077");
        // One character but two octets, C3 A4, so the length is 02. Counting characters would
        // write 01 and leave a stray octet in the message.
        QTest::newRow("bind counts UTF-8 octets of the password") << MessageFactory([] {
            return std::make_shared<LDAPMessageBindRequest>(1, QString(), QStringLiteral("\u00e4"));
        }) << hex("300E020101 6009 020103 0400 8002C3A4");
        // Zero is expected as four zero octets, in the dereference mode as well as in both limits,
        // while the non-zero scope takes one. The operation length 32 is hex for 50, and the
        // filter stands as 870B followed by the name.
        QTest::newRow("search 3 present objectClass")
            << MessageFactory([] {
                   return std::make_shared<LDAPMessageSearchRequest>(
                       3, presentSearch(QStringLiteral("dc=ex"), QStringLiteral("objectClass"), {QStringLiteral("cn")}));
               })
            << hex("3037020103 6332 040564633D6578 0A0102 0A0400000000 020400000000 020400000000 010100"
                   " 870B 6F626A656374436C617373 3004 0402636E");
        // Without a filter the operation is expected with no content at all: the base and the
        // limits aren't written either.
        QTest::newRow("search without a filter") << MessageFactory([] {
            return std::make_shared<LDAPMessageSearchRequest>(
                4, LdapSearchParameters(QStringLiteral("dc=ex"), 2, 0, 0, 0, false, {}, {}));
        }) << hex("30050201046300");
        // The counterpart to the zero limits above: 5 and 8 take one octet each, true is written
        // as FF, and an empty attribute list still appears, as 3000.
        QTest::newRow("search with equality and no attributes") << MessageFactory([] {
            return std::make_shared<LDAPMessageSearchRequest>(
                9, LdapSearchParameters(QString(), LdapSearchScope::SingleLevel, LdapDerefAliases::DerefAlways, 5, 8, true,
                                        QSharedPointer<LdapSearchFilter>(new LdapSearchEqualityMatchFilter(
                                            QStringLiteral("uid"), "jdoe")),
                                        {}));
        }) << hex("3025020109 6320 0400 0A0101 0A0103 020105 020108 0101FF A30B040375696404046A646F65 3000");
        // An empty superior leaves the element out completely instead of sending an empty DN; the
        // next row shows it present, under context tag 0 (80).
        QTest::newRow("modifyDN without superior") << MessageFactory([] {
            return std::make_shared<LDAPMessageModifyDNRequest>(6, QStringLiteral("cn=x"), QStringLiteral("cn=y"), true,
                                                                QString());
        }) << hex("3014020106 6C0F 0404636E3D78 0404636E3D79 0101FF");
        QTest::newRow("modifyDN with superior") << MessageFactory([] {
            return std::make_shared<LDAPMessageModifyDNRequest>(6, QStringLiteral("cn=x"), QStringLiteral("cn=y"), false,
                                                                QStringLiteral("o=z"));
        }) << hex("3019020106 6C14 0404636E3D78 0404636E3D79 010100 80036F3D7A");
        // From outside in: 300E is the attribute list, 300C the one attribute, and 3106 the SET
        // with its two values of 3 octets each.
        QTest::newRow("add") << MessageFactory([] {
            return std::make_shared<LDAPMessageAddRequest>(
                8, QStringLiteral("cn=x"), QList<LdapAttribute>{LdapAttribute(QStringLiteral("cn"), {"x", "y"})});
        }) << hex("301B020108 6816 0404636E3D78 300E 300C 0402636E 3106 040178 040179");
        // Each change wraps the operation and the attribute in a SEQUENCE (300E); 0A0102 is the
        // code for replace, and the attribute has the same form as in an add.
        QTest::newRow("modify") << MessageFactory([] {
            LdapModifyOption option;
            option.isNull = false;
            option.operation = LdapModifyOption::Replace;
            option.attribute = LdapAttribute(QStringLiteral("sn"), {"q"});
            return std::make_shared<LDAPMessageModifyRequest>(4, QStringLiteral("cn=x"), QList<LdapModifyOption>{option});
        }) << hex("301D020104 6618 0404636E3D78 3010 300E 0A0102 3009 0402736E 3103 040171");
    }

    void requests()
    {
        QFETCH(MessageFactory, message);
        QFETCH(QByteArray, bytes);
        // Compared as spaced hex, so that a failure prints octets that can be held against the
        // table.
        QCOMPARE(envelopeOf(*message()).toHex(' '), bytes.toHex(' '));
    }

    void nullMessageAndEnvelope()
    {
        QCOMPARE(LDAPMessage().toByteArray(), QByteArray());
        // A null message has no octets, but wrapping it gives an envelope that exists and is
        // empty, 3000. A default-made envelope is null and writes nothing at all.
        QCOMPARE(LDAPMessageEnvelope::fromMessage(LDAPMessage()).toByteArray(), hex("3000"));
        QCOMPARE(LDAPMessageEnvelope().toByteArray(), QByteArray());
        QVERIFY(LDAPMessageEnvelope().isNull());
    }

    void responses_data()
    {
        // The octets begin at the message id, as the outer header is already gone when a message
        // is created. In the tag column -1 stands for a message that exists but is null.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("tag");  // -2: no message at all
        QTest::addColumn<int>("messageId");
        QTest::newRow("bind success") << hex("020101 6107 0A0100 0400 0400") << QStringList() << 1 << 1;
        // A000 is an empty set of controls; what follows the operation doesn't hinder reading it.
        QTest::newRow("controls after the protocolOp") << hex("020101 6107 0A0100 0400 0400 A000") << QStringList() << 1 << 1;
        // INTEGER is signed, so 128 needs a leading zero octet: 80 alone would be -128. For the
        // same reason 32768 takes three octets in the next row.
        QTest::newRow("message id 128") << hex("02020080 6507 0A0100 0400 0400") << QStringList() << 5 << 128;
        QTest::newRow("message id 32768") << hex("0203008000 6707 0A0100 0400 0400") << QStringList() << 7 << 32768;
        QTest::newRow("negative message id") << hex("0201FF 6107 0A0100 0400 0400") << QStringList() << -2 << 0;
        // The value is 1, but an id written in more octets than a 32-bit number needs is refused
        // for its length.
        QTest::newRow("five-octet message id") << hex("02050000000001 6107 0A0100 0400 0400") << QStringList() << -2 << 0;
        // The remaining kinds whose body is a plain result. Adding the number to 0x60 gives the
        // tag octet, so 9 becomes 0x69.
        for (int tag : {9, 11, 13, 15})
            QTest::addRow("result response %d", tag)
                << (hex("020102") + char(0x60 + tag) + hex("07 0A0100 0400 0400")) << QStringList() << tag << 2;
        // An unhandled operation is logged with its own octets and yields no message: 73 prints as
        // "s", and 6C3A2F is "l:/".
        QTest::newRow("search reference")
            << hex("020102 7305 0403 6C3A2F") << QStringList{QStringLiteral("Unhandled LDAPMessage:  \"s\\x05\\x04\\x03l:/\"")}
            << -2 << 0;
        QTest::newRow("a request kind") << hex("020102 4200")
                                        << QStringList{QStringLiteral("Unhandled LDAPMessage:  \"B\\x00\"")} << -2 << 0;
        // The tag number is 1, as in a bind response, but the class is context instead of
        // application, so the class has to be checked as well.
        QTest::newRow("context class") << hex("020102 A100")
                                       << QStringList{QStringLiteral("Unhandled LDAPMessage:  \"\\xA1\\x00\"")} << -2 << 0;
        // Unlike the unhandled kinds this gives a message, though a null one, whose tag and id
        // both read -1.
        QTest::newRow("result code 118") << hex("020101 6107 0A0176 0400 0400")
                                         << QStringList{QStringLiteral("Unexpected value: 118"), QStringLiteral("Wrong args.")}
                                         << -1 << -1;
        // The operation announces 7 octets and 6 are there. Octets that can't be read as BER give
        // no message and no log line.
        QTest::newRow("cut inside the protocolOp") << hex("020101 6107 0A0100 0400 04") << QStringList() << -2 << 0;
        QTest::newRow("no protocolOp") << hex("020101") << QStringList() << -2 << 0;
        QTest::newRow("message id not an INTEGER") << hex("0A0101 6107 0A0100 0400 0400") << QStringList() << -2 << 0;
        // The outer lengths fit, but the element inside claims 5 octets and has 1, so the body has
        // to be parsed before a message is made.
        QTest::newRow("protocolOp body not BER") << hex("020101 6103 0A0500") << QStringList() << -2 << 0;
        QTest::newRow("empty") << QByteArray() << QStringList() << -2 << 0;
    }

    void responses()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, messages);
        QFETCH(int, tag);
        QFETCH(int, messageId);
        for (const QString& message : messages)
            QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
        const std::unique_ptr<LDAPMessage> message = LDAPMessage::createFromByteArray(content);
        if (tag == -2) {
            QVERIFY(!message);
            return;
        }
        QVERIFY(message);
        QCOMPARE(message->protocolOpTag(), tag);
        QCOMPARE(message->messageId(), messageId);
        QCOMPARE(message->isNull(), tag == -1);
    }

    void bindResponseResult()
    {
        // Length 0E is 14: 3 octets for the code 49, 4 for "dc" and 7 for "nope!".
        const auto message = LDAPMessage::createFromByteArray(hex("020101 610E 0A0131 0402 6463 0405 6E6F706521"));
        const auto* bind = dynamic_cast<const LDAPMessageBindResponse*>(message.get());
        QVERIFY(bind);
        QCOMPARE(bind->result().toString(), QStringLiteral("m_code=InvalidCredentials (49), m_dn=dc, m_diagnosticMessage=nope!"));
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected value: 118");
        QTest::ignoreMessage(QtCriticalMsg, "Wrong args.");
        const auto refused = LDAPMessage::createFromByteArray(hex("020101 6107 0A0176 0400 0400"));
        // The kind survives a body that can't be read, so a receiver can still tell that its bind
        // was answered and find the result null.
        QVERIFY(dynamic_cast<const LDAPMessageBindResponse*>(refused.get()));
        QVERIFY(static_cast<const LDAPMessageBindResponse&>(*refused).result().isNull());
    }

    void searchEntries_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("dn");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("valueCount");
        // The count of 3 is "x" and "y" of cn plus the empty value of sn, so a value of length
        // zero counts as a value.
        QTest::newRow("two attributes") << hex("0404636E3D78 3018 300C 0402636E 3106 040178 040179 3008 0402736E 3102 0400")
                                        << false << QStringLiteral("cn=x") << QStringList{QStringLiteral("cn"), QStringLiteral("sn")}
                                        << 3;
        // An attribute with an empty SET is valid and keeps its name, as happens when a search
        // asks for attribute names without values.
        QTest::newRow("empty value set") << hex("0404636E3D78 3008 3006 0402636E 3100") << false << QStringLiteral("cn=x")
                                         << QStringList{QStringLiteral("cn")} << 0;
        QTest::newRow("no attributes") << hex("0400 3000") << false << QString() << QStringList() << 0;
        // 0500 is a NULL where a value belongs. One bad value makes the complete entry null:
        // neither the DN nor the good cn attribute is kept.
        QTest::newRow("a value that is not an OCTET STRING")
            << hex("0404636E3D78 3018 300C 0402636E 3106 040178 040179 3008 0402736E 3102 0500") << true << QString()
            << QStringList() << 0;
        QTest::newRow("attribute list not a SEQUENCE") << hex("0404636E3D78 3100") << true << QString() << QStringList() << 0;
        // The values are wrapped in 30, a SEQUENCE, instead of 31, a SET, and the difference alone
        // makes the entry null.
        QTest::newRow("attribute values not a SET") << hex("0400 3008 3006 0402636E 3000") << true << QString()
                                                    << QStringList() << 0;
    }

    void searchEntries()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, isNull);
        QFETCH(QString, dn);
        QFETCH(QStringList, names);
        QFETCH(int, valueCount);
        // The length is written as a single octet, which works for bodies below 128 octets; a
        // longer row would need the long form here.
        const QByteArray content = hex("020103") + char(0x64) + char(body.size()) + body;
        const auto message = LDAPMessage::createFromByteArray(content);
        const auto* entryMessage = dynamic_cast<const LDAPMessageSearchResultEntry*>(message.get());
        QVERIFY(entryMessage);
        // Even a malformed entry arrives as an entry message, so the checks below go on and find
        // its fields empty.
        QCOMPARE(entryMessage->isNull(), isNull);
        const LdapSearchResultEntry& entry = entryMessage->entry();
        QCOMPARE(entry.isNull, isNull);
        QCOMPARE(entry.objectName, dn);
        QStringList seen;
        int values = 0;
        for (const LdapAttribute& attribute : entry.attributes) {
            seen.append(attribute.name);
            values += int(attribute.values.size());
        }
        QCOMPARE(seen, names);
        QCOMPARE(values, valueCount);
    }

    void attributeRoundTrip()
    {
        // FF isn't valid UTF-8 and the second value is empty: values have to pass as octets,
        // without being turned into text on the way.
        const LdapAttribute attribute(QStringLiteral("mail"), {"a@b", "", "\xFF\x00"});
        const LdapAttribute back = LDAPUtils::asn1ArgsToLdapAttribute(parsed(LDAPUtils::ldapAttributeToAsn1Args(attribute).toByteArray()));
        QVERIFY(!back.isNull);
        QCOMPARE(back.name, attribute.name);
        QCOMPARE(back.values, attribute.values);
    }

    void buffer_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<QList<QByteArray>>("contents");
        QTest::addColumn<QByteArray>("rest");
        QTest::addColumn<bool>("malformed");
        const QByteArray unbind = hex("30050201054200");
        const QByteArray bind = hex("300C020101 6107 0A0100 0400 0400");
        // Both messages use a one-octet length, so the header to strip is two octets: 30 and the
        // length.
        const QByteArray unbindContent = unbind.mid(2);
        const QByteArray bindContent = bind.mid(2);
        QTest::newRow("empty") << QByteArray() << QList<QByteArray>() << QByteArray() << false;
        // Junk without a 30 in it is kept for a while and then thrown away; the limit lies between
        // the 1000 octets of the next row and these 2000, so it can't grow without end.
        QTest::newRow("2000 junk octets are cleared") << QByteArray(2000, 'j') << QList<QByteArray>() << QByteArray() << false;
        QTest::newRow("1000 junk octets stay") << QByteArray(1000, 'j') << QList<QByteArray>() << QByteArray(1000, 'j') << false;
        QTest::newRow("junk before a message") << QByteArray("junk") + unbind << QList<QByteArray>{unbindContent}
                                               << QByteArray() << false;
        QTest::newRow("two messages, one per call") << unbind + bind << QList<QByteArray>{unbindContent, bindContent}
                                                    << QByteArray() << false;
        // The second message stops after 4 of its 7 octets. It has to stay in the buffer
        // untouched, for the next read to complete.
        QTest::newRow("one and a half") << bind + unbind.left(4) << QList<QByteArray>{bindContent} << unbind.left(4) << false;
        QTest::newRow("header only") << hex("3082") << QList<QByteArray>() << hex("3082") << false;
        // 84 announces four length octets and two are there, so the length isn't known yet. That
        // is a reason to wait, not an error.
        QTest::newRow("84 with two octets waits") << hex("30840000") << QList<QByteArray>() << hex("30840000") << false;
        QTest::newRow("content incomplete") << hex("300C0201") << QList<QByteArray>() << hex("300C0201") << false;
        // The content FFFF isn't BER, but the length 02 is enough to cut it out, so the message
        // behind it is still found.
        QTest::newRow("broken content is still cut") << hex("3002FFFF") + unbind << QList<QByteArray>{hex("FFFF"), unbindContent}
                                                     << QByteArray() << false;
        QTest::newRow("indefinite length") << hex("30800201") << QList<QByteArray>() << hex("30800201") << true;
        // Refused on the length octet alone, though BER allows it: 82 and 84 are accepted, 83 and
        // 85 are not.
        QTest::newRow("three length octets") << hex("3083") << QList<QByteArray>() << hex("3083") << true;
        QTest::newRow("five length octets") << hex("30850000000001") << QList<QByteArray>() << hex("30850000000001") << true;
        // 04000001 is 67108865, one octet over 64 MiB. It is refused from the header, before any
        // content has been collected.
        QTest::newRow("over 64 MiB") << hex("308404000001") << QList<QByteArray>() << hex("308404000001") << true;
        QTest::newRow("good message before a bad header") << unbind + hex("3080") << QList<QByteArray>{unbindContent}
                                                          << hex("3080") << true;
    }

    void buffer()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(QList<QByteArray>, contents);
        QFETCH(QByteArray, rest);
        QFETCH(bool, malformed);
        for (const QByteArray& content : contents) {
            // Starts from a value the call must not leave, so a call that forgot to set it would
            // be noticed; the last call below starts from Message for the same reason.
            LDAPMessageEnvelope::Cut cut = LDAPMessageEnvelope::Cut::NeedMore;
            const LDAPMessageEnvelope envelope = LDAPMessageEnvelope::takeFromBuffer(buffer, &cut);
            QCOMPARE(cut, LDAPMessageEnvelope::Cut::Message);
            QVERIFY(!envelope.isNull());
            QCOMPARE(envelope.content().toHex(' '), content.toHex(' '));
        }
        LDAPMessageEnvelope::Cut cut = LDAPMessageEnvelope::Cut::Message;
        // Once the expected messages are out, one more call returns a null envelope, and the cut
        // tells whether to wait or to give up. The rest stays in the buffer in both cases.
        QVERIFY(LDAPMessageEnvelope::takeFromBuffer(buffer, &cut).isNull());
        QCOMPARE(cut, malformed ? LDAPMessageEnvelope::Cut::Malformed : LDAPMessageEnvelope::Cut::NeedMore);
        QCOMPARE(buffer.toHex(' '), rest.toHex(' '));
    }

    void manyMessagesInRandomChunks()
    {
        QByteArray stream;
        QList<QByteArray> sent;
        for (int id = 1; id <= 10000; ++id) {
            // The value has 0 to 299 octets, so the messages cover one-octet lengths up to 127 as
            // well as the longer length forms, and the ids pass from one octet to two.
            const LDAPMessageAddRequest request(id, QStringLiteral("cn=user%1,dc=ex").arg(id),
                                                {LdapAttribute(QStringLiteral("description"), {QByteArray(id % 300, 'd')})});
            // The message without its envelope, which is exactly what content() has to return
            // after the cut.
            sent.append(request.toByteArray());
            stream += envelopeOf(request);
        }
        // The fixed seed makes the pieces the same in every run, so a failure can be repeated.
        QRandomGenerator random(20261217);
        QByteArray buffer;
        QList<QByteArray> received;
        qsizetype position = 0;
        while (position < stream.size()) {
            // 1 to 1499 octets, since the upper bound is excluded; a piece can end inside a header
            // or hold several messages. The last one is shortened to what is left.
            const qsizetype chunk = qMin<qsizetype>(random.bounded(1, 1500), stream.size() - position);
            buffer += stream.mid(position, chunk);
            position += chunk;
            // One call takes out at most one message, so the buffer is emptied of complete ones
            // before the next piece is added.
            for (;;) {
                LDAPMessageEnvelope::Cut cut;
                const LDAPMessageEnvelope envelope = LDAPMessageEnvelope::takeFromBuffer(buffer, &cut);
                QVERIFY(cut != LDAPMessageEnvelope::Cut::Malformed);
                // Null without Malformed means that the rest is an unfinished message, or nothing,
                // so more octets are needed.
                if (envelope.isNull())
                    break;
                received.append(envelope.content());
            }
        }
        // The counts are compared first because they make a readable failure; the lists are then
        // compared as a whole, which checks order and content.
        QCOMPARE(received.size(), sent.size());
        QVERIFY(received == sent);
        QVERIFY(buffer.isEmpty());
    }
};

KORVEL_APPLESS_TEST_CLASS(tst_LdapCodec)
#include "tst_ldapcodec.moc"
