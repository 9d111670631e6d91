#include "fake_platform.h"
#include "window_fixture.h"

#include "documents/document_builder.h"
#include "ui/main_menu.h"
#include "ui/main_window.h"
#include "ui/results_panel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace vertix;

// The window's files in a folder with a Cyrillic name: the estimate saved and loaded through the
// menu, and the document printed there. On Windows a path that passes through an 8-bit code
// page instead of UTF-16 loses these names.
class CyrillicFolderTest : public QObject, private test::WindowFixture {
    Q_OBJECT
private slots:
    void init() {
        QVERIFY(openFolder());
        QVERIFY(startWindow());
    }
    void cleanup() { closeFolder(); }

    void saveLoadAndPrintInTheFolder();
};

void CyrillicFolderTest::saveLoadAndPrintInTheFolder() {
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("Сметы 2026")));
    const QString folder = QFileInfo(m_folder->filePath("Сметы 2026")).canonicalFilePath();
    add();
    m_platform->saveAnswer = folder + "/Смета.vtx";
    m_window->mainMenu()->trigger(MainMenu::kSave);
    QCOMPARE(QDir::current().canonicalPath(), folder);
    QVERIFY(QFile::exists(folder + "/Vertix.vtx"));

    add();
    QCOMPARE(grid().rowCount(), 2);
    QDir::setCurrent(m_folder->path());
    m_platform->openAnswer = folder + "/Vertix.vtx";
    m_window->mainMenu()->trigger(MainMenu::kLoad);
    QCOMPARE(grid().rowCount(), 1);
    QCOMPARE(QDir::current().canonicalPath(), folder);

    QTest::mouseClick(results().printButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_platform->openedFiles.size(), 1, 10000);
    QCOMPARE(QFileInfo(m_platform->openedFiles[0]).canonicalFilePath(), folder + "/Отчет.doc");
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->documentBuilder().isBusy(), 10000);
}

QTEST_MAIN(CyrillicFolderTest)
#include "cyrillic_folder_test.moc"
