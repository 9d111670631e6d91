#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace vertix {

// What a file dialog is opened with.
struct FileDialogRequest {
    QString title;
    QString filter;
    QString folder;
    QString fileName;
};

// Everything the program asks of the desktop: modal boxes, file dialogs and the shell's "open".
// The program talks to it only through this interface, so tests answer in place of a user.
class Platform {
public:
    virtual ~Platform() = default;

    // A modal box with an OK button and no icon; owner may be null.
    virtual void showMessage(QWidget* owner, const QString& text, const QString& caption) = 0;
    // A short note that a command succeeded, which does not wait for the user (a box without a
    // question that closes itself); owner may be null.
    virtual void showNotice(QWidget* owner, const QString& text, const QString& caption) = 0;
    // A modal Yes/No box with no icon, Yes the default; true for Yes.
    virtual bool askYesNo(QWidget* owner, const QString& text, const QString& caption) = 0;
    // A modal box with Yes, No and Cancel ("Да", "Нет", "Отмена"), Yes the default; Escape or
    // closing the box is Cancel. A desktop without one asks Yes/No.
    enum class Answer { Yes, No, Cancel };
    virtual Answer askYesNoCancel(QWidget* owner, const QString& text, const QString& caption) {
        return askYesNo(owner, text, caption) ? Answer::Yes : Answer::No;
    }
    // The chosen file name, or nothing when the dialog was cancelled.
    virtual std::optional<QString> chooseFileToOpen(QWidget* owner,
                                                    const FileDialogRequest& request) = 0;
    virtual std::optional<QString> chooseFileToSave(QWidget* owner,
                                                    const FileDialogRequest& request) = 0;
    // The system print dialog for printer; true when the user confirms it, printer then set up
    // as chosen.
    virtual bool choosePrinter(QWidget* owner, QPrinter& printer) = 0;
    // A modal print preview of printer's pages; paint draws them whenever the window needs them.
    virtual void showPrintPreview(QWidget* owner, QPrinter& printer,
                                  const std::function<void(QPrinter*)>& paint) = 0;
    // Hands a file or a web address to the desktop; the answer is not looked at.
    virtual void openFile(const QString& path) = 0;
    virtual void openUrl(const QUrl& url) = 0;
};

} // namespace vertix
