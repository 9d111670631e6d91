#pragma once

#include "ui/platform.h"

#include <QString>

#include <functional>
#include <optional>

namespace vertix::bench {

// A platform for benchmarks: the open dialog answers `openAnswer` (nothing when empty), every
// other dialog declines, nothing is shown or opened. A message a benchmark must never see stops
// it when `failOnMessage` is set.
class QuietPlatform final : public Platform {
public:
    QString openAnswer;
    bool failOnMessage = false;

    void showMessage(QWidget*, const QString& text, const QString&) override {
        if (failOnMessage)
            qFatal("unexpected message: %s", qPrintable(text));
    }
    void showNotice(QWidget*, const QString&, const QString&) override {}
    bool askYesNo(QWidget*, const QString&, const QString&) override { return false; }
    std::optional<QString> chooseFileToOpen(QWidget*, const FileDialogRequest&) override {
        if (openAnswer.isEmpty())
            return std::nullopt;
        return openAnswer;
    }
    std::optional<QString> chooseFileToSave(QWidget*, const FileDialogRequest&) override {
        return std::nullopt;
    }
    bool choosePrinter(QWidget*, QPrinter&) override { return false; }
    void showPrintPreview(QWidget*, QPrinter&, const std::function<void(QPrinter*)>&) override {}
    void openFile(const QString&) override {}
    void openUrl(const QUrl&) override {}
};

} // namespace vertix::bench
