/*
 * Replaces the popup list's scroll bars with the kit's own and paints its items through a delegate
 * that swaps in the kit's palette just before drawing.
 */
#include <qtaux_gui/scroll/MComboBox.h>

#include <qtaux_gui/palette/MPalette.h>
#include <qtaux_gui/scroll/MScrollBar.h>

#include <QAbstractItemView>

MComboBox::MComboBox(QWidget* parent) : QComboBox(parent)
{
    QAbstractItemView* list = view();
    list->setVerticalScrollBar(new MScrollBar(Qt::Vertical, list));
    list->setHorizontalScrollBar(new MScrollBar(Qt::Horizontal, list));
    setItemDelegate(new MComboBoxDelegate(this, this));
}

MComboBoxDelegate::MComboBoxDelegate(MComboBox* comboBox, QObject* parent)
    : QItemDelegate(parent), m_comboBox(comboBox)
{
}

void MComboBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The option is const, so the palette is changed in a copy.
    QStyleOptionViewItem copy = option;
    initItemOption(copy, index);
    QItemDelegate::paint(painter, copy, index);
}

void MComboBoxDelegate::initItemOption(QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Looked up from the combo box at each paint, so a palette attached above it applies to the
    // popup list too.
    option.palette = MPalette::of(m_comboBox)->qpalette();
}
