#pragma once

// Chains of protocol requests behind one route: create a text message in a room, then one
// attachment per shared file, each file stored before the next starts. A task runs its requests
// through its route handler (permission check and factory as for any route), reports one final
// JsonResponse with `finished` and deletes itself. A start result other than 200 is final: the
// task then emits nothing. Request handlers often answer inside their start, so `finished` may
// come before the `start` that began the chain has returned. A response that carries an error
// ends the chain with that error. Children of the route handler; main thread only, but for the
// storing of a file's bytes, which runs on the thread pool: the main thread serves on meanwhile
// and the next file starts in a later turn, so no chain grows the stack with its length.

#include "JsonResponse.h"
#include "TypedReply.h"

#include <client_server_protocol/src/AttachmentMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>

#include <QObject>
#include <QString>

#include <memory>

class QIODevice;

namespace http_request_processor_impl
{

class JsonRequestHandler;

// One uploaded file: name, the 20-byte SHA-1 the client declared (checked against the data) and
// the temporary file of its multipart part. `storedAt`, shared by every copy of the record, is
// the store's path of the first attachment that got these bytes (empty before): the attachments
// of further rooms link to it rather than copy again.
struct SharedFile
{
    bool isNull = true;
    QString fileName;
    QByteArray checksum;
    std::shared_ptr<QIODevice> file;
    std::shared_ptr<QString> storedAt = std::make_shared<QString>();
};

class JsonRequestHandlerTask : public QObject
{
    Q_OBJECT

public:
    explicit JsonRequestHandlerTask(JsonRequestHandler* routeHandler);

    virtual JsonResponse start() = 0;

Q_SIGNALS:
    void finished(const http_request_processor_impl::JsonResponse& result);

protected Q_SLOTS:
    virtual void onResponseCreated(client_server_protocol::Response* response);
    void finish(const http_request_processor_impl::JsonResponse& result);

protected:
    // OK when the request's handler has started; otherwise the refusal's reply.
    JsonResponse startRequest(const client_server_protocol::Request& request);
    // OK for a response without error; otherwise its error's reply.
    static JsonResponse errorOf(const client_server_protocol::Response& response);

    JsonRequestHandler* m_routeHandler;
};

// A task whose request is answered by a response of class `Reply`: `onReply` gets one without an
// error; an error ends the task with its reply, a response of another type with a server fault.
template <typename Reply>
class JsonReplyTask : public JsonRequestHandlerTask
{
public:
    using JsonRequestHandlerTask::JsonRequestHandlerTask;

protected:
    virtual void onReply(const Reply& response) = 0;

    void onResponseCreated(client_server_protocol::Response* response) override
    {
        std::unique_ptr<client_server_protocol::Response> owned(response);
        const Reply* reply = responseAs<Reply>(response);
        if (!reply) {
            finish(JsonResponse::internalServerError(
                client_server_protocol::NetworkMessageType(Reply::kMessageType).name() + QStringLiteral(" is null")));
            return;
        }
        const JsonResponse error = errorOf(*reply);
        if (error.isOk())
            onReply(*reply);
        else
            finish(error);
    }
};

class CreateTextMessageTask : public JsonReplyTask<client_server_protocol::CreateTextMessageResponse>
{
    Q_OBJECT

public:
    CreateTextMessageTask(qint64 roomId, const QString& text, const QList<SharedFile>& files,
                          JsonRequestHandler* routeHandler);
    JsonResponse start() override;

protected:
    void onReply(const client_server_protocol::CreateTextMessageResponse& created) override;

private:
    qint64 m_roomId;
    QString m_text;
    QList<SharedFile> m_files;
};

class AddAttachmentsTask : public JsonRequestHandlerTask
{
    Q_OBJECT

public:
    AddAttachmentsTask(qint64 roomId, qint64 textMessageId, const QList<SharedFile>& files,
                       JsonRequestHandler* routeHandler);
    JsonResponse start() override;

private:
    JsonResponse startFile();
    void onAttachmentTaskFinished(const JsonResponse& result);

    qint64 m_roomId;
    qint64 m_textMessageId;
    QList<SharedFile> m_files;
    qint32 m_index = 0;
};

class AddAttachmentTask : public JsonReplyTask<client_server_protocol::CreateAttachmentResponse>
{
    Q_OBJECT

public:
    AddAttachmentTask(qint64 roomId, qint64 textMessageId, const SharedFile& file, JsonRequestHandler* routeHandler);
    JsonResponse start() override;

protected:
    // Nothing is stored for an attachment that was not created.
    void onReply(const client_server_protocol::CreateAttachmentResponse& created) override;

private:
    void onFileStored(bool isStored, const QString& path);

    qint64 m_roomId;
    qint64 m_textMessageId;
    SharedFile m_file;
};

} // namespace http_request_processor_impl
