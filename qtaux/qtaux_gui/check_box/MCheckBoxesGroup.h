#pragma once

// Makes a set of check boxes act together (exclusive by default) and reports their clicks and
// toggles. Does not own the boxes. GUI thread.

#include <QList>
#include <QObject>

class MCheckBox;

class MCheckBoxesGroup : public QObject
{
    Q_OBJECT

public:
    explicit MCheckBoxesGroup(QObject* parent = nullptr);

    void addCheckBox(MCheckBox* box);
    void setExclusive(bool exclusive) { m_isExclusive = exclusive; }
    bool isExclusive() const { return m_isExclusive; }
    const QList<MCheckBox*>& checkBoxes() const { return m_checkBoxes; }

    void setChecked(MCheckBox* box, bool checked, bool isAnimationEnabled);
    void onCheckBoxClicked(MCheckBox* box);

signals:
    void checkBoxClicked(MCheckBox* checkBox);
    void checkBoxToggled(MCheckBox* checkBox, bool isChecked);

private:
    void uncheckOthers(MCheckBox* box, bool isAnimationEnabled);

    QList<MCheckBox*> m_checkBoxes;
    bool m_isExclusive = true;
};
