#pragma once

#include <error_report/CrashReportDialog.h>

namespace error_report_impl
{
class ErrorReportEditWidget;

// Deletes itself on close; cannot be made smaller than 550 x 640 design pixels.
class CrashReportDialogImpl : public CrashReportDialog
{
public:
    CrashReportDialogImpl(const QString& text, QWidget* parent);
    ~CrashReportDialogImpl() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    ErrorReportEditWidget* editWidget() const { return m_editWidget; }

private:
    ErrorReportEditWidget* m_editWidget;
};
}
