/*
 * Builds the menu bar from a text definition and numbers every item, so the window reacts to
 * numbers rather than to actions. The constructor parses the definition line by line. When a
 * "Файл" sub-menu was made, it then inserts the extra estimate items, the document commands and
 * the form sub-menu into it. Every action keeps its number in its data and reports it through
 * itemClicked. Later lookups by number search the bar's child actions and return the first plain
 * action holding that number.
 */
#include "ui/main_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <vector>

namespace vertix {

const QString& MainMenu::definition() {
    static const QString text = QStringLiteral(
        "Файл\r\n(\r\nЗагрузить\r\nСохранить\r\n)\r\nО программе\r\nЛицензионное соглашение");
    return text;
}

const QStringList& MainMenu::documentItems() {
    static const QStringList items{QStringLiteral("Экспорт в PDF…"), QStringLiteral("Печать…"),
                                   QStringLiteral("Предварительный просмотр"),
                                   QStringLiteral("Экспорт в Excel…"),
                                   QStringLiteral("Реквизиты сметы…")};
    return items;
}

const QString& MainMenu::layoutTitle() {
    static const QString title = QStringLiteral("Форма сметы");
    return title;
}

const QStringList& MainMenu::layoutItems() {
    static const QStringList items{QStringLiteral("Расчет стоимости проектирования"),
                                   QStringLiteral("Форма 2П")};
    return items;
}

MainMenu::MainMenu(QMenuBar* bar, QObject* parent) : QObject(parent), m_bar(bar) {
    // The definition's lines are separated by CR LF; each line is either a bracket or an item's
    // text.
    const QStringList lines = definition().split(QStringLiteral("\r\n"));
    QMenu* fileMenu = nullptr;
    std::vector<QMenu*> open; // the sub-menus whose ")" has not come yet
    QAction* previous = nullptr;
    int number = 0;
    for (const QString& line : lines) {
        // A "(" must follow an item line, because the item made just before it receives the new
        // sub-menu.
        if (line == QLatin1String("(")) {
            // The item before the bracket becomes the title of a sub-menu.
            auto* menu = new QMenu(previous->text(), bar);
            previous->setMenu(menu);
            open.push_back(menu);
            // Only the sub-menu opened under item 0 becomes the file menu, which the extra items
            // below go into.
            if (previous->data().toInt() == kFile)
                fileMenu = menu;
            continue;
        }
        if (line == QLatin1String(")")) {
            // An unmatched ")" is ignored, and the following items stay on the bar.
            if (!open.empty())
                open.pop_back();
            continue;
        }
        QAction* action = open.empty() ? bar->addAction(line) : open.back()->addAction(line);
        action->setData(number);
        // The number is captured by value, so each action reports its own number even though the
        // counter moves on.
        connect(action, &QAction::triggered, this, [this, number] { emit itemClicked(number); });
        previous = action;
        ++number;
    }
    m_fileMenu = fileMenu;
    // Traced with the definition above: Файл 0, Загрузить 1, Сохранить 2, О программе 3,
    // Лицензионное соглашение 4, so number is 5 here. The five document commands get 5 to 9 and
    // the two forms 10 and 11, matching the Item enum, while kNew, kOpen and kSaveAs use the fixed
    // numbers 12 to 14.
    if (fileMenu) {
        // Estimates by name: "Новая смета" and "Открыть…" before "Загрузить", "Сохранить как…"
        // and the recent estimates after "Сохранить", the defined items keeping their numbers.
        QAction* load = action(kLoad);
        addFileItem(QStringLiteral("Новая смета"), kNew, QKeySequence::New, load);
        addFileItem(QStringLiteral("Открыть…"), kOpen, QKeySequence::Open, load);
        action(kSave)->setShortcut(QKeySequence::Save);
        // Appended after Сохранить, since the two earlier insertions went before Загрузить.
        addFileItem(QStringLiteral("Сохранить как…"), kSaveAs);
        m_recentMenu = fileMenu->addMenu(QStringLiteral("Последние сметы"));
        fileMenu->addSeparator();
        for (const QString& text : documentItems()) {
            addFileItem(text, number);
            ++number;
        }
        action(kPrint)->setShortcut(QKeySequence::Print);
        // The forms, one checked at a time; a click on the checked one reports it again.
        QMenu* layouts = fileMenu->addMenu(layoutTitle());
        // A QActionGroup is exclusive by default, so checking one form unchecks the other.
        auto* group = new QActionGroup(layouts);
        for (const QString& text : layoutItems()) {
            QAction* action = layouts->addAction(text);
            action->setCheckable(true);
            action->setData(number);
            group->addAction(action);
            m_layoutActions.append(action);
            connect(action, &QAction::triggered, this,
                    [this, number] { emit itemClicked(number); });
            ++number;
        }
        // The first form, kStandardLayout, is checked until the window shows the remembered one
        // through showLayout.
        m_layoutActions.constFirst()->setChecked(true);
    }
    // F10 opens the first menu, as it does on Windows desktops.
    new QShortcut(QKeySequence(Qt::Key_F10), bar, this, &MainMenu::openFirstMenu,
                  Qt::WindowShortcut);
}

QAction* MainMenu::addFileItem(const QString& text, int number, const QKeySequence& shortcut,
                               QAction* before) {
    auto* item = new QAction(text, m_fileMenu);
    item->setData(number);
    item->setShortcut(shortcut);
    connect(item, &QAction::triggered, this, [this, number] { emit itemClicked(number); });
    m_fileMenu->insertAction(before, item);
    return item;
}

// Searches every action under the bar, sub-menus included. Actions that own a sub-menu are
// skipped, so the number of "Файл" finds nothing, and actions without data, such as those of the
// recent list, never match.
QAction* MainMenu::action(int item) const {
    const QList<QAction*> all = m_bar->findChildren<QAction*>();
    for (QAction* candidate : all)
        if (candidate->data().isValid() && candidate->data().toInt() == item && !candidate->menu())
            return candidate;
    return nullptr;
}

void MainMenu::showLayout(int item) {
    // setChecked emits no triggered signal, so itemClicked is not reported and the form is not
    // chosen a second time.
    if (QAction* action = layoutAction(item))
        action->setChecked(true);
}

QAction* MainMenu::layoutAction(int item) const {
    for (QAction* action : m_layoutActions)
        if (action->data().toInt() == item)
            return action;
    return nullptr;
}

void MainMenu::openFirstMenu() {
    const QList<QAction*> top = m_bar->actions();
    if (top.isEmpty())
        return;
    // Making the first top item active opens its sub-menu.
    m_bar->setActiveAction(top.constFirst());
    // The first item is highlighted, so the arrows and Enter work from the first press on.
    if (QMenu* menu = top.constFirst()->menu()) {
        const QList<QAction*> items = menu->actions();
        if (!items.isEmpty())
            menu->setActiveAction(items.constFirst());
    }
}

void MainMenu::trigger(int item) {
    // trigger() emits triggered just as a click does, so the number reaches itemClicked. An
    // unknown number, or the number of a sub-menu's title, does nothing.
    if (QAction* found = action(item))
        found->trigger();
}

} // namespace vertix
