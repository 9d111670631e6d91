#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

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
    };

    static const QString& definition();
    // The document commands that follow the items of "Файл", numbered on from the last item of
    // the definition so that its numbers stay as they are.
    static const QStringList& documentItems();

    MainMenu(QMenuBar* bar, QObject* parent);

    // Clicks the item as the user would; for tests and for the keyboard alike.
    void trigger(int item);
    // Opens the first item's sub-menu; the key F10 does this.
    void openFirstMenu();

signals:
    void itemClicked(int item);

private:
    QMenuBar* m_bar;
};

} // namespace vertix
