#include "JsonResponse.h"

#include "RequestOutcomeReply.h"

#include <http_server_core/HttpResponse.h>
#include <storage/StorageException.h>

#include <QIODevice>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QDebug>

#include <utility>

namespace http_request_processor_impl
{

JsonResponse JsonResponse::fromJsonParseError(const QJsonParseError& error)
{
    return badRequest(QStringLiteral("JSON Parse Error: ") + error.errorString());
}

namespace
{
// Valid UTF-8 in a JSON string as QJsonDocument writes it: the control characters, '"' and '\\'
// escaped, everything else as it is.
void appendEscapedUtf8(QByteArray* text, QByteArrayView utf8)
{
    static const char hex[] = "0123456789abcdef";
    qsizetype from = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const uchar c = uchar(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        text->append(utf8.sliced(from, i - from));
        from = i + 1;
        switch (c) {
        case '"': text->append("\\\""); break;
        case '\\': text->append("\\\\"); break;
        case '\b': text->append("\\b"); break;
        case '\f': text->append("\\f"); break;
        case '\n': text->append("\\n"); break;
        case '\r': text->append("\\r"); break;
        case '\t': text->append("\\t"); break;
        default: {
            const char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]};
            text->append(escape, sizeof escape);
        }
        }
    }
    text->append(utf8.sliced(from));
}

// The JSON string of the text QString::fromUtf8 makes of the bytes.
void appendEscaped(QByteArray* text, QByteArrayView utf8)
{
    if (!utf8.isValidUtf8()) {
        appendEscapedUtf8(text, QString::fromUtf8(utf8).toUtf8());
        return;
    }
    // fromUtf8 drops a byte order mark that opens the text.
    appendEscapedUtf8(text, utf8.startsWith("\xef\xbb\xbf") ? utf8.sliced(3) : utf8);
}

// The bytes of a UTF-8 sequence that starts with `lead`; 1 for a byte that starts none, which
// then fails the check of validity on its own.
qsizetype sequenceLength(uchar lead)
{
    if (lead < 0xc0)
        return 1;
    return lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : lead < 0xf8 ? 4 : 1;
}

// How much of `piece` ends with whole sequences: a sequence that the next piece completes is
// left for it.
qsizetype wholeSequencesLength(QByteArrayView piece)
{
    for (qsizetype back = 1; back <= qMin<qsizetype>(3, piece.size()); ++back) {
        const uchar c = uchar(piece[piece.size() - back]);
        if ((c & 0xc0) == 0x80)
            continue;
        return sequenceLength(c) > back ? piece.size() - back : piece.size();
    }
    return piece.size();
}

// A text handed in pieces, escaped as appendEscaped escapes it whole as long as it is valid
// UTF-8: pieces cut inside a sequence are joined across the cut, and a byte order mark that
// opens the text is dropped. Once the bytes so far are not valid UTF-8, add (and finish) answer
// false, and what was written of the text is to be written again from the whole text.
class PieceEscaper
{
public:
    explicit PieceEscaper(QByteArray* text) : m_text(text) {}

    bool add(QByteArrayView piece)
    {
        if (m_isOpening) {
            // Three bytes decide whether a byte order mark opens it.
            m_carry.append(piece);
            if (m_carry.size() < 3)
                return true;
            m_isOpening = false;
            const QByteArray opening = std::exchange(m_carry, QByteArray());
            return write(opening.startsWith("\xef\xbb\xbf") ? QByteArrayView(opening).sliced(3) : QByteArrayView(opening));
        }
        return write(piece);
    }

    bool finish()
    {
        if (m_isOpening) {
            m_isOpening = false;
            const QByteArray opening = std::exchange(m_carry, QByteArray());
            if (!write(opening))
                return false;
        }
        return m_carry.isEmpty();
    }

private:
    bool write(QByteArrayView piece)
    {
        if (!m_carry.isEmpty()) {
            const qsizetype missing = sequenceLength(uchar(m_carry[0])) - m_carry.size();
            const qsizetype taken = qMin(missing, piece.size());
            m_carry.append(piece.first(taken));
            piece = piece.sliced(taken);
            if (taken < missing)
                return true;
            if (!QByteArrayView(m_carry).isValidUtf8())
                return false;
            appendEscapedUtf8(m_text, m_carry);
            m_carry.clear();
        }
        const QByteArrayView whole = piece.first(wholeSequencesLength(piece));
        if (!whole.isValidUtf8())
            return false;
        appendEscapedUtf8(m_text, whole);
        m_carry = piece.sliced(whole.size()).toByteArray();
        return true;
    }

    QByteArray* m_text;
    QByteArray m_carry;
    bool m_isOpening = true;
};

// The element's text whole, as UTF-8 bytes.
QByteArray wholeText(const JsonResponse::LateElement& element)
{
    if (!element.textPieces)
        return element.utf8Text;
    QByteArray text;
    element.textPieces([&](QByteArrayView piece) {
        text.append(piece);
        return true;
    });
    return text;
}

// The element's text as a JSON string's content at the end of `text`: piece by piece when it has
// pieces, all valid UTF-8, else from the whole text.
void appendElementText(QByteArray* text, const JsonResponse::LateElement& element)
{
    if (element.textPieces) {
        const qsizetype start = text->size();
        PieceEscaper escaper(text);
        bool isValid = true;
        element.textPieces([&](QByteArrayView piece) { return isValid = escaper.add(piece); });
        if (isValid && escaper.finish())
            return;
        text->truncate(start);
    }
    appendEscaped(text, wholeText(element));
}

// A JSON document's text without the newline that ends it.
QByteArrayView withoutLastNewline(QByteArrayView json)
{
    return json.endsWith('\n') ? json.chopped(1) : json;
}

// `part` of an element's indented text, each line that starts in it indented by `indent` more;
// `atLineStart` says whether the part begins a line.
void appendIndented(QByteArray* text, QByteArrayView part, bool atLineStart)
{
    static const QByteArray indent(8, ' ');
    for (qsizetype from = 0; from < part.size();) {
        qsizetype end = part.indexOf('\n', from);
        end = end < 0 ? part.size() : end;
        if (end > from && (from > 0 || atLineStart))
            text->append(indent);
        text->append(part.sliced(from, end - from));
        if (end < part.size())
            text->append('\n');
        from = end + 1;
    }
}
}

void JsonResponse::setLateArray(const QString& key, qsizetype count,
                                std::function<std::optional<LateElement>(qsizetype)> element, qint64 sizeHint)
{
    m_body.remove(key);
    m_lateArray = std::make_shared<const LateArray>(LateArray{key, count, std::move(element), sizeHint});
}

QJsonObject JsonResponse::bodyWithStatus() const
{
    QJsonObject object = m_body;
    object.insert(QStringLiteral("httpStatusCode"), m_status.value());
    if (!m_errorText.isEmpty())
        object.insert(QStringLiteral("errorText"), m_errorText);
    return object;
}

QJsonObject JsonResponse::toJsonObject() const
{
    QJsonObject object = bodyWithStatus();
    if (m_lateArray) {
        QJsonArray array;
        for (qsizetype i = 0; i < m_lateArray->count; ++i) {
            std::optional<LateElement> element = m_lateArray->element(i);
            if (!element)
                continue;
            if (!element->textKey.isEmpty())
                element->object.insert(element->textKey, QString::fromUtf8(wholeText(*element)));
            array.append(element->object);
        }
        object.insert(m_lateArray->key, array);
    }
    return object;
}

QByteArray JsonResponse::toJson() const
{
    if (!m_lateArray || m_lateArray->count == 0)
        return QJsonDocument(toJsonObject()).toJson(QJsonDocument::Indented);
    // The text of the object with the array empty, and the elements written into it as the
    // indented writer would: each element's own text, its lines indented two levels more.
    QJsonObject object = bodyWithStatus();
    object.insert(m_lateArray->key, QJsonArray());
    const QByteArray frame = QJsonDocument(object).toJson(QJsonDocument::Indented);
    const QByteArray emptyArray = QJsonDocument(QJsonObject{{m_lateArray->key, QJsonArray()}}).toJson(QJsonDocument::Indented)
                                      .sliced(2).chopped(3);
    const qsizetype at = frame.indexOf(emptyArray);
    if (at < 0)
        return QJsonDocument(toJsonObject()).toJson(QJsonDocument::Indented);
    const QByteArray opening = emptyArray.chopped(5);
    QByteArray text;
    text.reserve(frame.size() + m_lateArray->sizeHint);
    text.append(frame.first(at)).append(opening);
    bool isFirst = true;
    // An element's empty text member as Qt writes it, up to its closing quote: the same for every
    // element of one text key.
    QString memberKey;
    QByteArray member;
    for (qsizetype i = 0; i < m_lateArray->count; ++i) {
        std::optional<LateElement> element = m_lateArray->element(i);
        if (!element)
            continue;
        if (!isFirst)
            text.append(",\n");
        isFirst = false;
        if (element->textKey.isEmpty()) {
            appendIndented(&text, withoutLastNewline(QJsonDocument(element->object).toJson(QJsonDocument::Indented)),
                           true);
            continue;
        }
        // The text member goes in empty, and its bytes are written between its quotes.
        element->object.insert(element->textKey, QString());
        if (member.isEmpty() || memberKey != element->textKey) {
            memberKey = element->textKey;
            member = QJsonDocument(QJsonObject{{memberKey, QString()}}).toJson(QJsonDocument::Indented).sliced(1).chopped(3);
        }
        const QByteArray whole = QJsonDocument(element->object).toJson(QJsonDocument::Indented);
        const QByteArrayView json = withoutLastNewline(whole);
        // Only a member of the element's own has its line start four spaces in.
        const qsizetype quote = json.indexOf(member) + member.size() - 1;
        appendIndented(&text, json.first(quote), true);
        appendElementText(&text, *element);
        element->utf8Text.clear();
        appendIndented(&text, json.sliced(quote), false);
    }
    if (!isFirst)
        text.append('\n');
    text.append(emptyArray.last(5)).append(frame.sliced(at + emptyArray.size()));
    return text;
}

void JsonResponse::sendTo(HttpResponse* response) const
{
    // QJsonObject keeps its keys sorted, so the text has them in order.
    QByteArray text;
    try {
        text = toJson();
    } catch (const StorageException& fault) {
        // A late array reads storage as it is written; a read that fails writes nothing of it,
        // and a read changes nothing to roll back.
        qCritical().noquote() << "The answer could not be made:" << fault.toString();
        serverFaultReply().sendTo(response);
        return;
    }
    response->setStatusCode(m_status);
    response->send(text);
}

} // namespace http_request_processor_impl
