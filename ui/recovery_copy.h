#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>

namespace vertix {

// The copy of an unsaved estimate that outlives a crash: while the program runs it holds a lock
// beside its copy, so a copy whose lock nobody holds is one that a killed or crashed program
// left behind. Copies live in the user's data folder ($XDG_DATA_HOME/Vertix/recovery, on
// Windows %LOCALAPPDATA%\Vertix\recovery), one per running program.
class RecoveryCopy {
public:
    // folder: where the copies live; empty for the user's data folder.
    explicit RecoveryCopy(QString folder = {});
    ~RecoveryCopy();
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;

    static QString defaultFolder();
    // This program's copy (its folder is made on first use).
    std::filesystem::path file();
    // Removes this program's copy: the estimate has nothing unsaved any more.
    void discard();
    // Copies that programs no longer running left behind, newest first.
    QStringList orphans() const;
    // Removes a left copy and its lock.
    static void removeOrphan(const QString& file);

private:
    bool claim();

    QString m_folder;
    QString m_file;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace vertix
