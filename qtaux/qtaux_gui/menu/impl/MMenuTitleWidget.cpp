/*
 * Puts one elided label into a horizontal layout that centres it, so the title stays in the middle
 * of a wide row.
 */
#include <qtaux_gui/menu/impl/MMenuTitleWidget.h>

#include <qtaux_gui/widgets/MLabel.h>

#include <QHBoxLayout>

namespace mmenu_impl
{
MMenuTitleWidget::MMenuTitleWidget(const QString& text, QWidget* parent) : QWidget(parent), m_label(new MLabel(text, this))
{
    m_label->setElided(true);
    m_label->setContrastLevel(1);
    auto* l = new QHBoxLayout(this);
    l->addWidget(m_label, 0, Qt::AlignCenter);
}
}
