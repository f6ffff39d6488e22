// Outside bytes into the SMTP client's parsers. The first byte picks the target: even, the rest is
// an unsent-mail backup file; odd, it is what an SMTP server says, cut into reply lines by the line
// reader and fed at once to a session establisher and to a mail sender on a socket that never
// connects (their writes go nowhere). Bits of the first byte choose SMTPS, the unencrypted flag and
// up to three recipients. Aborts when a reply line breaks the reader's rules, when an accepted backup
// does not survive being written and read again, or when the establisher or the sender reports a
// final state more than once.
#include <email_kit/impl/MailBackup.h>
#include <email_kit/impl/SmtpLineReader.h>
#include <email_kit/impl/SmtpMailSender.h>
#include <email_kit/impl/SmtpSessionEstablisher.h>
#include <email_kit/impl/SmtpSocket.h>

#include <QBuffer>
#include <QCoreApplication>

#include <cstdlib>

using namespace email_kit_impl;

namespace
{
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

QCoreApplication* application()
{
    static int argc = 1;
    static char name[] = "fuzz_smtp";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = [] {
        qInstallMessageHandler(quiet);
        return new QCoreApplication(argc, argv);
    }();
    return app;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void fuzzBackup(const QByteArray& bytes)
{
    QList<PendingMail> mails;
    if (!parseMailBackup(bytes, &mails))
        return;
    QList<PendingMail> again;
    check(parseMailBackup(serializeMailBackup(mails), &again));
    check(again.size() == mails.size());
    for (qsizetype i = 0; i < mails.size(); ++i) {
        const MailMessage& a = mails[i].mailMessage();
        const MailMessage& b = again[i].mailMessage();
        check(a.sender().address() == b.sender().address() && a.subject() == b.subject() && a.body() == b.body()
              && a.recipients().size() == b.recipients().size() && a.attachments().size() == b.attachments().size()
              && a.bodyFormat() == b.bodyFormat());
    }
}

void fuzzSession(quint8 options, const QByteArray& bytes)
{
    const SmtpConnectionMode mode = options & 2 ? SmtpConnectionMode::Smtps : SmtpConnectionMode::Smtp;
    SmtpClientConfig config(mode, QStringLiteral("127.0.0.1"), 25, QStringLiteral("u"), QStringLiteral("p"),
                            (options & 4) != 0);
    QList<MailAddress> recipients;
    for (int i = 0; i <= (options >> 3) % 3; ++i)
        recipients.append(MailAddress(QStringLiteral("r%1@x").arg(i), QStringLiteral("R")));
    MailMessage mail(MailAddress(QStringLiteral("s@x"), QStringLiteral("S")), recipients, QStringLiteral("subject"),
                     QStringLiteral("body\r\n.line"), MailBodyFormat::PlainText);
    mail.addAttachment(MailAttachment("data", QStringLiteral("a.bin"), {}));

    SmtpSocket socket(config, nullptr);
    auto* establisher = new SmtpSessionEstablisher(&socket);
    int establisherResults = 0;
    QObject::connect(establisher, &SmtpSessionEstablisher::stateChanged, [&] {
        if (establisher->state() >= SmtpSessionEstablisher::SessionReady)
            ++establisherResults;
    });
    SmtpMailSender sender(&socket, PendingMail(mail, QStringLiteral("tag")), nullptr);
    int senderResults = 0;
    QObject::connect(&sender, &SmtpMailSender::stateChanged, [&] {
        if (sender.state() == SmtpMailSender::Sent || sender.state() == SmtpMailSender::Failed)
            ++senderResults;
    });

    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    SmtpLineReader reader(&device, nullptr);
    QObject::connect(&reader, &SmtpLineReader::ready, &socket, [&](const SmtpLine& line) {
        check(line.isValid && line.code >= 200 && line.code <= 599);
        check(line.isLast || !line.keyword.isEmpty());
        Q_EMIT socket.newSmtpLine(line);
    });
    Q_EMIT device.readyRead();

    check(establisherResults <= 1);
    check(senderResults <= 1);
    delete establisher;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    application();
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] & 1)
        fuzzSession(data[0], bytes);
    else
        fuzzBackup(bytes);
    return 0;
}
