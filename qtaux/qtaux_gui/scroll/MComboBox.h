#pragma once

// A combo box whose drop-down list has thin overlay scroll bars and paints its items with the
// kit's palette. GUI thread.

#include <QComboBox>
#include <QItemDelegate>

class MComboBox : public QComboBox
{
public:
    explicit MComboBox(QWidget* parent = nullptr);
};

class MComboBoxDelegate : public QItemDelegate
{
public:
    MComboBoxDelegate(MComboBox* comboBox, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    virtual void initItemOption(QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    MComboBox* m_comboBox;
};
