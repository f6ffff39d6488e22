/*
 * Collects content in sections and opens itself when its menu action triggers. Added widgets go to
 * the last section, which lastSection() creates on first need.
 */
#include <qtaux_gui/menu/MMenu.h>

#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/menu/impl/MMenuSection.h>
#include <qtaux_gui/menu/impl/MMenuTitleWidget.h>
#include <qtaux_gui/overlay/OverlayWidget.h>
#include <qtaux_gui/widgets/MAction.h>

#include <QVBoxLayout>

MMenu::MMenu(QWidget* parent) : PopupBox(parent), m_menuAction(new MAction(QString(), this))
{
    setAutoResize(true);
    connect(m_menuAction, &QAction::triggered, this, &MMenu::onMenuActionTriggered);
}

void MMenu::addTitle(const QString& text)
{
    static_cast<mmenu_impl::MMenuSection*>(lastSection())->addWidget(new mmenu_impl::MMenuTitleWidget(text, nullptr));
}

void MMenu::addWidget(QWidget* widget)
{
    static_cast<mmenu_impl::MMenuSection*>(lastSection())->addWidget(widget);
}

QWidget* MMenu::lastSection()
{
    const QObjectList& kids = children();
    for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
        if (auto* section = qobject_cast<mmenu_impl::MMenuSection*>(*it))
            return section;
    }
    auto* section = new mmenu_impl::MMenuSection(this);
    // The layout is rebuilt from the child list, so its order follows the order in which the
    // children were added.
    delete layout();
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(DpiScaler(this).scaled(6));
    // The children also include the menu action and the layout itself; the cast passes over them.
    for (QObject* child : children()) {
        if (auto* w = qobject_cast<QWidget*>(child))
            l->addWidget(w);
    }
    return section;
}

void MMenu::onMenuActionTriggered()
{
    if (auto* parentMenu = qobject_cast<MMenu*>(parent())) {
        // Deletion is deferred, so the parent chain can still be walked below. This menu must
        // leave the parent menu before then, or it would be deleted with it.
        parentMenu->deleteLater();
        for (QObject* o = parentMenu->parent(); o; o = o->parent()) {
            if (auto* overlay = qobject_cast<OverlayWidget*>(o)) {
                // The parent menu's overlay goes with it; show this one over the same window.
                setParent(overlay->parentWidget());
                showInWindow(overlay->parentWidget());
                return;
            }
        }
        // Without an overlay the menu still detaches from the dying parent menu, then opens
        // through popup().
        qCritical() << "OverlayWidget not found in parent chain";
        setParent(nullptr);
    }
    popup();
}

#include "moc_MMenu.cpp"
