#pragma once

// A line edit in the application font with the kit font as fallback (emoji), and input method
// hints for plain data entry. GUI thread.

#include <QLineEdit>

class MLineEdit : public QLineEdit
{
public:
    explicit MLineEdit(QWidget* parent = nullptr);
};
