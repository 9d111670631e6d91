#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QMenuBar;

namespace vertix {

// The menu bar, built from its one-line-per-item definition: a line "(" opens the sub-menu of
// the item before it, ")" closes it. Items are numbered in order, brackets not counted, and a
// click reports the item's number.
class MainMenu : public QObject {
    Q_OBJECT
public:
    enum Item {
        kFile = 0,
        kLoad = 1,
        kSave = 2,
        kAbout = 3,
        kLicence = 4,
        kExportPdf = 5,
        kPrint = 6,
        kPreview = 7,
        kExportExcel = 8,
        kRequisites = 9,
        kStandardLayout = 10,
        kForm2PLayout = 11,
    };

    static const QString& definition();
    // The document commands that follow the items of "Файл", numbered on from the last item of
    // the definition so that its numbers stay as they are.
    static const QStringList& documentItems();
    // The sub-menu of "Файл" that chooses the form of the PDF and the print, and its two
    // checkable items, numbered after the document commands.
    static const QString& layoutTitle();
    static const QStringList& layoutItems();

    MainMenu(QMenuBar* bar, QObject* parent);

    // Clicks the item as the user would; for tests and for the keyboard alike.
    void trigger(int item);
    // Opens the first item's sub-menu; the key F10 does this.
    void openFirstMenu();
    // Checks the item of the form in use (kStandardLayout or kForm2PLayout) without reporting it.
    void showLayout(int item);
    QAction* layoutAction(int item) const;

signals:
    void itemClicked(int item);

private:
    QMenuBar* m_bar;
    QList<QAction*> m_layoutActions;
};

} // namespace vertix
