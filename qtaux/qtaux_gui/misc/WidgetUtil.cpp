/*
 * Finds the next focus target within a subtree and searches for a widget size near a given aspect
 * ratio.
 */
#include <qtaux_gui/misc/WidgetUtil.h>

#include <QDebug>
#include <QList>
#include <QWidget>

namespace
{
bool accepts(const QWidget* w)
{
    return w->focusPolicy() != Qt::NoFocus && w->isVisible() && w->isEnabled();
}

bool isInside(const QWidget* root, const QWidget* w)
{
    return w != root && root->isAncestorOf(w);
}

QWidget* step(QWidget* w, bool next)
{
    return next ? w->nextInFocusChain() : w->previousInFocusChain();
}
}

QWidget* WidgetUtil::nextFocusWidget(QWidget* root, QWidget* current, bool next, bool wrap)
{
    if (!current)
        current = root->focusWidget() ? root->focusWidget() : root;
    // The focus chain is a ring through the whole window, so the walk ends as soon as it leaves
    // root.
    for (QWidget* w = step(current, next); w && w != current && isInside(root, w); w = step(w, next)) {
        if (accepts(w))
            return w;
    }
    if (!wrap)
        return nullptr;
    QWidget* result = nullptr;
    // Walking backwards to root's edge, the last match is the far end: from C in A, B, C it passes
    // B and ends with A.
    for (QWidget* w = step(current, !next); w && w != current && isInside(root, w); w = step(w, !next)) {
        if (accepts(w))
            result = w;
    }
    return result;
}

QSize WidgetUtil::aspectSize(double ratio, QWidget* target)
{
    if (!target->hasHeightForWidth()) {
        qCritical() << "The target must implement QWidget::hasHeightForWidth";
        return QSize(-1, -1);
    }
    int w = 1024;
    double stepSize = 0.1;
    int h = target->heightForWidth(w);
    QList<QSize> tried;
    for (;;) {
        if (h < 1) {
            qCritical() << "Wrong QWidget::heightForWidth():" << h;
            return QSize(-1, -1);
        }
        const QSize size(w, h);
        // Ends on a repeated size, or after 69 adjustments, when the step has shrunk from 0.1 to
        // below 0.05.
        if (tried.contains(size) || stepSize < 0.05)
            return size;
        tried.append(size);
        // Too wide means a smaller width next: 1024x256 for ratio 2 is 4, so the width becomes
        // 921.
        const double factor = double(w) / h > ratio ? 1 - stepSize : 1 + stepSize;
        w = int(w * factor);
        stepSize *= 0.99;
        h = target->heightForWidth(w);
    }
}
