#pragma once

// A frameless, resizable scroll area with thin overlay scroll bars that sizes itself from its
// content and takes its content's window title. GUI thread.

#include <QMetaObject>
#include <QScrollArea>

class MScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit MScrollArea(QWidget* content, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int w) const override;
    bool hasHeightForWidth() const override;

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void installContent(QWidget* content);

    QMetaObject::Connection m_titleConnection;
};
