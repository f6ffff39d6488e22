#pragma once

// Keeps a widget's Qt palette and its native frame in line with its MPalette, which it attaches to
// the widget. A child of the widget; GUI thread.

#include <QObject>

class MPalette;
class QWidget;

class MPaletteWatcher : public QObject
{
public:
    // Takes the palette that governs the widget now.
    explicit MPaletteWatcher(QWidget* widget);
    MPaletteWatcher(MPalette* palette, QWidget* widget);

    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_widget;
};
