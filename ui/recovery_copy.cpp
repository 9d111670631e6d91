/*
 * Keeps one unsaved-estimate copy per running program, each guarded by a QLockFile named beside
 * it. An unlocked copy is one left by a program that has ended.
 */
#include "ui/recovery_copy.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vertix {

namespace {

QString lockOf(const QString& file) {
    return file + QStringLiteral(".lock");
}

} // namespace

RecoveryCopy::RecoveryCopy(QString folder)
    : m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder)) {}

RecoveryCopy::~RecoveryCopy() {
    // An orderly end leaves nothing to recover.
    discard();
}

QString RecoveryCopy::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Vertix/recovery");
}

// Claims once: a held lock means the file is already ours. A failed lock leaves no lock, so the
// next call tries a fresh name.
bool RecoveryCopy::claim() {
    if (m_lock)
        return true;
    if (!QDir().mkpath(m_folder))
        return false;
    // Process id plus the current milliseconds, e.g. pid 4120 gives "estimate-4120-<ms>.vtx", so
    // concurrent programs pick different names.
    const QString name = QStringLiteral("estimate-%1-%2.vtx")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentMSecsSinceEpoch());
    m_file = QDir(m_folder).filePath(name);
    auto lock = std::make_unique<QLockFile>(lockOf(m_file));
    // A stale time of 0 means our own lock is never treated as stale and taken over while we run.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    return true;
}

std::filesystem::path RecoveryCopy::file() {
    // An empty path tells the caller no copy can be written.
    if (!claim())
        return {};
    return QFileInfo(m_file).filesystemAbsoluteFilePath();
}

// Removes the copy before releasing its lock, and clears the name so a later claim makes a new
// file.
void RecoveryCopy::discard() {
    if (!m_lock)
        return;
    QFile::remove(m_file);
    m_lock.reset();
    m_file.clear();
}

QStringList RecoveryCopy::orphans() const {
    QStringList found;
    const QFileInfoList copies =
        QDir(m_folder).entryInfoList({QStringLiteral("estimate-*.vtx")}, QDir::Files, QDir::Time);
    for (const QFileInfo& copy : copies) {
        // Our own live copy is never offered back.
        if (copy.absoluteFilePath() == QFileInfo(m_file).absoluteFilePath())
            continue;
        // A lock that can be taken is one that no running program holds.
        QLockFile lock(lockOf(copy.absoluteFilePath()));
        if (lock.tryLock(0)) {
            lock.unlock();
            found.append(copy.absoluteFilePath());
        }
    }
    return found;
}

void RecoveryCopy::removeOrphan(const QString& file) {
    QFile::remove(file);
    // Both the copy and its lock file go, so the copy is not found again.
    QFile::remove(lockOf(file));
}

} // namespace vertix
