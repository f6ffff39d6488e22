#pragma once

// The editable listen-host field of the launch form: opening its list offers the IPv4 addresses
// of the machine's interfaces that are up, read afresh each time; the typed text stays as it is.
// GUI thread only.

#include <qtaux_gui/scroll/MComboBox.h>

#include <QStyledItemDelegate>

class ListenHostComboBox : public MComboBox
{
public:
    explicit ListenHostComboBox(QWidget* parent = nullptr);
    ~ListenHostComboBox() override;

    void showPopup() override;

    // Paints the list's items on the kit's base colour.
    class ItemDelegate : public QStyledItemDelegate
    {
    public:
        explicit ItemDelegate(QObject* parent);
        ~ItemDelegate() override;

        void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    };

private:
    void updateHostList();
};
