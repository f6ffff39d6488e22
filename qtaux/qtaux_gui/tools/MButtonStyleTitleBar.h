#pragma once
// The look of the title bar buttons of docked tools: the light style with 24 x 24 icons. One
// process-wide instance. GUI thread.
#include <qtaux_gui/buttons/MButtonStyleBase.h>

class MButtonStyleTitleBar : public MButtonStyleLight
{
    Q_OBJECT
public:
    static MButtonStyleTitleBar* instance();
    QSize iconSize() const override { return QSize(24, 24); }

protected:
    MButtonStyleTitleBar() = default;
};
