#pragma once
// A centred, elided title row of an MMenu. GUI thread.
#include <QWidget>

class MLabel;

namespace mmenu_impl
{
class MMenuTitleWidget : public QWidget
{
public:
    MMenuTitleWidget(const QString& text, QWidget* parent);

    MLabel* label() const { return m_label; }

private:
    MLabel* m_label;
};
}
