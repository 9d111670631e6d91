#pragma once

#include <QSettings>
#include <QTemporaryDir>

namespace vertix::test {

// While it lives, the user's settings are read from and written to a fresh temporary folder,
// never the real ones. A second window built meanwhile finds what the first one stored.
class TemporarySettings {
public:
    TemporarySettings() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
    }
    bool isValid() const { return m_folder.isValid(); }
    // The settings file of the program under this folder.
    QString filePath() const { return m_folder.filePath(QStringLiteral("Vertix/Vertix.ini")); }

private:
    QTemporaryDir m_folder;
};

} // namespace vertix::test
