#include "ui/app_start.h"

#include "ui/look.h"
#include "ui/main_window.h"
#include "ui/platform.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

namespace vertix {

namespace {

// Closes the watched window once it has painted itself for the first time, which ends the
// program as the close button would.
class CloseAfterFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_closing) {
            m_closing = true;
            auto* window = static_cast<QWidget*>(watched);
            // After the paint event returns, so the whole window is drawn first.
            QTimer::singleShot(0, window, &QWidget::close);
        }
        return false;
    }

private:
    bool m_closing = false;
};

} // namespace

bool quitsAfterFirstPaint() {
    return qEnvironmentVariableIsSet("VERTIX_QUIT_AFTER_FIRST_PAINT");
}

bool isInfoRequest(const QStringList& arguments) {
    // arguments[0] is the program itself.
    return arguments.size() > 1 && arguments.at(1) == QLatin1String("/ih");
}

std::unique_ptr<MainWindow> startProgram(const QStringList& arguments, Platform& platform) {
    if (isInfoRequest(arguments)) {
        platform.showMessage(nullptr, QStringLiteral("Сделано в HiAsm."),
                             QStringLiteral("HiAsm Info"));
        return nullptr;
    }
    auto window = std::make_unique<MainWindow>(platform);
    window->restoreWindowPlace();
    window->show();
    window->offerRecovery();
    // An estimate file given on the command line (a double click on a ".vtx" file) is opened at
    // once; other arguments mean nothing, as always.
    if (arguments.size() > 1) {
        const QString& argument = arguments.at(1);
        if (argument.endsWith(QStringLiteral(".vtx"), Qt::CaseInsensitive) ||
            QFileInfo(argument).isFile())
            window->openEstimate(argument);
    }
    return window;
}

void applyLook(QApplication& app) {
    // One look on every desktop: the fixed layout was measured with this style.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Without it the desktop's default face is loaded as well, only for the few texts that set
    // no font of their own; that load is a third of the start-up time.
    QApplication::setFont(look::sansFont());
}

bool installRussianTranslations(QCoreApplication& app) {
    // Where Qt is installed, else beside the program, which carries its own copy where Qt is
    // not installed (Windows).
    const QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                              QCoreApplication::applicationDirPath() +
                                  QStringLiteral("/translations")};
    for (const QString& folder : folders) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QStringLiteral("qtbase_ru"), folder))
            return QCoreApplication::installTranslator(translator);
        delete translator;
    }
    return false;
}

int runProgram(QApplication& app, Platform& platform) {
    applyLook(app);
    // Without the translations the standard dialogs stay in English; the program still works.
    installRussianTranslations(app);
    const auto window = startProgram(QApplication::arguments(), platform);
    if (!window)
        return 0;
    if (quitsAfterFirstPaint())
        window->installEventFilter(new CloseAfterFirstPaint(window.get()));
    app.exec();
    return 0;
}

} // namespace vertix
