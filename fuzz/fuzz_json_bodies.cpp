// Outside bytes as the JSON bodies of the API's routes. The first byte picks the route: 0, the
// login body; 1, a posted message's body; 2, the JSON part of a share-files form. The rest is the
// body. No server stands behind the handlers, so a posted message that parses is refused as one
// for a room that does not exist. Aborts when the outcome breaks the routes' rules: a body that is
// no JSON object, or whose member is not a text, is refused with 400 and a reason; one that is
// makes exactly the request its members say (or, for a message, reaches the room check).
#include <http_request_processor/impl/SessionJsonRequestHandlers.h>
#include <http_request_processor/impl/ShareFilesJsonRequestHandler.h>
#include <http_request_processor/impl/TextMessageJsonRequestHandlers.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <http_server_core/HttpRequest.h>
#include <http_server_core/HttpRequestContext.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <memory>

using namespace http_request_processor_impl;

namespace
{
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Only what the JSON says: whether it is an object and which members are texts.
struct Expected
{
    bool isObject = false;
    QJsonObject object;

    explicit Expected(const QByteArray& body)
    {
        const QJsonDocument document = QJsonDocument::fromJson(body);
        isObject = document.isObject();
        object = document.object();
    }

    bool textOrMissing(const QString& name) const
    {
        const QJsonValue value = object.value(name);
        return value.isUndefined() || value.isString();
    }
};

template <typename Handler>
class Opened : public Handler
{
public:
    using Handler::createRequest;
};

template <typename Handler>
std::unique_ptr<client_server_protocol::Request> requestOf(const QString& path, const QByteArray& body,
                                                           JsonResponse* refusal)
{
    auto* context = new HttpRequestContext(
        nullptr, HttpRequest::create(nullptr, HttpRequestMethod::Post, path, HttpHeaders(), body, {}));
    std::unique_ptr<HttpRequestContext> owner(context);
    Opened<Handler> handler;
    handler.init(1, QByteArray(32, '\x5e'), context, nullptr);
    std::unique_ptr<client_server_protocol::Request> request(handler.createRequest());
    *refusal = handler.requestRefusal();
    return request;
}

void refusedAsMalformed(const JsonResponse& refusal)
{
    require(refusal.status().value() == 400 && !refusal.errorText().isEmpty());
}

void login(const QByteArray& body)
{
    const Expected expected(body);
    JsonResponse refusal;
    const auto request = requestOf<PostLoginJsonRequestHandler>(QStringLiteral("/api/v1/login"), body, &refusal);
    const bool wellFormed = expected.isObject && expected.textOrMissing(QStringLiteral("userName"))
                            && expected.textOrMissing(QStringLiteral("password"));
    require(bool(request) == wellFormed);
    if (!request) {
        refusedAsMalformed(refusal);
        return;
    }
    const auto& login = static_cast<const client_server_protocol::LoginRequest&>(*request);
    require(login.userName() == expected.object.value(QStringLiteral("userName")).toString());
    require(login.password() == expected.object.value(QStringLiteral("password")).toString());
}

void postedMessage(const QByteArray& body)
{
    const Expected expected(body);
    JsonResponse refusal;
    const auto request =
        requestOf<PostTextMessageJsonRequestHandler>(QStringLiteral("/api/v1/rooms/7/messages"), body, &refusal);
    require(!request);
    // A message needs its content: missing, it is refused as malformed.
    if (expected.isObject && expected.object.value(QStringLiteral("content")).isString())
        require(refusal.status().value() == 404);
    else
        refusedAsMalformed(refusal);
}

void shareFilesPart(const QByteArray& bytes)
{
    HttpMultipartFormDataPart part;
    part.headers.addHeader(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    part.headers.addHeader(QStringLiteral("Content-Disposition"), QStringLiteral("form-data; name=\"message\""));
    auto data = std::make_shared<QBuffer>();
    data->setData(bytes);
    data->open(QIODevice::ReadWrite);
    part.data = data;
    HttpMultipartFormData form;
    form.boundary = QStringLiteral("b");
    form.parts.append(part);
    std::unique_ptr<HttpRequest> request(HttpRequest::create(nullptr, HttpRequestMethod::Post,
                                                             QStringLiteral("/api/v1/share-files"), HttpHeaders(), {},
                                                             form));
    JsonResponse result;
    const ShareFilesRequestBody body = ShareFilesRequestBody::fromHttpRequest(request.get(), &result);
    require(body.isNull != result.isOk());
    if (body.isNull) {
        refusedAsMalformed(result);
        return;
    }
    require(body.files.isEmpty());
    require(body.text == QJsonDocument::fromJson(bytes).object().value(QStringLiteral("content")).toString());
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0:
        login(body);
        break;
    case 1:
        postedMessage(body);
        break;
    default:
        shareFilesPart(body);
        break;
    }
    return 0;
}
