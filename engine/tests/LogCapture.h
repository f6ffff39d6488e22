#pragma once

// Records every message logged while it lives and passes each on to the handler it replaced, so
// QTest::ignoreMessage keeps working. Tests use it to prove that a call logs nothing, or exactly
// the lines it should. One at a time, on the test's thread.

#include <QList>
#include <QString>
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

    const QList<Line>& lines() const;
    QStringList texts() const;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);
    QtMessageHandler m_previous;
};
