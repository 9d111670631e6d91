#pragma once

#include "ui/platform.h"

#include <QList>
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

    QList<Message> messages;
    QList<Message> questions;
    QList<FileDialogRequest> openRequests;
    QList<FileDialogRequest> saveRequests;
    QStringList openedFiles;
    QList<QUrl> openedUrls;

    void showMessage(QWidget*, const QString& text, const QString& caption) override {
        messages.append({text, caption});
    }
    bool askYesNo(QWidget*, const QString& text, const QString& caption) override {
        questions.append({text, caption});
        return yesNoAnswer;
    }
    std::optional<QString> chooseFileToOpen(QWidget*, const FileDialogRequest& request) override {
        openRequests.append(request);
        return openAnswer;
    }
    std::optional<QString> chooseFileToSave(QWidget*, const FileDialogRequest& request) override {
        saveRequests.append(request);
        return saveAnswer;
    }
    void openFile(const QString& path) override { openedFiles.append(path); }
    void openUrl(const QUrl& url) override { openedUrls.append(url); }
};

} // namespace vertix
