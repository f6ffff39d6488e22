#pragma once
// An in-window menu: a popup box of rounded sections stacked vertically, filled with titles,
// action rows and other widgets. Its menuAction() opens it, so a row for that action in another
// MMenu is a sub-menu entry. One-shot like every popup. GUI thread.
#include <qtaux_gui/overlay/PopupBox.h>

class MAction;

class MMenu : public PopupBox
{
    Q_OBJECT
public:
    explicit MMenu(QWidget* parent);

    MAction* menuAction() const { return m_menuAction; }
    void addTitle(const QString& text);
    void addWidget(QWidget* widget);

public slots:
    void onMenuActionTriggered();

private:
    QWidget* lastSection();

    MAction* m_menuAction;
};
