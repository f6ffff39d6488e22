#pragma once

// Records every message logged while it lives, from any thread, and passes each on to the handler
// it replaced, so QTest::ignoreMessage keeps working. Tests use it to prove that a call logs
// nothing, or exactly the lines it should, also lines whose contents (a bound port, a count) are
// known only after the fact. One at a time.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class LogCapture
{
public:
    struct Line
    {
        QtMsgType type;
        QString category;
        QString text;
    };

    LogCapture();
    ~LogCapture();
    Q_DISABLE_COPY_MOVE(LogCapture)

    // Every line so far, in order.
    QList<Line> lines() const;
    // The texts of every line, in order.
    QStringList texts() const;
    // The texts of the lines of one type, in order.
    QStringList texts(QtMsgType type) const;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

    QList<Line> m_lines;
    QtMessageHandler m_previous = nullptr;
};
