#pragma once

#include "fake_platform.h"

#include "ui/input_panel.h"
#include "ui/main_window.h"
#include "ui/results_panel.h"
#include "ui/table_buttons_panel.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace vertix::test {

// A main window on the fake platform, working in a temporary folder of its own, as the window
// tests need it: the files the window writes land there, and the working folder the test
// started in comes back when the folder goes.
class WindowFixture {
protected:
    // Enters a fresh temporary folder and makes the platform; false when the folder cannot be
    // made.
    bool openFolder() {
        m_startFolder = QDir::currentPath();
        m_folder = std::make_unique<QTemporaryDir>();
        if (!m_folder->isValid())
            return false;
        QDir::setCurrent(m_folder->path());
        m_platform = std::make_unique<FakePlatform>();
        return true;
    }

    // Builds and shows a new window on the platform (the previous one goes first); whether it
    // came on screen.
    bool startWindow() {
        m_window.reset();
        m_window = std::make_unique<MainWindow>(*m_platform);
        m_window->show();
        return QTest::qWaitForWindowExposed(m_window.get());
    }

    // The window's parts, and the add button pressed as the user does.
    InputPanel& input() { return *m_window->inputPanel(); }
    ResultsPanel& results() { return *m_window->resultsPanel(); }
    QAbstractItemModel& grid() { return *input().grid()->model(); }
    void add() { QTest::mouseClick(input().buttonsPanel()->addButton(), Qt::LeftButton); }

    // Writes a file whole (an estimate to load, an older file to be replaced); whether it was
    // written.
    static bool writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    void closeFolder() {
        m_window.reset();
        m_platform.reset();
        QDir::setCurrent(m_startFolder);
        m_folder.reset();
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_startFolder;
    std::unique_ptr<FakePlatform> m_platform;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace vertix::test
