/*
 * Declares the Qt side of Platform: each override answers through a real QMessageBox, QFileDialog,
 * print dialog or QDesktopServices call.
 */
#pragma once

#include "ui/platform.h"

namespace vertix {

// The desktop as Qt offers it: QMessageBox, QFileDialog, the print dialogs and
// QDesktopServices.
class QtPlatform final : public Platform {
public:
    void showMessage(QWidget* owner, const QString& text, const QString& caption) override;
    void showNotice(QWidget* owner, const QString& text, const QString& caption) override;
    bool askYesNo(QWidget* owner, const QString& text, const QString& caption) override;
    // Overridden so the user gets a true three-button box instead of the base class's Yes/No
    // fallback.
    Answer askYesNoCancel(QWidget* owner, const QString& text, const QString& caption) override;
    std::optional<QString> chooseFileToOpen(QWidget* owner,
                                            const FileDialogRequest& request) override;
    std::optional<QString> chooseFileToSave(QWidget* owner,
                                            const FileDialogRequest& request) override;
    bool choosePrinter(QWidget* owner, QPrinter& printer) override;
    void showPrintPreview(QWidget* owner, QPrinter& printer,
                          const std::function<void(QPrinter*)>& paint) override;
    // Takes any relative or absolute path; the definition makes it absolute before handing it on.
    void openFile(const QString& path) override;
    void openUrl(const QUrl& url) override;
};

} // namespace vertix
