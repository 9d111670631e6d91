#pragma once

#include "ui/platform.h"

#include <QList>
#include <QPrinter>
#include <QStringList>

#include <optional>

namespace vertix {

// Stands in for the desktop: records every box, dialog and open request, and answers with
// what the test set beforehand.
class FakePlatform final : public Platform {
public:
    struct Message {
        QString text;
        QString caption;
    };

    // Answers; an unset dialog answer means the user cancels.
    std::optional<QString> openAnswer;
    std::optional<QString> saveAnswer;
    bool yesNoAnswer = true;
    // The answer to "Сохранить изменения?"; "Нет" unless a test says otherwise.
    Answer yesNoCancelAnswer = Answer::No;
    // Where a confirmed print dialog sends the pages (a PDF file); unset means the user cancels.
    std::optional<QString> printAnswer;
    // Where the preview's pages go (a PDF file); unset, the preview paints them on the printer
    // it was given.
    std::optional<QString> previewFile;

    QList<Message> messages;
    QList<Message> notices;
    QList<Message> questions;
    QList<Message> threeWayQuestions;
    QList<FileDialogRequest> openRequests;
    QList<FileDialogRequest> saveRequests;
    int printDialogs = 0;
    int previews = 0;
    QStringList openedFiles;
    QList<QUrl> openedUrls;

    void showMessage(QWidget*, const QString& text, const QString& caption) override {
        messages.append({text, caption});
    }
    void showNotice(QWidget*, const QString& text, const QString& caption) override {
        notices.append({text, caption});
    }
    bool askYesNo(QWidget*, const QString& text, const QString& caption) override {
        questions.append({text, caption});
        return yesNoAnswer;
    }
    Answer askYesNoCancel(QWidget*, const QString& text, const QString& caption) override {
        threeWayQuestions.append({text, caption});
        return yesNoCancelAnswer;
    }
    std::optional<QString> chooseFileToOpen(QWidget*, const FileDialogRequest& request) override {
        openRequests.append(request);
        return openAnswer;
    }
    std::optional<QString> chooseFileToSave(QWidget*, const FileDialogRequest& request) override {
        saveRequests.append(request);
        return saveAnswer;
    }
    bool choosePrinter(QWidget*, QPrinter& printer) override {
        ++printDialogs;
        if (!printAnswer)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*printAnswer);
        return true;
    }
    void showPrintPreview(QWidget*, QPrinter& printer,
                          const std::function<void(QPrinter*)>& paint) override {
        ++previews;
        if (previewFile) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(*previewFile);
        }
        paint(&printer);
    }
    void openFile(const QString& path) override { openedFiles.append(path); }
    void openUrl(const QUrl& url) override { openedUrls.append(url); }
};

} // namespace vertix
