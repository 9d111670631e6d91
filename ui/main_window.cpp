/*
 * Runs the program's main window. It builds the price book, the estimator, the input and results
 * panels, the document builder and printing, then connects the menus to them. Menu items arrive as
 * numbers in menuClicked, which runs the file and print commands under guarded, so an exception is
 * reported instead of ending the program. Every whole-estimate change (load, new, recovery) goes
 * through the editor's replaceWhole and can be undone. estimateSettings and applySettings convert
 * between the estimator and panels and the key-value settings shared by files, undo states and
 * recovery copies.
 */
#include "ui/main_window.h"

#include "common/cp1251.h"
#include "common/number_entry.h"
#include "common/number_text.h"
#include "documents/document_builder.h"
#include "documents/document_template.h"
#include "documents/estimate_file.h"
#include "documents/estimate_requisites.h"
#include "documents/estimate_sheet.h"
#include "engine/complexity.h"
#include "engine/estimate_table.h"
#include "pricebook/price_book.h"
#include "pricebook/price_justification.h"
#include "pricebook/reference_book.h"
#include "resources/resources.h"
#include "ui/book_menu.h"
#include "ui/complexity_dialog.h"
#include "ui/estimate_editor.h"
#include "ui/estimate_printing.h"
#include "ui/help_window.h"
#include "ui/input_panel.h"
#include "ui/licence_window.h"
#include "ui/look.h"
#include "ui/main_menu.h"
#include "ui/method_menu.h"
#include "ui/number_field.h"
#include "ui/platform.h"
#include "ui/pricing_choice.h"
#include "ui/qt_text.h"
#include "ui/recovery_copy.h"
#include "ui/requisites_dialog.h"
#include "ui/results_panel.h"
#include "ui/table_buttons_panel.h"
#include "ui/window_frame.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>
#include <variant>

namespace vertix {

namespace {

// The client area below the menu bar: the outer size less the fixed frame, caption and menu.
const QSize kClientSize = frame::clientSizeOf(MainWindow::kOuterSize, frame::kFixedFrame) -
                          QSize(0, frame::kMenuBarHeight);

// A resource that is not found gives an empty text rather than failing.
QString resourceText(std::string_view name) {
    return toQString(findResource(name).value_or(std::string_view()));
}

QString pathText(const std::filesystem::path& path) {
    return QDir::toNativeSeparators(QFileInfo(path).filePath());
}

// "<what failed> "<file>": <why>", Russian all through; the system's own text is added only
// for an error the program has no Russian words for.
QString fileErrorText(const FileError& error) {
    // The reason goes through toQString like the program's other texts, while the detail is
    // decoded with the local 8-bit encoding. An empty reason or detail adds nothing, so the
    // shortest form is the kind's text followed by the quoted path.
    QString text = toQString(describe(error.kind)) + QStringLiteral(" \"") + pathText(error.file) +
                   QStringLiteral("\"");
    if (!error.reason.empty())
        text += QStringLiteral(": ") + toQString(error.reason);
    if (!error.detail.empty())
        text += QStringLiteral(" (") + QString::fromLocal8Bit(error.detail) + QStringLiteral(")");
    return text;
}

// Confirming a file dialog makes its folder the working directory: the estimate file and the
// document are always written there. A folder that cannot become it (deleted meanwhile, not
// a folder, no permission) is reported instead, so that nothing is read from or written to the
// previous folder in its place.
std::variant<std::filesystem::path, FileError> enterFolderOf(const QString& chosenFile) {
    // The chosen name is made absolute against the current folder before its parent is taken. The
    // error_code form of current_path reports a failure instead of throwing.
    const std::filesystem::path folder =
        QFileInfo(chosenFile).filesystemAbsoluteFilePath().parent_path();
    std::error_code error;
    std::filesystem::current_path(folder, error);
    if (error)
        return fileError(FileError::Kind::CannotEnterFolder, folder, error);
    return folder;
}

// The working folder, or an empty path when it is gone (deleted while the program runs).
std::filesystem::path workingFolder() {
    // The error_code overload makes a vanished folder give an empty path instead of an exception.
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::filesystem::path() : folder;
}

const QString kFileErrorCaption = QStringLiteral("Ошибка");

// Runs one user action so that no exception ends the program and takes the unsaved estimate
// with it: whatever escapes is reported and the estimate stays in the window.
template <class Action> void guarded(Platform& platform, QWidget* owner, Action&& action) {
    // bad_alloc is caught before std::exception, which it derives from, so running out of memory
    // gets its own message. An exception not derived from std::exception is not caught here.
    try {
        action();
    } catch (const std::bad_alloc&) {
        platform.showMessage(owner, QStringLiteral("Действие не выполнено: недостаточно памяти"),
                             kFileErrorCaption);
    } catch (const std::exception& e) {
        platform.showMessage(owner,
                             QStringLiteral("Действие не выполнено: внутренняя ошибка (") +
                                 QString::fromLocal8Bit(e.what()) + QStringLiteral(")"),
                             kFileErrorCaption);
    }
}

// Enter on a focused button presses it, as Space does.
class EnterPressesButtons final : public QObject {
public:
    using QObject::QObject;
    // Returning true consumes the key, so the button does not also receive it. A disabled button,
    // and any other key, go on to normal handling.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            auto* button = qobject_cast<QAbstractButton*>(watched);
            if (button && (key == Qt::Key_Return || key == Qt::Key_Enter) && button->isEnabled()) {
                button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

const QString kRecentKey = QStringLiteral("recent/files");
const QString kGeometryKey = QStringLiteral("window/geometry");
// The file a recovery copy's estimate came from (UTF-8), kept in the copy's settings.
constexpr std::string_view kRecoveredFileKey = "recovery.file";

// A name chosen in "Сохранить как…": a folder means "Vertix.vtx" in it, and a name without the
// extension gets it.
std::filesystem::path estimateFileNamed(const QString& chosen) {
    // Worked cases: an existing folder gives the estimate file inside it; "plan" becomes
    // "plan.vtx"; "plan.VTX" is kept as it is, because the extension test ignores case; a relative
    // name is made absolute against the current folder.
    const QFileInfo info(chosen);
    if (info.isDir())
        return estimateFilePath(info.filesystemAbsoluteFilePath());
    QString path = info.absoluteFilePath();
    if (!path.endsWith(QStringLiteral(".vtx"), Qt::CaseInsensitive))
        path += QStringLiteral(".vtx");
    return QFileInfo(path).filesystemAbsoluteFilePath();
}

QString nativePath(const std::filesystem::path& file) {
    return QDir::toNativeSeparators(QFileInfo(file).filePath());
}

QString fileNameText(const std::filesystem::path& file) {
    return QFileInfo(file).fileName();
}

} // namespace

const QString& MainWindow::caption() {
    static const QString text =
        QStringLiteral("Расчет стоимости проектных работ \"Вертикс\" Версия 0.79");
    return text;
}

MainWindow::MainWindow(Platform& platform)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_platform(platform) {
    // The build steps depend on their order. The engine needs the price book, the panels need the
    // estimator, the document builder and printing need the results panel, and the editor is made
    // only after the remembered book and VAT rate are in force.
    buildFrame();
    m_priceBook = std::make_unique<PriceBook>();
    buildEngine();
    // A new estimate starts with the designer organisation and the signatories of the last one.
    KeyValues settings = m_estimator->settings();
    storeRequisites(settings, rememberedRequisiteDefaults());
    m_estimator->setSettings(std::move(settings));
    buildPanels();
    buildWindows();
    buildDocumentBuilder();
    buildPrinting();
    // The choice of the last run is in force before the first section is chosen; the defaults
    // change nothing.
    const PricingChoice remembered = rememberedPricingChoice(bookNames());
    if (remembered.book != k2006Book)
        applyBook(remembered.book);
    if (remembered.rate != VatRate::Percent18)
        applyVatRate(remembered.rate);
    m_bookMenu->showChoice(m_book, m_estimator->vatRate());
    // The editor's first callback moves the stage list with its signals blocked, so the list's
    // change reaction does not run. The second callback puts back a captured state through
    // applyState.
    m_editor = new EstimateEditor(*m_estimator,
                                  {[this](int stage) {
                                       const QSignalBlocker quiet(m_inputPanel->stageList());
                                       m_inputPanel->stageList()->setCurrentIndex(stage);
                                   },
                                   [this](const EstimateState& state) { applyState(state); }},
                                  this);
    m_inputPanel->setEditor(*m_editor);
    m_recovery = std::make_unique<RecoveryCopy>();
    m_recoveryTimer = new QTimer(this);
    // Being single-shot and started only when not running, the timer merges a burst of changes
    // into one write of the recovery copy.
    m_recoveryTimer->setSingleShot(true);
    connect(m_recoveryTimer, &QTimer::timeout, this,
            [this] { guarded(m_platform, this, [this] { writeRecoveryCopy(); }); });
    // Any change of the estimate ends a row correction, refreshes the title and schedules a
    // recovery copy.
    connect(m_editor, &EstimateEditor::changed, this, [this] {
        m_inputPanel->endEditing();
        updateTitle();
        scheduleRecoveryCopy();
    });
    // cleanChanged also fires when undo returns to the saved state, so the title's unsaved mark
    // comes off again.
    connect(m_editor->undoStack(), &QUndoStack::cleanChanged, this, &MainWindow::updateTitle);
    connect(m_inputPanel, &InputPanel::editRequested, this, &MainWindow::editRow);
    buildEditMenu();
    fillRecentMenu();
    auto* enter = new EnterPressesButtons(this);
    // Only the buttons that exist at this point get the filter; a button made later does not
    // respond to Enter this way.
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        button->installEventFilter(enter);
    // The remembered method is applied before the first section is chosen, so that section is
    // already chosen under it.
    const MethodChoice method = rememberedMethodChoice();
    applyMethod(method);
    m_methodMenu->showChoice(method);
    // Start-up step: everything is built, so the first section may now be chosen with all its
    // reactions.
    m_inputPanel->chooseSection(0);
}

const QStringList& MainWindow::bookNames() {
    // The positions in this list serve as book numbers: applyBook, referenceBook, applySettings
    // and editRow take an index found here as the book.
    static const QStringList names{toQString(PriceBook::kName), toQString(kSbcp2015BookName)};
    return names;
}

MainWindow::~MainWindow() {
    // The document timer is stopped first, so that no tick reaches the builder while the members
    // are being destroyed.
    m_timer.stop();
    // The panels read the engine parts, which are members and would go first otherwise.
    delete takeCentralWidget();
}

void MainWindow::buildFrame() {
    setWindowTitle(caption());
    setWindowIcon(QIcon(QStringLiteral(":/images/icon0.png")));
    setFont(look::sansFont());
    look::setBackground(this, look::kWhite);

    menuBar()->setFont(look::sansFont());
    m_menu = new MainMenu(menuBar(), this);
    connect(m_menu, &MainMenu::itemClicked, this, &MainWindow::menuClicked);
    m_bookMenu = new BookMenu(menuBar(), bookNames(), this);
    connect(m_bookMenu, &BookMenu::bookChosen, this, &MainWindow::chooseBook);
    connect(m_bookMenu, &BookMenu::vatRateChosen, this, &MainWindow::chooseVatRate);
    m_methodMenu = new MethodMenu(menuBar(), this);
    connect(m_methodMenu, &MethodMenu::choiceChanged, this, &MainWindow::chooseMethod);

    auto* client = new QWidget(this);
    client->setMinimumSize(kClientSize);
    look::setBackground(client, look::kWhite);
    setCentralWidget(client);

    m_strip = new QLabel(client);
    m_strip->setPixmap(QPixmap(QStringLiteral(":/images/bitmap1.png")));
    m_strip->setScaledContents(true);
    m_strip->setGeometry(-39, 547, 1175, 15);

    // kScreenPlace is the start-up position; restoreWindowPlace may later replace it with the
    // saved geometry.
    move(kScreenPlace);
    // The start-up size is the smallest: the panels' controls are laid out for it.
    const QSize startUp(kClientSize.width(), kClientSize.height() + menuBar()->sizeHint().height());
    setMinimumSize(startUp);
    resize(startUp);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // buildFrame resizes the window before buildPanels has made the panels, so this event can come
    // with no panels yet; it then leaves the layout alone.
    if (!m_inputPanel)
        return;
    // The grid takes the room beyond the start-up size; the results and the strip below it
    // move down with it and widen, every other control keeps its place and size.
    const QSize extra = (centralWidget()->size() - kClientSize).expandedTo(QSize(0, 0));
    // Example: a window 50 px wider and 100 px taller than at start-up gives extra (50, 100). The
    // grid becomes 1030 by 385, the results panel moves to y 540 and the strip to y 647.
    // expandedTo keeps both parts of extra at zero or more.
    m_inputPanel->setGeometry(10, 7, 993 + extra.width(), 443 + extra.height());
    m_inputPanel->grid()->setGeometry(5, 139, 980 + extra.width(), 285 + extra.height());
    m_resultsPanel->setGeometry(10, 440 + extra.height(), 993 + extra.width(), 105);
    m_strip->setGeometry(-39, 547 + extra.height(), 1175 + extra.width(), 15);
}

void MainWindow::restoreWindowPlace() {
    // With no settings store, or no saved geometry on a first run, the window keeps its start-up
    // place and size.
    const std::unique_ptr<QSettings> settings = userSettings();
    if (!settings)
        return;
    const QByteArray geometry = settings->value(kGeometryKey).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
}

void MainWindow::rememberWindowPlace() const {
    // Called from closeEvent only once the close is going ahead.
    if (const std::unique_ptr<QSettings> settings = userSettings())
        settings->setValue(kGeometryKey, saveGeometry());
}

void MainWindow::buildPanels() {
    // The panel starts on the program's own book; a remembered other book is applied after the
    // panels exist.
    m_inputPanel = new InputPanel(*m_priceBook, centralWidget());
    m_inputPanel->setGeometry(10, 7, 993, 443);
    m_resultsPanel = new ResultsPanel(*m_estimator, m_platform, centralWidget());
    m_resultsPanel->setGeometry(10, 440, 993, 105);
    // attach comes after the results panel exists, so any totals notification the estimator sends
    // from then on finds that panel.
    m_inputPanel->attach(*m_estimator);
    m_inputPanel->setShareQuestion([this](const QString& text) {
        return m_platform.askYesNo(this, text, QStringLiteral("Дополнительные работы"));
    });
    connect(m_inputPanel, &InputPanel::complexityUsed, this, &MainWindow::showComplexity);
    connect(m_resultsPanel->coefficientsButton(), &QPushButton::clicked, this,
            &MainWindow::chooseComplexity);
    // The strip lies under the results panel's lower edge in the window's order of painting.
    m_strip->lower();
}

void MainWindow::buildWindows() {
    // Both texts come from the program's resources; a missing resource leaves its window empty.
    m_licenceWindow = new LicenceWindow(resourceText("Str13"), windowIcon(), this);
    m_helpWindow = new HelpWindow(resourceText("Str14"), windowIcon(), this);
}

void MainWindow::buildEngine() {
    Estimator::Notifications notifications;
    // These callbacks capture this and write to m_resultsPanel, which buildPanels makes
    // afterwards, so the estimator must send no notification before then.
    notifications.totalsChanged = [this](double runningSum) {
        m_resultsPanel->totalsChanged(runningSum);
    };
    notifications.inputError = [this](std::string_view message, std::string_view caption) {
        showInputError(message, caption);
    };
    // The estimator first gets the book's coefficient table at construction, then the book itself.
    m_estimator =
        std::make_unique<Estimator>(m_priceBook->coefficientTable(), std::move(notifications));
    // Priced by the book itself, so that its scales (ranges, fixed prices, shares) apply.
    m_estimator->setBook(*m_priceBook);
}

void MainWindow::buildDocumentBuilder() {
    // workingFolder is passed as the function itself, not its result, so the writer can read the
    // working folder at the time it writes.
    m_writer = std::make_unique<FolderDocumentWriter>(workingFolder);
    m_opener = std::make_unique<PlatformDocumentOpener>(m_platform);
    m_builder = std::make_unique<DocumentBuilder>(filledTemplate(), m_timer, *m_writer, *m_opener);
    // The builder advances only on the window's timer ticks.
    m_timer.setTick([this] { m_builder->tick(); });
    // A failed write is shown with the same file-error text and caption as the window's own file
    // errors.
    m_builder->setWriteFailed([this](const FileError& error) {
        m_platform.showMessage(this, fileErrorText(error), kFileErrorCaption);
    });
    // This needs m_resultsPanel, which is why buildPanels runs first.
    m_resultsPanel->attachDocumentBuilder(*m_builder);
}

void MainWindow::buildPrinting() {
    // The sheet is built afresh on each call, so print, preview and export use the estimate and
    // requisites of that moment.
    m_printing = new EstimatePrinting(m_platform, this, [this] {
        EstimateSheet sheet =
            estimateSheet(*m_estimator, referenceBookTitle(m_estimator->pricedByBooks()));
        sheet.requisites = requisites();
        sheet.justifications = justifications();
        return sheet;
    });
    m_printing->setFiguresSource([this] { return workbookFigures(*m_estimator); });
    m_printing->setLayout(rememberedSheetLayout());
    // The menu mark follows the remembered form. showLayout reports nothing, so the form is not
    // chosen and stored again.
    m_menu->showLayout(m_printing->layout() == SheetLayout::Form2P ? MainMenu::kForm2PLayout
                                                                   : MainMenu::kStandardLayout);
    // The document names the books the rows were priced by, read when it is made.
    m_resultsPanel->setBeforePrint([this] {
        // While the builder is busy, its template is left alone, so a document being made keeps
        // the template it started with.
        if (!m_builder->isBusy())
            m_builder->setTemplate(filledTemplate());
    });
}

void MainWindow::buildEditMenu() {
    QUndoStack* stack = m_editor->undoStack();
    m_editMenu = new QMenu(QStringLiteral("Правка"), menuBar());
    // The undo and redo actions made by QUndoStack enable and disable themselves and add the
    // command's text as the stack changes.
    QAction* undo = stack->createUndoAction(m_editMenu, QStringLiteral("Отменить"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = stack->createRedoAction(m_editMenu, QStringLiteral("Повторить"));
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    m_editMenu->addAction(undo);
    m_editMenu->addAction(redo);
    m_editMenu->addSeparator();
    QAction* edit = m_editMenu->addAction(QStringLiteral("Изменить строку"));
    edit->setShortcut(Qt::Key_F2);
    connect(edit, &QAction::triggered, this, [this] {
        // F2 does nothing when no row is selected.
        if (const std::optional<std::size_t> row = m_inputPanel->selectedRow())
            editRow(*row);
    });
    // Right after "Файл".
    const QList<QAction*> top = menuBar()->actions();
    // Inserted before the second top item, which places it right after the first. With fewer than
    // two items, null appends it at the end.
    menuBar()->insertMenu(top.size() > 1 ? top.at(1) : nullptr, m_editMenu);
}

std::string MainWindow::filledTemplate() const {
    // The template is chosen by the books the rows were priced by, then filled with the requisites
    // from the estimator's settings.
    return fillRequisites(documentTemplate(m_estimator->pricedByBooks()), requisites());
}

EstimateRequisites MainWindow::requisites() const {
    return requisitesFrom(m_estimator->settings());
}

std::vector<std::string> MainWindow::justifications() {
    const EstimateTable& table = m_estimator->table();
    const TextTable& rows = table.table();
    std::vector<std::string> result;
    result.reserve(rows.rowCount());
    for (std::size_t r = 0; r < rows.rowCount(); ++r) {
        const KeyValues& settings = table.rowSettings(r);
        // A source stored with the row takes precedence. Otherwise, when the row reaches the item
        // column, the item's text is looked up.
        std::string source = valueOr(settings, kSourceKey, "");
        if (source.empty() && rows.row(r).size() > EstimateTable::kItemColumn) {
            // A row saved before rows kept their source is found by its text in its book, the
            // program's own when the row does not name one.
            const bool book2015 = valueOr(settings, kBookKey, "") == kSbcp2015BookName;
            std::unique_ptr<JustificationFinder>& finder =
                book2015 ? m_justifications2015 : m_justifications2006;
            // Each finder is built on first need and kept, so later lists reuse it; the 2015 book
            // itself is built on demand by referenceBook.
            if (!finder)
                finder = std::make_unique<JustificationFinder>(std::vector<const ReferenceBook*>{
                    book2015 ? &referenceBook(k2015Book) : m_priceBook.get()});
            source = finder->find(rows.row(r)[EstimateTable::kItemColumn]);
        }
        // The complexity coefficients the row was priced with follow its source, combined
        // and one by one: "…, Ксл=1.3 (name 1.1, name 1.2)".
        const std::vector<ComplexityCoefficient> complexity = table.complexityOf(r);
        if (!complexity.empty()) {
            // The comma goes in only when a source precedes it, so a row without a source starts
            // with the coefficient text.
            if (!source.empty())
                source += ", ";
            source.append("Ксл="_w)
                .append(numberToText(combineComplexity(complexity)))
                .append(" (");
            for (std::size_t i = 0; i < complexity.size(); ++i) {
                if (i > 0)
                    source += ", ";
                source.append(complexity[i].name)
                    .append(" ")
                    .append(numberToText(complexity[i].value));
            }
            source += ')';
        }
        // Every row yields exactly one entry, empty when nothing is known, so the list lines up
        // with the table's rows.
        result.push_back(std::move(source));
    }
    return result;
}

void MainWindow::setRequisites(const EstimateRequisites& requisites) {
    // The requisites are stored in the estimator's settings and the template is refilled at once,
    // so the next document shows them.
    KeyValues settings = m_estimator->settings();
    storeRequisites(settings, requisites);
    m_estimator->setSettings(std::move(settings));
    m_builder->setTemplate(filledTemplate());
}

void MainWindow::editRequisites() {
    RequisitesDialog dialog(requisites(), this);
    // A cancelled dialog changes nothing. Accepted requisites are set on this estimate and also
    // remembered as defaults for new estimates.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const EstimateRequisites entered = dialog.requisites();
    setRequisites(entered);
    rememberRequisiteDefaults(entered);
}

void MainWindow::chooseLayout(SheetLayout layout) {
    // Sets the printing form, checks its menu item without reporting it, and remembers it for the
    // next run.
    m_printing->setLayout(layout);
    m_menu->showLayout(layout == SheetLayout::Form2P ? MainMenu::kForm2PLayout
                                                     : MainMenu::kStandardLayout);
    rememberSheetLayout(layout);
}

const ReferenceBook& MainWindow::referenceBook(Book book) {
    // Any book other than k2015Book gives the program's own book.
    if (book != k2015Book)
        return *m_priceBook;
    // The 2015 book is built on its first request and kept for the window's lifetime.
    if (!m_book2015)
        m_book2015 = std::make_unique<TabulatedBook>(makeSbcp2015Book());
    return *m_book2015;
}

void MainWindow::applyBook(int book) {
    // Any number other than k2015Book is taken as the 2006 book.
    m_book = book == k2015Book ? k2015Book : k2006Book;
    const ReferenceBook& chosen = referenceBook(m_book);
    // The estimator is switched before the panel. The panel's setBook looks nothing up, so each
    // caller of applyBook then chooses a section or an item.
    m_estimator->setBook(chosen);
    m_inputPanel->setBook(chosen);
    // The document template depends on the books in use, so it is refilled.
    m_builder->setTemplate(filledTemplate());
}

void MainWindow::applyMethod(const MethodChoice& choice) {
    m_estimator->setExtrapolation(choice.extrapolate);
    m_inputPanel->setRowByQuantity(choice.chooseRowByQuantity);
}

void MainWindow::chooseMethod(const MethodChoice& choice) {
    applyMethod(choice);
    m_methodMenu->showChoice(choice);
    rememberMethodChoice(choice);
    // The range hint is shown again under the new method.
    m_inputPanel->showRangeHint();
}

void MainWindow::chooseComplexity() {
    // The dialog starts from the coefficients now pending and the ones known from earlier runs; a
    // cancel leaves both unchanged.
    ComplexityDialog dialog(m_estimator->cost().complexity(), rememberedCoefficients(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_estimator->setComplexity(dialog.coefficients());
    rememberCoefficients(dialog.knownAfter());
    showComplexity();
}

void MainWindow::showComplexity() {
    // The button says which factor the next row gets, until the row takes it.
    const std::vector<ComplexityCoefficient>& list = m_estimator->cost().complexity();
    QPushButton* button = m_resultsPanel->coefficientsButton();
    // Example: with no pending coefficients the button reads "Коэффициенты"; with some, it adds a
    // second line of "K=" and their combined value, while the tooltip lists them.
    button->setText(list.empty()
                        ? QStringLiteral("Коэффициенты")
                        : QStringLiteral("Коэффициенты\nK=") +
                              QString::fromStdString(numberToText(combineComplexity(list))));
    button->setToolTip(complexityText(list));
}

void MainWindow::applyVatRate(VatRate rate) {
    // The totals and the words line are published again before the label names the rate.
    m_estimator->setVatRate(rate);
    m_resultsPanel->showVatRate();
}

void MainWindow::chooseBook(int book) {
    // Section 0 is chosen after the book change, because setBook only lists the sections. The menu
    // then checks the book and the choice is stored for the next run.
    applyBook(book);
    m_inputPanel->chooseSection(0);
    m_bookMenu->showChoice(m_book, m_estimator->vatRate());
    rememberChoice();
}

void MainWindow::chooseVatRate(VatRate rate) {
    applyVatRate(rate);
    m_bookMenu->showChoice(m_book, rate);
    rememberChoice();
}

void MainWindow::rememberChoice() const {
    rememberPricingChoice({m_book, m_estimator->vatRate()}, bookNames());
}

void MainWindow::showInputError(std::string_view message, std::string_view caption) {
    m_platform.showMessage(this, toQString(message), toQString(caption));
}

void MainWindow::menuClicked(int item) {
    // Numbers without a case, such as kFile, are ignored. File and print commands run under
    // guarded; the two windows, the Excel export, the requisites and the form choices run
    // directly.
    switch (item) {
    case MainMenu::kLoad:
        guarded(m_platform, this, [this] { loadEstimate(); });
        break;
    case MainMenu::kSave:
        guarded(m_platform, this, [this] { saveEstimate(); });
        break;
    case MainMenu::kSaveAs:
        guarded(m_platform, this, [this] { saveEstimateAs(); });
        break;
    case MainMenu::kNew:
        guarded(m_platform, this, [this] { newEstimate(); });
        break;
    case MainMenu::kOpen:
        guarded(m_platform, this, [this] { openEstimateDialog(); });
        break;
    case MainMenu::kAbout:
        m_helpWindow->present();
        break;
    case MainMenu::kLicence:
        m_licenceWindow->present();
        break;
    case MainMenu::kExportPdf:
        guarded(m_platform, this, [this] { m_printing->exportPdf(); });
        break;
    case MainMenu::kPrint:
        guarded(m_platform, this, [this] { m_printing->print(); });
        break;
    case MainMenu::kPreview:
        guarded(m_platform, this, [this] { m_printing->preview(); });
        break;
    case MainMenu::kExportExcel:
        m_printing->exportExcel();
        break;
    case MainMenu::kRequisites:
        editRequisites();
        break;
    case MainMenu::kStandardLayout:
        chooseLayout(SheetLayout::Standard);
        break;
    case MainMenu::kForm2PLayout:
        chooseLayout(SheetLayout::Form2P);
        break;
    default:
        break;
    }
}

std::optional<std::filesystem::path>
MainWindow::enterChosenFolder(const std::optional<QString>& chosen) {
    // A cancelled dialog and a folder that cannot be entered both give nullopt; only the latter
    // shows a message.
    if (!chosen)
        return std::nullopt;
    auto folder = enterFolderOf(*chosen);
    if (const auto* error = std::get_if<FileError>(&folder)) {
        m_platform.showMessage(this, fileErrorText(*error), kFileErrorCaption);
        return std::nullopt;
    }
    return std::get<std::filesystem::path>(std::move(folder));
}

void MainWindow::loadEstimate() {
    // Unsaved changes are settled first; a cancel or a failed save stops the load.
    if (!settleUnsavedChanges())
        return;
    // The chosen file only picks a folder. The estimate is read from that folder, and the current
    // file becomes estimateFilePath of it, whichever file was picked.
    const auto chosen =
        m_platform.chooseFileToOpen(this, {QStringLiteral("Open Dialog"), QStringLiteral("*.vtx"),
                                           QStringLiteral("."), QString::number(MainMenu::kLoad)});
    const std::optional<std::filesystem::path> folder = enterChosenFolder(chosen);
    if (!folder)
        return;
    LoadResult result = vertix::loadEstimate(*folder);
    // A missing estimate file is not reported, but a failed read is; the title is updated in every
    // case.
    switch (result.status) {
    case LoadResult::Status::Loaded:
        // The current file, the saved mark and the recent list change only if the load was
        // applied.
        if (applyLoaded(QStringLiteral("загрузку сметы"), std::move(*result.contents))) {
            m_file = estimateFilePath(*folder);
            m_editor->markSaved();
            rememberRecent(*m_file);
        }
        break;
    case LoadResult::Status::Missing:
        break;
    case LoadResult::Status::Failed:
        m_platform.showMessage(this, fileErrorText(*result.error), kFileErrorCaption);
        break;
    }
    updateTitle();
}

bool MainWindow::openEstimate(const QString& path) {
    if (!settleUnsavedChanges())
        return false;
    // A folder given as the path stands for the estimate file inside it.
    const std::filesystem::path file =
        QFileInfo(path).isDir() ? estimateFilePath(QFileInfo(path).filesystemAbsoluteFilePath())
                                : QFileInfo(path).filesystemAbsoluteFilePath();
    LoadResult result = loadEstimateFile(file);
    // Missing and failed files are reported and leave the current estimate untouched; false tells
    // the caller that nothing was opened.
    if (result.status == LoadResult::Status::Missing) {
        m_platform.showMessage(
            this, QStringLiteral("Файл \"") + nativePath(file) + QStringLiteral("\" не найден"),
            kFileErrorCaption);
        return false;
    }
    if (result.status == LoadResult::Status::Failed) {
        m_platform.showMessage(this, fileErrorText(*result.error), kFileErrorCaption);
        return false;
    }
    // The document is written beside the estimate, as after the other dialogs.
    std::error_code error;
    // A folder that cannot be entered is ignored here: the estimate still opens, and the working
    // directory stays where it was.
    std::filesystem::current_path(file.parent_path(), error);
    applyLoaded(QStringLiteral("открытие сметы"), std::move(*result.contents));
    m_file = file;
    m_editor->markSaved();
    rememberRecent(file);
    updateTitle();
    return true;
}

void MainWindow::openEstimateDialog() {
    if (!settleUnsavedChanges())
        return;
    // The file picked here goes to openEstimate, which settles unsaved changes again before
    // reading it.
    const auto chosen = m_platform.chooseFileToOpen(this, {QStringLiteral("Открыть смету"),
                                                           QStringLiteral("Сметы (*.vtx)"),
                                                           QStringLiteral("."), QString()});
    if (chosen)
        openEstimate(*chosen);
}

bool MainWindow::applyLoaded(const QString& text, EstimateFileContents contents) {
    // The editor captures the state before and then runs the apply step, so the whole load becomes
    // one undoable change named by text. Grid colours are applied first, then the rows, then the
    // settings, which may switch the stage, book and VAT rate.
    return m_editor->replaceWhole(
        text, [this] { return captureState(); },
        [this, &contents] {
            if (const auto& colours = contents.colours)
                m_inputPanel->applyGridColours((*colours)[0], (*colours)[1], (*colours)[2]);
            m_estimator->replaceAll(std::move(contents.table), std::move(contents.rowSettings));
            applySettings(contents.settings);
            return true;
        });
}

void MainWindow::newEstimate() {
    if (!settleUnsavedChanges())
        return;
    // The new estimate is an empty table built with the estimate's separator, plus fresh settings
    // holding only the remembered requisites.
    m_editor->replaceWhole(
        QStringLiteral("новую смету"), [this] { return captureState(); },
        [this] {
            m_estimator->replaceAll(TextTable(EstimateTable::kSeparator));
            // A new estimate starts with the designer organisation and the signatories
            // remembered from the last requisites entered.
            KeyValues settings;
            storeRequisites(settings, rememberedRequisiteDefaults());
            applySettings(settings);
            return true;
        });
    // Afterwards the file is forgotten and the blank estimate is marked as saved, so it carries no
    // unsaved mark and closing asks nothing.
    m_file.reset();
    m_editor->markSaved();
    updateTitle();
}

bool MainWindow::saveEstimate() {
    // With a current file, Save writes it at once without asking.
    if (m_file)
        return writeEstimate(*m_file);
    const auto chosen =
        m_platform.chooseFileToSave(this, {QStringLiteral("Save Dialog"), QStringLiteral("*.vtx"),
                                           QStringLiteral("."), QString::number(MainMenu::kSave)});
    const std::optional<std::filesystem::path> folder = enterChosenFolder(chosen);
    if (!folder)
        return false;
    // Without a file, the chosen folder is entered and overwriting must be confirmed. A No writes
    // nothing and returns false, which also stops settleUnsavedChanges.
    if (!m_platform.askYesNo(
            this,
            QStringLiteral("Вы точно хотите перезаписать данные.\r\nСтарые данные не сохраняются!"),
            QStringLiteral("Внимание!")))
        return false;
    return writeEstimate(estimateFilePath(*folder));
}

bool MainWindow::saveEstimateAs() {
    // The suggestion is the current file's path, or "Смета.vtx" for an estimate that was never
    // saved.
    const QString suggested = m_file ? nativePath(*m_file) : QStringLiteral("Смета.vtx");
    const auto chosen = m_platform.chooseFileToSave(this, {QStringLiteral("Сохранить смету как"),
                                                           QStringLiteral("Сметы (*.vtx)"),
                                                           QStringLiteral("."), suggested});
    if (!chosen)
        return false;
    const std::filesystem::path file = estimateFileNamed(*chosen);
    // Entering the file's folder makes it the working directory, where the document is written, as
    // after the other dialogs.
    auto folder = enterFolderOf(nativePath(file));
    if (const auto* error = std::get_if<FileError>(&folder)) {
        m_platform.showMessage(this, fileErrorText(*error), kFileErrorCaption);
        return false;
    }
    return writeEstimate(file);
}

bool MainWindow::writeEstimate(const std::filesystem::path& file) {
    const EstimateTable& table = m_estimator->table();
    // The row settings are passed as a function that returns each row's settings by pointer.
    const SaveResult result = saveEstimateFile(
        file, table.table(),
        {estimateSettings(), [&table](std::size_t row) { return &table.rowSettings(row); }});
    // On failure, the current file and the saved mark stay as they were.
    if (!result.ok()) {
        m_platform.showMessage(this, fileErrorText(*result.error), kFileErrorCaption);
        return false;
    }
    // Success makes this the current file, clears the unsaved mark, moves it to the front of the
    // recent list and updates the title.
    m_file = file;
    m_editor->markSaved();
    rememberRecent(file);
    updateTitle();
    return true;
}

bool MainWindow::settleUnsavedChanges() {
    if (!m_editor->isModified())
        return true;
    // Yes returns what the save returns, so a cancelled dialog, a refused overwrite or a failed
    // write keeps the caller from going on. No lets the caller go on and drop the changes; Cancel
    // stops it.
    switch (m_platform.askYesNoCancel(this, QStringLiteral("Сохранить изменения?"), caption())) {
    case Platform::Answer::Yes:
        return saveEstimate();
    case Platform::Answer::No:
        return true;
    case Platform::Answer::Cancel:
        break;
    }
    return false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // settled stays false when an exception escapes the save, so the window stays open with its
    // estimate.
    bool settled = false;
    guarded(m_platform, this, [this, &settled] { settled = settleUnsavedChanges(); });
    if (settled) {
        // The geometry is stored only for a close that goes ahead.
        rememberWindowPlace();
        event->accept();
    } else
        event->ignore();
}

KeyValues MainWindow::estimateSettings() const {
    // Starts from the estimator's settings and adds the keys a file also needs: the stage as its
    // code, the book's name, the VAT rate as its percent in decimal text, and the index and
    // contract fields' texts as typed.
    KeyValues settings = m_estimator->settings();
    settings["stage"] = std::string(
        EstimateTable::kStages[static_cast<std::size_t>(m_estimator->table().stageIndex())].code);
    settings["book"] = std::string(m_estimator->bookName());
    settings["vat"] = std::to_string(vatPercent(m_estimator->vatRate()));
    settings["index"] = m_inputPanel->indexField()->text().toStdString();
    settings["contract"] = m_inputPanel->contractField()->text().toStdString();
    return settings;
}

void MainWindow::applySettings(const KeyValues& settings) {
    // The estimator takes all the settings first; the keys below then bring the stage list, the
    // book, the VAT rate and the fields in line with them.
    m_estimator->setSettings(settings);
    // A key the file does not have takes the value the program starts with.
    const std::string stage = valueOr(settings, "stage", EstimateTable::kStages[0].code);
    int stageIndex = 0;
    // A code that matches no stage leaves index 0; if several match, the last one wins.
    for (std::size_t i = 0; i < EstimateTable::kStages.size(); ++i)
        if (EstimateTable::kStages[i].code == stage)
            stageIndex = static_cast<int>(i);
    // Only a changed stage is applied, with the list's signals blocked so its reaction does not
    // also run.
    if (stageIndex != m_estimator->table().stageIndex()) {
        const QSignalBlocker quiet(m_inputPanel->stageList());
        m_inputPanel->stageList()->setCurrentIndex(stageIndex);
        m_estimator->changeStage(stageIndex);
    }
    // The book and the VAT rate a start takes: the ones last chosen in the menus.
    const PricingChoice start = rememberedPricingChoice(bookNames());
    // An absent "book" key means the remembered book. A name not in bookNames gives -1 and keeps
    // the current book; after a switch, the first section is chosen because setBook looks nothing
    // up.
    const qsizetype book =
        settings.count("book") ? bookNames().indexOf(toQString(settings.at("book"))) : start.book;
    if (book >= 0 && book != m_book) {
        applyBook(static_cast<int>(book));
        m_inputPanel->chooseSection(0);
    }
    const std::string vat = valueOr(settings, "vat", std::to_string(vatPercent(start.rate)));
    // The stored text is compared with each rate's percent. Only a matching rate that differs from
    // the current one is applied; an unknown text keeps the current rate.
    for (VatRate rate : kVatRates)
        if (std::to_string(vatPercent(rate)) == vat && rate != m_estimator->vatRate())
            applyVatRate(rate);
    m_bookMenu->showChoice(m_book, m_estimator->vatRate());
    const std::pair<NumberField*, std::string> fields[] = {
        {m_inputPanel->indexField(), valueOr(settings, "index", "3.27")},
        {m_inputPanel->contractField(), valueOr(settings, "contract", "1")}};
    // A field takes the stored text only when that text is a complete entry and differs from what
    // the field shows, so a field that already shows it is left alone.
    for (const auto& [field, text] : fields)
        if (judgeEntry(text) == EntryVerdict::Complete && field->text().toStdString() != text)
            field->setText(QString::fromStdString(text));
}

EstimateState MainWindow::captureState() const {
    // The rows' snapshot and all the settings make one undo state; applyState puts both back in
    // that order.
    return EstimateState{m_estimator->snapshot(), estimateSettings()};
}

void MainWindow::applyState(const EstimateState& state) {
    m_estimator->restore(state.rows);
    applySettings(state.settings);
}

void MainWindow::editRow(std::size_t row) {
    const EstimateTable& table = m_estimator->table();
    // A row beyond the end of the table is ignored.
    if (row >= table.rowCount())
        return;
    const auto rowNumber = QString::fromStdString(
        table.cell(EstimateTable::kNumberColumn, static_cast<long long>(row)).value_or(""));
    // A row with no book key counts as priced by the program's own book.
    const std::string bookName =
        valueOr(table.rowSettings(row), kBookKey, std::string(PriceBook::kName));
    const qsizetype book = bookNames().indexOf(toQString(bookName));
    const std::string itemText =
        table.cell(EstimateTable::kItemColumn, static_cast<long long>(row)).value_or("");
    const std::optional<RowInputs> inputs = rowInputs(
        table.cell(EstimateTable::kQuantityColumn, static_cast<long long>(row)).value_or(""),
        table.cell(EstimateTable::kFormulaColumn, static_cast<long long>(row)).value_or(""));
    std::optional<std::pair<int, int>> place;
    if (book >= 0) {
        const ReferenceBook& found = referenceBook(static_cast<Book>(book));
        // Sections are searched in order, and the first item whose text matches exactly gives the
        // place. A book name not in bookNames leaves no place.
        for (std::size_t s = 0; s < found.sections().size() && !place; ++s) {
            const std::vector<std::string>& items = found.items(static_cast<long long>(s));
            const auto it = std::find(items.begin(), items.end(), itemText);
            if (it != items.end())
                place = std::pair(static_cast<int>(s), static_cast<int>(it - items.begin()));
        }
    }
    // With no place, or when rowInputs cannot read the row's quantity and formula cells, the row
    // cannot be corrected and the user is told to add it again.
    if (!place || !inputs) {
        m_platform.showMessage(
            this,
            QStringLiteral("Строка %1 не совпадает со справочником «%2»: её работы в нём нет. "
                           "Удалите строку и добавьте работу заново.")
                .arg(rowNumber, toQString(bookName)),
            QStringLiteral("Изменение строки"));
        return;
    }
    // The row's book is made current first, because chooseItem looks in the panel's present lists.
    if (book != m_book) {
        applyBook(static_cast<int>(book));
        m_bookMenu->showChoice(m_book, m_estimator->vatRate());
    }
    // The item is chosen first, then the three fields are filled, then beginEditing runs, so the
    // replace button appears only once the panel shows the row.
    m_inputPanel->chooseItem(place->first, place->second);
    m_inputPanel->quantityField()->setText(QString::fromStdString(inputs->quantity));
    m_inputPanel->indexField()->setText(QString::fromStdString(inputs->index));
    m_inputPanel->contractField()->setText(QString::fromStdString(inputs->contract));
    m_inputPanel->beginEditing(row);
    // The book's values may have changed since the row was priced: the replaced row is priced
    // by today's, which the user is told before pressing "Заменить в таблице".
    if (m_estimator->currentFormulaLine() !=
        table.cell(EstimateTable::kFormulaColumn, static_cast<long long>(row)).value_or(""))
        m_platform.showMessage(
            this,
            QStringLiteral("Строка %1 рассчитана не по нынешним значениям справочника «%2»; "
                           "после замены она будет пересчитана по ним.")
                .arg(rowNumber, toQString(bookName)),
            QStringLiteral("Изменение строки"));
    m_inputPanel->quantityField()->setFocus();
}

void MainWindow::updateTitle() {
    // Example: for "plan.vtx" with changes, the title is "plan.vtx* — " followed by the caption;
    // with changes and no file it starts "Новая смета*"; with neither, it is the caption alone.
    const bool modified = m_editor && m_editor->isModified();
    if (!m_file && !modified) {
        setWindowTitle(caption());
        return;
    }
    const QString name = m_file ? fileNameText(*m_file) : QStringLiteral("Новая смета");
    setWindowTitle(name + (modified ? QStringLiteral("*") : QString()) + QStringLiteral(" — ") +
                   caption());
}

void MainWindow::scheduleRecoveryCopy() {
    // Written as soon as the window is idle; an estimate so long that writing it would slow
    // typing down is written at most every two seconds.
    constexpr std::size_t kLongEstimate = 20000;
    if (!m_recoveryTimer->isActive())
        m_recoveryTimer->start(m_estimator->table().rowCount() < kLongEstimate ? 0 : 2000);
}

void MainWindow::writeRecoveryCopy() {
    // An estimate with no unsaved changes needs no copy, so any existing copy is dropped.
    if (!m_editor->isModified()) {
        m_recovery->discard();
        return;
    }
    const std::filesystem::path copy = m_recovery->file();
    // An empty path means no copy file is available, so nothing is written.
    if (copy.empty())
        return;
    KeyValues settings = estimateSettings();
    // The current file's absolute path goes into the copy's settings, so that a restore can name
    // the estimate's file again.
    if (m_file)
        settings[std::string(kRecoveredFileKey)] =
            QFileInfo(*m_file).absoluteFilePath().toStdString();
    const EstimateTable& table = m_estimator->table();
    // Written as a save is, so a crash in the middle leaves the previous copy whole; a copy
    // that cannot be written leaves the estimate as it is and says nothing, as it is no
    // command of the user's.
    saveEstimateFile(copy, table.table(),
                     {settings, [&table](std::size_t row) { return &table.rowSettings(row); }});
}

void MainWindow::offerRecovery() {
    // Orphans are offered one at a time. A refused one is removed, an unreadable one is skipped
    // and left in place, and the first one restored ends the loop, leaving any later orphans as
    // they are.
    for (const QString& orphan : m_recovery->orphans()) {
        if (!m_platform.askYesNo(this, QStringLiteral("Восстановить несохранённую смету?"),
                                 caption())) {
            RecoveryCopy::removeOrphan(orphan);
            continue;
        }
        LoadResult result = loadEstimateFile(QFileInfo(orphan).filesystemAbsoluteFilePath());
        if (result.status != LoadResult::Status::Loaded)
            continue;
        EstimateFileContents& contents = *result.contents;
        // The stored file key is taken out before applying, so it does not remain among the
        // estimate's settings.
        const auto original = contents.settings.find(kRecoveredFileKey);
        std::optional<std::filesystem::path> file;
        if (original != contents.settings.end()) {
            file = QFileInfo(QString::fromStdString(original->second)).filesystemAbsoluteFilePath();
            contents.settings.erase(original);
        }
        applyLoaded(QStringLiteral("восстановление сметы"), std::move(contents));
        // Unsaved still: the title marks it and closing asks about it. Its document goes
        // beside its file, as after opening it.
        m_file = file;
        std::error_code error;
        if (file)
            std::filesystem::current_path(file->parent_path(), error);
        updateTitle();
        // The restored estimate is written to this run's own copy before the orphan is removed, so
        // the orphan goes only after that copy has been written.
        writeRecoveryCopy();
        RecoveryCopy::removeOrphan(orphan);
        return;
    }
}

QStringList MainWindow::recentFiles() const {
    const std::unique_ptr<QSettings> settings = userSettings();
    // Without a settings store, the list is empty.
    return settings ? settings->value(kRecentKey).toStringList() : QStringList();
}

void MainWindow::rememberRecent(const std::filesystem::path& file) {
    // Example: with [a, b, c] stored, opening b gives [b, a, c]; the list is then cut from the end
    // down to kRecentCount.
    const QString path = QFileInfo(file).absoluteFilePath();
    QStringList files = recentFiles();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kRecentCount)
        files.removeLast();
    if (const std::unique_ptr<QSettings> settings = userSettings())
        settings->setValue(kRecentKey, files);
    fillRecentMenu();
}

void MainWindow::fillRecentMenu() {
    QMenu* menu = m_menu->recentMenu();
    if (!menu)
        return;
    menu->clear();
    const QStringList files = recentFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files.at(i);
        QAction* action = menu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)));
        connect(action, &QAction::triggered, this,
                [this, path] { guarded(m_platform, this, [this, &path] { openEstimate(path); }); });
    }
    // An empty list leaves the sub-menu disabled.
    menu->setEnabled(!files.isEmpty());
}

} // namespace vertix
