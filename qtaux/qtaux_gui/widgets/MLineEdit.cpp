/*
 * Fixes font and input hints at construction; the hints ask input methods not to store, capitalise
 * or predict text.
 */
#include <qtaux_gui/widgets/MLineEdit.h>

#include <qtaux_gui/fonts/FontUtil.h>

#include <QGuiApplication>

MLineEdit::MLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setFont(FontUtil::withFallbackFamilies(QGuiApplication::font(), FontUtil::defaultFont()));
    setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
}
