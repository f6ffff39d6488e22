/*
 * Lays out title, undock button and close button in a row and forwards the button clicks as
 * signals, leaving the action to the receiver. The title follows the tool's window title, but
 * button visibility is decided once at construction, so the tool's options and identity have to be
 * final by then.
 */
#include <qtaux_gui/tools/ToolWidgetTitleBar.h>

#include <qtaux_gui/buttons/MButton.h>
#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/icons/Glyphs.h>
#include <qtaux_gui/misc/PaintUtil.h>
#include <qtaux_gui/palette/MPalette.h>
#include <qtaux_gui/tools/MButtonStyleTitleBar.h>
#include <qtaux_gui/tools/ToolWidget.h>
#include <qtaux_gui/widgets/MLabel.h>

#include <QHBoxLayout>
#include <QPainter>

ToolWidgetTitleBar::ToolWidgetTitleBar(QWidget* toolWidget, QWidget* parent)
    : QWidget(parent),
      m_titleLabel(new MLabel(toolWidget->windowTitle(), this)),
      m_undockButton(new MButton(Glyphs::windowUndock(), this)),
      m_closeButton(new MButton(this))
{
    m_titleLabel->setElided(true);
    connect(toolWidget, &QWidget::windowTitleChanged, m_titleLabel, &MLabel::setText);
    // The Ignored policy keeps a long title from widening the bar; together with the stretch of 1
    // in the layout, the label takes whatever width the buttons leave and elides the rest.
    m_titleLabel->setSizePolicy(QSizePolicy::Ignored, m_titleLabel->sizePolicy().verticalPolicy());
    m_undockButton->setButtonStyle(MButtonStyleTitleBar::instance());
    m_closeButton->setButtonStyle(MButtonStyleTitleBar::instance());
    // The widget need not be a ToolWidget. The cast then gives null, which shows the close button
    // and hides the undock button.
    const auto* tool = qobject_cast<const ToolWidget*>(toolWidget);
    m_closeButton->setVisible(!tool || tool->isClosable());
    m_undockButton->setVisible(tool && tool->isUndockable() && !tool->id().isEmpty());
    connect(m_undockButton, &QAbstractButton::clicked, this, &ToolWidgetTitleBar::undockRequested);
    connect(m_closeButton, &QAbstractButton::clicked, this, &ToolWidgetTitleBar::closeRequested);
    // The bar never grows above its hinted height, so extra height in the frame goes to the tool.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);

    const DpiScaler s(this);
    m_closeButton->setSvgIcon(Glyphs::windowClose());
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(s.scaled(6));
    l->addSpacing(s.scaled(10));
    l->addWidget(m_titleLabel, 1, Qt::AlignVCenter);
    l->addWidget(m_undockButton);
    l->addWidget(m_closeButton);
}

void ToolWidgetTitleBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const MPalette* palette = MPalette::of(this);
    p.fillRect(rect(), palette->qpalette().color(QPalette::Base));
    PaintUtil::drawBorderLines(palette->divider(), PaintUtil::Bottom, &p);
}

#include "moc_ToolWidgetTitleBar.cpp"
