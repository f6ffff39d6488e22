/*
 * Member boxes hand their clicks and programmatic changes to one place, where an exclusive group
 * unchecks the others after checking one. A click on the checked box of an exclusive group is
 * still reported but changes nothing, and setChecked ignores a request to uncheck it.
 */
#include <qtaux_gui/check_box/MCheckBoxesGroup.h>

#include <qtaux_gui/check_box/MCheckBox.h>

MCheckBoxesGroup::MCheckBoxesGroup(QObject* parent) : QObject(parent)
{
}

void MCheckBoxesGroup::addCheckBox(MCheckBox* box)
{
    if (!box || m_checkBoxes.contains(box))
        return;
    m_checkBoxes.append(box);
    box->m_group = this;
    connect(box, &MCheckBox::toggled, this, [this, box](bool checked) { emit checkBoxToggled(box, checked); });
    connect(box, &QObject::destroyed, this, [this, box] { m_checkBoxes.removeAll(box); });
}

void MCheckBoxesGroup::uncheckOthers(MCheckBox* box, bool isAnimationEnabled)
{
    // The loop walks a copy, so a box added during applyChecked does not disturb the iteration.
    const QList<MCheckBox*> members = m_checkBoxes;
    for (MCheckBox* other : members) {
        if (other != box && other->isChecked())
            other->applyChecked(false, isAnimationEnabled);
    }
}

void MCheckBoxesGroup::setChecked(MCheckBox* box, bool checked, bool isAnimationEnabled)
{
    if (checked == box->isChecked() || (m_isExclusive && !checked))
        return;
    box->applyChecked(checked, isAnimationEnabled);
    if (m_isExclusive)
        uncheckOthers(box, isAnimationEnabled);
}

void MCheckBoxesGroup::onCheckBoxClicked(MCheckBox* box)
{
    // Sent before the change, so directly connected slots still see the old state.
    emit checkBoxClicked(box);
    if (m_isExclusive && box->isChecked())
        return;
    box->applyChecked(!box->isChecked(), true);
    if (m_isExclusive)
        uncheckOthers(box, true);
}

#include "moc_MCheckBoxesGroup.cpp"
