#pragma once

// A line edit with a browse button at its right end that picks an existing directory or file in
// a file dialog and puts its path into the field. GUI thread only.

#include <qtaux_gui/widgets/MLineEdit.h>

#include <QWidgetAction>

class FileSystemEntityLineEdit : public MLineEdit
{
public:
    FileSystemEntityLineEdit(bool isDirectory, QWidget* parent = nullptr);
    ~FileSystemEntityLineEdit() override;

private:
    void onBrowseTriggered();

    bool m_isDirectory;
};

// The browse button inside the field.
class OpenFileDialogAction : public QWidgetAction
{
public:
    explicit OpenFileDialogAction(QObject* parent);
    ~OpenFileDialogAction() override;

protected:
    QWidget* createWidget(QWidget* parent) override;
    void deleteWidget(QWidget* widget) override;
};
