/*
 * Fills a combo box with the machine's current addresses without losing what the user typed.
 * updateHostList runs at construction and again in showPopup just before the list opens, so an
 * interface that came up in between is offered. The delegate reaches the palette through its
 * parent, the combo box.
 */
#include "ListenHostComboBox.h"

#include <qtaux_gui/palette/MPalette.h>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPainter>
#include <QSignalBlocker>

ListenHostComboBox::ListenHostComboBox(QWidget* parent) : MComboBox(parent)
{
    setEditable(true);
    // Enter confirms the text; it must not grow the list.
    setInsertPolicy(QComboBox::NoInsert);
    setItemDelegate(new ItemDelegate(this));
    updateHostList();
}

ListenHostComboBox::~ListenHostComboBox() = default;

void ListenHostComboBox::showPopup()
{
    updateHostList();
    MComboBox::showPopup();
}

void ListenHostComboBox::updateHostList()
{
    // A refresh is no edit: the form must not take it for one.
    const QSignalBlocker blocker(this);
    // clear and addItem can both change the edit text, so it is saved here and put back after the
    // refill.
    const QString text = currentText();
    clear();
    for (const QNetworkInterface& networkInterface : QNetworkInterface::allInterfaces())
    {
        if (!networkInterface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : networkInterface.addressEntries())
        {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                addItem(entry.ip().toString());
        }
    }
    setEditText(text);
}

ListenHostComboBox::ItemDelegate::ItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

ListenHostComboBox::ItemDelegate::~ItemDelegate() = default;

void ListenHostComboBox::ItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    // The option is const, so the palette is swapped in a copy. Without a widget as parent the
    // option's own palette stays.
    QStyleOptionViewItem copy(option);
    if (auto* owner = qobject_cast<QWidget*>(parent()))
        copy.palette = MPalette::of(owner)->qpalette();
    painter->fillRect(copy.rect, copy.palette.brush(QPalette::Base));
    QStyledItemDelegate::paint(painter, copy, index);
}
