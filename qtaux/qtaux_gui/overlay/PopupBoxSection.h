#pragma once
// A rounded panel inside a popup box, in the popup background colour with a hairline border.
// GUI thread.
#include <QWidget>

class PopupBoxSection : public QWidget
{
public:
    explicit PopupBoxSection(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;
};
