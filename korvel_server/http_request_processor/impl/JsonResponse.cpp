#include "JsonResponse.h"

#include <http_server_core/HttpResponse.h>

#include <QIODevice>

#include <QJsonDocument>
#include <QJsonParseError>

namespace http_request_processor_impl
{

JsonResponse JsonResponse::fromJsonParseError(const QJsonParseError& error)
{
    return badRequest(QStringLiteral("JSON Parse Error: ") + error.errorString());
}

QJsonObject JsonResponse::toJsonObject() const
{
    QJsonObject object = m_body;
    object.insert(QStringLiteral("httpStatusCode"), m_status.value());
    if (!m_errorText.isEmpty())
        object.insert(QStringLiteral("errorText"), m_errorText);
    return object;
}

void JsonResponse::sendTo(HttpResponse* response) const
{
    response->setStatusCode(m_status);
    // QJsonObject keeps its keys sorted, so the text has them in order.
    response->send(QJsonDocument(toJsonObject()).toJson(QJsonDocument::Indented));
}

} // namespace http_request_processor_impl
