#pragma once
// A rounded section of an MMenu: rows stacked without spacing, a hairline between them and
// separator rows filled. GUI thread.
#include <qtaux_gui/overlay/PopupBoxSection.h>

namespace mmenu_impl
{
class MMenuSection : public PopupBoxSection
{
    Q_OBJECT
public:
    explicit MMenuSection(QWidget* parent);

    void addWidget(QWidget* widget);
    QColor separatorColor() const;

protected:
    void paintEvent(QPaintEvent* e) override;
};
}
