#pragma once

// An action that carries an SvgIcon, re-rendered whenever the palette found at construction
// changes, and lets a receiver of clicked() cancel the trigger. GUI thread.

#include <qtaux_gui/icons/SvgIcon.h>

#include <QAction>

class MAction : public QAction
{
    Q_OBJECT

public:
    MAction(const SvgIcon& icon, const QString& text, QObject* parent);
    MAction(const QString& text, QObject* parent);
    explicit MAction(QObject* parent);

    const SvgIcon& svgIcon() const { return m_svgIcon; }
    void setSvgIcon(const SvgIcon& icon);
    bool isTextRed() const { return m_isTextRed; }
    void setTextRed(bool red) { m_isTextRed = red; }

    static const SvgIcon& svgIconOf(const QObject* action);
    static bool isTextRed(const QObject* action);
    // Exactly round(size x ratio) device pixels carrying the ratio; null when there is no icon.
    static QImage iconImage(const QObject* action, const QSize& size, double devicePixelRatio);

signals:
    // Emitted before a button or menu row triggers the action; set *cancelTrigger to stop it.
    void clicked(bool* cancelTrigger);

private:
    void renderIcon();

    SvgIcon m_svgIcon;
    bool m_isTextRed = false;
};
