/*
 * Combines a switch figure and a label into one two-state widget. Mouse clicks arrive through a
 * MouseClickWatcher at onClicked() and animate; the space key goes through toggle() and
 * setChecked() without animation. Both routes hand over to the group if there is one, otherwise to
 * setRadioChecked() for radio buttons or applyChecked() for the other modes, and these two emit
 * toggled(). m_figure must exist before the state is read, and creating a new figure must be
 * followed by rebuildLayout().
 */
#include <qtaux_gui/check_box/MCheckBox.h>

#include <qtaux_gui/check_box/MCheckBoxesGroup.h>
#include <qtaux_gui/check_box/impl/SwitchFigures.h>
#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/misc/ObjectUtil.h>
#include <qtaux_gui/widgets/MLabel.h>
#include <qtaux_gui/widgets/MouseClickWatcher.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <cmath>

namespace
{
const int modeTypeId = qRegisterMetaType<MCheckBox::Mode>("MCheckBox::Mode");
}

MCheckBox::MCheckBox(Mode mode, const QString& text, QWidget* parent) : QWidget(parent), m_mode(mode)
{
    Q_UNUSED(modeTypeId);
    // Tab gives the focus, a click does not.
    setFocusPolicy(Qt::TabFocus);
    createFigure();
    if (!text.isEmpty()) {
        createLabel(text);
        rebuildLayout();
    }
    auto* watcher = new MouseClickWatcher(this);
    watcher->setHighlightEnabled(true);
    connect(watcher, &MouseClickWatcher::leftButtonClicked, this, [this] { onClicked(); });
    const int m = DpiScaler(this).scaled(2);
    m_margins = QMargins(m, m, m, m);
    // Needed after the margins are set, because the layout takes them over when it is built.
    rebuildLayout();
}

MCheckBox::MCheckBox(const QString& text, QWidget* parent) : MCheckBox(CheckBox, text, parent)
{
}

MCheckBox::MCheckBox(QWidget* parent) : MCheckBox(CheckBox, QString(), parent)
{
}

bool MCheckBox::isChecked() const
{
    return m_figure->isChecked();
}

void MCheckBox::createLabel(const QString& text)
{
    m_label = new MLabel(text, this);
    m_label->setElided(true);
}

void MCheckBox::setChecked(bool isChecked)
{
    if (m_group) {
        m_group->setChecked(this, isChecked, false);
        return;
    }
    if (isChecked == this->isChecked())
        return;
    if (m_mode == RadioButton)
        setRadioChecked(isChecked, false);
    else
        applyChecked(isChecked, false);
}

void MCheckBox::toggle()
{
    // For a checked radio button outside a group this has no effect, because setRadioChecked()
    // ignores a request to uncheck.
    setChecked(!isChecked());
}

void MCheckBox::onClicked()
{
    if (m_group)
        m_group->onCheckBoxClicked(this);
    else if (m_mode == RadioButton)
        setRadioChecked(!isChecked(), true);
    else
        applyChecked(!isChecked(), true);
}

void MCheckBox::setMode(MCheckBox::Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    createFigure();
    rebuildLayout();
}

void MCheckBox::setText(QString text)
{
    if (!m_label) {
        createLabel(text);
        rebuildLayout();
        return;
    }
    if (ObjectUtil::writeProperty(m_label, "text", text))
        return;
    const int index = m_label->metaObject()->indexOfMethod("setText(QString)");
    if (index >= 0)
        m_label->metaObject()->method(index).invoke(m_label, Qt::AutoConnection, Q_ARG(QString, text));
}

void MCheckBox::applyChecked(bool checked, bool isAnimationEnabled)
{
    // The figure changes first, so a toggled handler that reads isChecked() sees the new state.
    m_figure->setChecked(checked, isAnimationEnabled);
    emit toggled(checked);
}

// The new choice is checked and announced before the old one is cleared: with A checked, choosing
// B emits toggled(true) from B, then toggled(false) from A. Just the direct children of the same
// parent take part, so radio buttons in separate containers are independent.
void MCheckBox::setRadioChecked(bool checked, bool isAnimationEnabled)
{
    if (!checked || isChecked())
        return;
    m_figure->setChecked(true, isAnimationEnabled);
    emit toggled(true);
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    for (MCheckBox* other : parent->findChildren<MCheckBox*>(Qt::FindDirectChildrenOnly)) {
        if (other == this || other->m_group || other->m_mode != RadioButton || !other->isChecked())
            continue;
        other->m_figure->setChecked(false, isAnimationEnabled);
        emit other->toggled(false);
    }
}

void MCheckBox::createFigure()
{
    const bool remembered = m_figure && m_figure->isChecked();
    // Deleting the figure also takes it out of the layout. The new one gets the old state without
    // animation and without a toggled signal.
    delete m_figure;
    using namespace mcheck_box_impl;
    switch (m_mode) {
    case RadioButton:
        m_figure = new RadioButtonFigure(this);
        break;
    case ToggleSwitch:
        m_figure = new ToggleSwitchFigure(this);
        break;
    case RotarySwitch:
        m_figure = new RotarySwitchFigure(this);
        break;
    case UpDownSwitch:
        m_figure = new UpDownSwitchFigure(this);
        break;
    default:
        m_figure = new CheckBoxFigure(this);
        break;
    }
    m_figure->setChecked(remembered, false);
}

void MCheckBox::rebuildLayout()
{
    // A widget accepts a new layout only when it has none. The label and the figure survive the
    // deletion, as they belong to the widget and not to the layout.
    delete layout();
    auto* box = new QHBoxLayout(this);
    // The extra pixel keeps the contents inside the focus rectangle, which paintEvent() draws at
    // m_margins.
    box->setContentsMargins(m_margins + QMargins(1, 1, 1, 1));
    box->setSpacing(int(1.2 * QFontMetrics(font()).averageCharWidth()));
    const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    const Qt::Alignment vertical = m_alignment & Qt::AlignVertical_Mask;
    // These two modes put the label first and the figure at the right edge; the others start with
    // the figure.
    if (m_mode == ToggleSwitch || m_mode == UpDownSwitch) {
        if (m_label)
            box->addWidget(m_label, 1, horizontal | Qt::AlignVCenter);
        box->addWidget(m_figure, 0, vertical | Qt::AlignRight | Qt::AlignVCenter);
    } else {
        box->setAlignment(Qt::AlignLeft);
        box->addWidget(m_figure, 0, vertical | Qt::AlignLeft | Qt::AlignVCenter);
        if (m_label)
            box->addWidget(m_label, 1, horizontal | Qt::AlignVCenter);
    }
}

void MCheckBox::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Space) {
        e->accept();
        // Repeats of a held key are accepted but do nothing, so holding Space toggles once.
        if (!e->isAutoRepeat())
            toggle();
        return;
    }
    QWidget::keyPressEvent(e);
}

void MCheckBox::paintEvent(QPaintEvent*)
{
    if (QApplication::focusWidget() != this)
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().marginsRemoved(m_margins);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

#include "moc_MCheckBox.cpp"
