#include "JsonResponse.h"

#include <http_server_core/HttpResponse.h>

#include <QIODevice>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace http_request_processor_impl
{

JsonResponse JsonResponse::fromJsonParseError(const QJsonParseError& error)
{
    return badRequest(QStringLiteral("JSON Parse Error: ") + error.errorString());
}

void JsonResponse::setLateArray(const QString& key, qsizetype count, std::function<QJsonObject(qsizetype)> element,
                                qint64 sizeHint)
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
        for (qsizetype i = 0; i < m_lateArray->count; ++i)
            array.append(m_lateArray->element(i));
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
    static const QByteArray indent(8, ' ');
    QByteArray text;
    text.reserve(frame.size() + m_lateArray->sizeHint);
    text.append(frame.first(at)).append(opening);
    for (qsizetype i = 0; i < m_lateArray->count; ++i) {
        const QByteArray element = QJsonDocument(m_lateArray->element(i)).toJson(QJsonDocument::Indented);
        for (qsizetype from = 0; from < element.size();) {
            qsizetype end = element.indexOf('\n', from);
            end = end < 0 ? element.size() : end;
            if (end > from)
                text.append(indent).append(element.constData() + from, end - from);
            if (end + 1 < element.size())
                text.append('\n');
            from = end + 1;
        }
        text.append(i + 1 < m_lateArray->count ? ",\n" : "\n");
    }
    text.append(emptyArray.last(5)).append(frame.sliced(at + emptyArray.size()));
    return text;
}

void JsonResponse::sendTo(HttpResponse* response) const
{
    response->setStatusCode(m_status);
    // QJsonObject keeps its keys sorted, so the text has them in order.
    response->send(toJson());
}

} // namespace http_request_processor_impl
