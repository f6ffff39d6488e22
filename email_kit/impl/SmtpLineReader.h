#pragma once

// Parses outside bytes: cuts an SMTP server's byte stream into reply lines. Lines that are not
// reply lines (no three-digit code from 200 to 599, a bad separator, a "-" line without keyword)
// are dropped silently. A line longer than MaxLineLength with its CR LF (eight times the 512
// bytes the SMTP standard allows), ended or not, is a protocol fault: reported once by
// lineTooLong, and whatever follows is discarded, so what waits for a line end stays bounded.
// Lives on its device's thread, as the device's child.

#include <email_kit/impl/SmtpLine.h>

#include <QByteArray>
#include <QObject>

class QIODevice;

namespace email_kit_impl
{
class SmtpLineReader : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 MaxLineLength = 4096;

    SmtpLineReader(QIODevice* device, QObject* parent);

    // The line without its last two bytes (its CR LF); false for a line that is dropped.
    static bool parseLine(const QByteArray& lineWithEnd, SmtpLine* out);

Q_SIGNALS:
    void ready(const email_kit_impl::SmtpLine& line);
    void lineTooLong();

private Q_SLOTS:
    void onDeviceReadyRead();

private:
    QIODevice* m_device;
    bool m_isFaulty = false;
};
}
