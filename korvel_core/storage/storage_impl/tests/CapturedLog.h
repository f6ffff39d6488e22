#pragma once

// Records every log line of the current thread while it lives, instead of printing it, so a test
// can check which lines came and in which order. Main thread only; one at a time.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace storage_test
{
class CapturedLog
{
public:
    struct Line
    {
        QtMsgType type;
        QString text;
    };

    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    const QList<Line>& lines() const { return m_lines; }
    // The texts of the lines of one type, in order.
    QStringList texts(QtMsgType type) const;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

    QList<Line> m_lines;
    QtMessageHandler m_previous;
};
}
