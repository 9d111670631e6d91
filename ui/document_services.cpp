/*
 * Connects the document builder to Qt: a precise 1 ms timer calls whatever tick was set, and a
 * finished file opens through the platform.
 */
#include "ui/document_services.h"

#include "ui/platform.h"
#include "ui/qt_text.h"

namespace vertix {

QtDocumentTimer::QtDocumentTimer() {
    m_timer.setInterval(1);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (m_tick)
            m_tick();
    });
}

void PlatformDocumentOpener::open(const std::filesystem::path& file) {
    m_platform.openFile(pathText(file));
}

} // namespace vertix
