#pragma once

// One JSON API reply: status, body object and error text; written into an HttpResponse as the
// indented JSON of the body plus "httpStatusCode" (and "errorText" when there is one). A
// copyable value, registered as a meta type for the tasks' signals. Main thread.

#include <http_server_core/HttpResponseStatusCode.h>

#include <QJsonObject>
#include <QByteArray>
#include <QByteArrayView>
#include <QMetaType>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class HttpResponse;
struct QJsonParseError;

namespace http_request_processor_impl
{

class JsonResponse
{
public:
    JsonResponse() : JsonResponse(QJsonObject()) {}
    JsonResponse(HttpResponseStatusCode status, const QString& errorText) : m_status(status), m_errorText(errorText) {}
    explicit JsonResponse(const QJsonObject& body) : m_status(200), m_body(body) {}

    static JsonResponse ok() { return JsonResponse(QJsonObject()); }
    static JsonResponse badRequest(const QString& errorText) { return JsonResponse(400, errorText); }
    static JsonResponse internalServerError(const QString& errorText) { return JsonResponse(500, errorText); }
    static JsonResponse fromJsonParseError(const QJsonParseError& error);

    bool isOk() const { return m_status.value() == 200; }
    HttpResponseStatusCode status() const { return m_status; }
    const QJsonObject& body() const { return m_body; }
    const QString& errorText() const { return m_errorText; }

    // Hands a text's UTF-8 bytes in order, a piece at a time, to `piece`, which answers false to
    // stop; may be asked more than once, and hands the same bytes each time.
    using TextPieces = std::function<void(const std::function<bool(QByteArrayView)>& piece)>;

    // One element of a late array: its object, and one text member of it (`textKey`, unless
    // empty) kept out of the object as UTF-8 bytes, escaped straight into the answer's text: a
    // large text is then never copied into the object, nor into a JSON text of its own. Given as
    // pieces, the text is never held whole either, unless it is no valid UTF-8.
    struct LateElement
    {
        LateElement(QJsonObject object = {}, QString textKey = {}, QByteArray utf8Text = {})
            : object(std::move(object)), textKey(std::move(textKey)), utf8Text(std::move(utf8Text))
        {
        }
        LateElement(QJsonObject object, QString textKey, TextPieces textPieces)
            : object(std::move(object)), textKey(std::move(textKey)), textPieces(std::move(textPieces))
        {
        }

        QJsonObject object;
        QString textKey;
        QByteArray utf8Text;
        // When set, the text instead of utf8Text.
        TextPieces textPieces;
    };

    // The body's member `key` is an array of up to `count` objects that `element` makes one at a
    // time as the text is written, so that a large answer is never held as objects and as text at
    // once; `sizeHint` is the text's likely size. Replaces a member of that name. `element` may
    // let go of what it makes an element from: each is asked for once, in order, when the reply
    // is sent; one it answers nullopt for is left out.
    void setLateArray(const QString& key, qsizetype count,
                      std::function<std::optional<LateElement>(qsizetype)> element, qint64 sizeHint);

    // The body with "httpStatusCode" and "errorText" added.
    QJsonObject toJsonObject() const;
    // Status, UTF-8 indented JSON, then responseReady.
    void sendTo(HttpResponse* response) const;

private:
    struct LateArray
    {
        QString key;
        qsizetype count = 0;
        std::function<std::optional<LateElement>(qsizetype)> element;
        qint64 sizeHint = 0;
    };

    // The body with "httpStatusCode" and "errorText", without the late array.
    QJsonObject bodyWithStatus() const;
    QByteArray toJson() const;

    HttpResponseStatusCode m_status;
    QJsonObject m_body;
    QString m_errorText;
    std::shared_ptr<const LateArray> m_lateArray;
};

} // namespace http_request_processor_impl

Q_DECLARE_METATYPE(http_request_processor_impl::JsonResponse)
