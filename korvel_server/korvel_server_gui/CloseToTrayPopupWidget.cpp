/*
 * Builds the popup's content and, on Ok, writes the check box back to the configuration. The
 * constructor stacks the title, a word-wrapped text with the check box below it, and a centred Ok
 * row. The row's action leads to onOkTriggered, which saves and then closes; closing in another
 * way saves nothing here.
 */
#include "CloseToTrayPopupWidget.h"

#include <korvel_server_gui_core/Config.h>
#include <qtaux_gui/check_box/MCheckBox.h>
#include <qtaux_gui/check_box/MCheckBoxesGroup.h>
#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/menu/ActionWidget.h>

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>

CloseToTrayPopupWidget::CloseToTrayPopupWidget(QWidget* parent)
    : MMenu(parent), m_dontShowAgainCheckBox(new MCheckBox(MCheckBox::CheckBox, "Don't show this message again.", this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    setCentered(true);
    addTitle("Close Main Window");

    auto* content = new QWidget;
    const DpiScaler scaler(content);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(scaler.scaledMargins(QMargins(14, 10, 14, 18)));
    layout->setSpacing(scaler.scaled(20));
    auto* label = new QLabel("The main window will be hidden in the system tray on the taskbar. The application will "
                             "continue to run.",
                             content);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addWidget(m_dontShowAgainCheckBox);
    addWidget(content);

    m_okAction = new QAction("Ok", nullptr);
    auto* okRow = new ActionWidget(m_okAction, this);
    okRow->setAlignment(Qt::AlignHCenter);
    // The row needs the action at construction, so the action starts without a parent and is then
    // tied to the row's lifetime.
    m_okAction->setParent(okRow);
    addWidget(okRow);
    connect(m_okAction, &QAction::triggered, this, &CloseToTrayPopupWidget::onOkTriggered);
}

CloseToTrayPopupWidget::~CloseToTrayPopupWidget() = default;

void CloseToTrayPopupWidget::onOkTriggered()
{
    GeneralConfig config = Config::global()->generalConfig();
    const bool showNotification = !m_dontShowAgainCheckBox->isChecked();
    // The box is the inverse of the setting: ticked means no notification. If the setting is on
    // and the box is left unticked, both values are true and nothing is written.
    if (showNotification != config.m_showCloseToTrayNotification)
    {
        config.m_showCloseToTrayNotification = showNotification;
        Config::global()->updateCommonConfigSection(config);
    }
    close();
}
