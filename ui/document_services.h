#pragma once

#include "documents/document_platform.h"

#include <QTimer>

#include <functional>

namespace vertix {

class Platform;

// The document builder's clock: a 1 ms timer of the event loop, one tick per timeout.
class QtDocumentTimer final : public DocumentTimer {
public:
    QtDocumentTimer();
    void setTick(std::function<void()> tick) { m_tick = std::move(tick); }
    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
    std::function<void()> m_tick;
};

// Opens the finished document through the desktop seam.
class PlatformDocumentOpener final : public DocumentOpener {
public:
    explicit PlatformDocumentOpener(Platform& platform) : m_platform(platform) {}
    void open(const std::filesystem::path& file) override;

private:
    Platform& m_platform;
};

} // namespace vertix
