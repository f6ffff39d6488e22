// The one mapping from what request processing reports to the JSON API's status and errorText:
// refusals of the gate and errors carried by responses. Pure conversions, no server.

#include <test_support/TestMain.h>

#include <http_request_processor/impl/RequestOutcomeReply.h>

#include <client_server_protocol/src/ResponseError.h>

#include <QTest>

using namespace http_request_processor_impl;
using client_server_protocol::ResponseError;
using client_server_protocol::ResponseErrorCode;

// Checks, row by row, which HTTP status and errorText come out of replyToRefusal() for an
// admission verdict and out of replyToResponseError() for an error code with its text. Qt Test
// runs each _data() slot first and then calls the slot of the same name once per row, which
// fetches the columns by name, builds the input and compares both parts of the reply. The rows
// share no state, so they can be run singly or in any order.
class tst_OutcomeReplies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusals_data()
    {
        // Enums travel as int, a type Qt's meta-type system already knows. The types and names
        // here must match the QFETCH lines in refusals(), or the fetch fails at run time.
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("admitted") << int(RequestAdmission::Admitted) << QString() << 200 << QString();
        // With no reason the sentence ends in a full stop; with one, as in the next row, a colon
        // and the reason follow instead.
        QTest::newRow("denied without a reason") << int(RequestAdmission::Denied) << QString() << 403
                                                 << QStringLiteral("Permission denied.");
        QTest::newRow("denied outside the room")
            << int(RequestAdmission::Denied) << QStringLiteral("UserToRoomRelation not found by userId=3 and roomId=10.")
            << 403 << QStringLiteral("Permission denied: UserToRoomRelation not found by userId=3 and roomId=10.");
        // The reason is passed on unchanged here, without the "Permission denied" prefix that a
        // Denied verdict adds.
        QTest::newRow("missing attachment") << int(RequestAdmission::NotFound)
                                            << QStringLiteral("Attachment not found by attachmentId=96.") << 404
                                            << QStringLiteral("Attachment not found by attachmentId=96.");
        QTest::newRow("no handler") << int(RequestAdmission::Unhandled) << QString() << 500
                                    << QStringLiteral("Internal server error");
    }

    void refusals()
    {
        QFETCH(int, verdict);
        QFETCH(QString, reason);
        QFETCH(int, status);
        QFETCH(QString, errorText);
        // The permission is granted only in the Admitted row, so verdict and permission never
        // contradict each other.
        const RequestAdmission admission{RequestAdmission::Verdict(verdict), nullptr,
                                         Permission(verdict == RequestAdmission::Admitted, reason)};
        const JsonResponse reply = replyToRefusal(admission);
        QCOMPARE(reply.status().value(), status);
        QCOMPARE(reply.errorText(), errorText);
    }

    void responseErrors_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorText");
        const int common = ResponseErrorCode::CommonError;
        QTest::newRow("no error") << int(ResponseErrorCode::NoError) << QString() << 200 << QString();
        QTest::newRow("common") << common << QStringLiteral("Cannot create text message") << 400
                                << QStringLiteral("Cannot create text message");
        QTest::newRow("client") << int(ResponseErrorCode::ClientError) << QStringLiteral("Unknown PresenceStatus") << 400
                                << QStringLiteral("Unknown PresenceStatus");
        // The code is the same CommonError as in the "common" row, so the text alone turns 400
        // into 404. An id of -1 still counts as a missing record.
        for (const QString& missing : {QStringLiteral("Room not found by roomId=98."),
                                       QStringLiteral("TextMessage not found by textMessageId=-1."),
                                       QStringLiteral("Attachment not found by attachmentId=5."),
                                       QStringLiteral("User not found by userId=99.")})
            QTest::newRow(qPrintable(missing)) << common << missing << 404 << missing;
        // Only the engine's own forms count as missing records.
        for (const QString& other : {QStringLiteral("Room not found by roomId=98"),
                                     QStringLiteral("Attachment not found by attachmentId."),
                                     QStringLiteral("UserToRoomRelation not found by userId=3 and roomId=10."),
                                     QStringLiteral("xRoom not found by roomId=98.")})
            QTest::newRow(qPrintable(other)) << common << other << 400 << other;
        QTest::newRow("exists already") << common << QStringLiteral("TextMessage already exists with textMessageId=7.")
                                        << 409 << QStringLiteral("TextMessage already exists with textMessageId=7.");
        // The client gets a fixed text, so the disk path stays out of the reply; responseErrors()
        // expects it in the log instead.
        QTest::newRow("server") << int(ResponseErrorCode::ServerError) << QStringLiteral("disk /var/lib full") << 500
                                << QStringLiteral("Internal server error");
    }

    void responseErrors()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(int, status);
        QFETCH(QString, errorText);
        // Qt Test fails a test whose ignored message never arrives, so this both proves that the
        // details are logged and must be limited to the ServerError row. It has to precede the
        // conversion that logs, and the text must match exactly.
        if (code == ResponseErrorCode::ServerError)
            QTest::ignoreMessage(QtCriticalMsg, "Request processing failed: ResponseError[m_errorCode.name()=ServerError, "
                                                "m_errorText=disk /var/lib full]");
        const JsonResponse reply =
            replyToResponseError(ResponseError(ResponseErrorCode::fromInt(code), text));
        QCOMPARE(reply.status().value(), status);
        QCOMPARE(reply.errorText(), errorText);
    }
};

KORVEL_TEST_CLASS(tst_OutcomeReplies)
#include "tst_outcomereplies.moc"
