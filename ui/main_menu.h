#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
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
        kNew = 12,
        kOpen = 13,
        kSaveAs = 14,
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

    // The "Файл" sub-menu, for the window to add to.
    QMenu* fileMenu() const { return m_fileMenu; }
    // "Последние сметы": the window fills it.
    QMenu* recentMenu() const { return m_recentMenu; }
    // Adds a numbered item to "Файл" before `before` (at the end when null); a click reports
    // `number` like any other item.
    QAction* addFileItem(const QString& text, int number, const QKeySequence& shortcut = {},
                         QAction* before = nullptr);
    // The action of a numbered item.
    QAction* action(int item) const;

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
    QMenu* m_fileMenu = nullptr;
    QMenu* m_recentMenu = nullptr;
    QList<QAction*> m_layoutActions;
};

} // namespace vertix
