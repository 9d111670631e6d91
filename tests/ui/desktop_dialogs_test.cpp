#include "ui/app_start.h"
#include "ui/qt_platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace vertix;

// The real desktop boxes and file dialogs, answered from inside their own message loop.
class DesktopDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void questionButtonsAreRussian();
    void saveDialogIsRussianAndAsksNothingItself();

private:
    // Runs act on the modal widget once it shows.
    static void whenModal(std::function<void(QWidget*)> act);
};

namespace {

bool hasCyrillic(const QString& text) {
    for (const QChar c : text)
        if (c >= QChar(0x0410) && c <= QChar(0x044F))
            return true;
    return false;
}

} // namespace

void DesktopDialogsTest::initTestCase() {
    // The scripts install Qt's Russian translations with the program's other packages.
    QVERIFY(installRussianTranslations(*QCoreApplication::instance()));
}

void DesktopDialogsTest::whenModal(std::function<void(QWidget*)> act) {
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            act(modal);
        }
    });
    poll->start();
}

void DesktopDialogsTest::questionButtonsAreRussian() {
    QStringList texts;
    whenModal([&texts](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        for (QAbstractButton* button : box->buttons())
            texts.append(button->text().remove(QLatin1Char('&')));
        box->button(QMessageBox::Yes)->click();
    });
    QtPlatform platform;
    QVERIFY(platform.askYesNo(nullptr, QStringLiteral("Вопрос"), QStringLiteral("Внимание!")));
    texts.sort();
    QCOMPARE(texts, QStringList({"Да", "Нет"}));
}

// Confirming an existing name gives the name at once: the program asks its own question, so
// the dialog asks none.
void DesktopDialogsTest::saveDialogIsRussianAndAsksNothingItself() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString existing = folder.filePath("Vertix.vtx");
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QStringList labels;
    bool confirmOverwrite = true;
    QStringList boxes; // any box the dialog shows on top of itself
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, [&boxes] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                boxes.append(box->text());
                box->done(QMessageBox::No);
                // Answered No, the dialog would stay open: cancel it.
                for (QWidget* d : QApplication::topLevelWidgets())
                    if (auto* dialog = qobject_cast<QFileDialog*>(d))
                        QTimer::singleShot(0, dialog, &QDialog::reject);
            }
    });
    whenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        confirmOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                labels.append(label->text());
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (!button->text().isEmpty())
                labels.append(button->text());
        watch.start();
        // Typed into the name field as the user does: selectFile() leaves the field alone
        // once it has the focus, and when the dialog takes the focus depends on timing.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QFileInfo(existing).fileName());
        static_cast<QDialog*>(dialog)->accept(); // the file dialog's own accept, as its button
    });
    QtPlatform platform;
    const auto chosen =
        platform.chooseFileToSave(nullptr, {QStringLiteral("Save Dialog"), QStringLiteral("*.vtx"),
                                            folder.path(), QStringLiteral("2")});
    watch.stop();
    QVERIFY(!confirmOverwrite);
    QVERIFY(boxes.isEmpty());
    QVERIFY(chosen);
    QCOMPARE(QFileInfo(*chosen).canonicalFilePath(), QFileInfo(existing).canonicalFilePath());
    // "Look in", "File name", "Save", "Cancel" and the rest, in Russian.
    QVERIFY(labels.size() >= 4);
    for (const QString& text : labels)
        QVERIFY2(hasCyrillic(text) || text == QLatin1String("*.vtx"), qPrintable(text));
}

QTEST_MAIN(DesktopDialogsTest)
#include "desktop_dialogs_test.moc"
