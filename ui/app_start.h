#pragma once

#include <QStringList>

#include <memory>

class QApplication;
class QCoreApplication;

namespace vertix {

class Platform;
class MainWindow;

// "/ih" as the first argument, exactly as written, asks only for the maker's note.
bool isInfoRequest(const QStringList& arguments);

// Process start without the message loop: shows the maker's note and gives nothing for "/ih",
// otherwise builds the main window (with its start-up step done), shows it and opens the estimate
// file named by the first argument, if any.
std::unique_ptr<MainWindow> startProgram(const QStringList& arguments, Platform& platform);

// The program's look for the whole application: the Fusion style, and the window font as the
// application font, so no other face is ever loaded for menus, boxes or hints.
void applyLook(QApplication& app);

// Qt's own Russian texts for the standard dialogs and buttons (file dialogs, Yes/No, OK);
// false, and nothing changed, when they are not installed.
bool installRussianTranslations(QCoreApplication& app);

// Set in the environment only by the install check: the program closes its main window right after
// the window's first paint, so an installed program can be started and seen to work unattended.
bool quitsAfterFirstPaint();

// The whole process: start, then the message loop until the main window closes.
int runProgram(QApplication& app, Platform& platform);

} // namespace vertix
