#include "ui/main_window.h"

#include "common/number_text.h"
#include "documents/document_builder.h"
#include "documents/document_template.h"
#include "documents/estimate_file.h"
#include "documents/estimate_sheet.h"
#include "engine/complexity.h"
#include "engine/estimate_table.h"
#include "pricebook/price_book.h"
#include "pricebook/reference_book.h"
#include "resources/resources.h"
#include "ui/book_menu.h"
#include "ui/complexity_dialog.h"
#include "ui/estimate_printing.h"
#include "ui/help_window.h"
#include "ui/input_panel.h"
#include "ui/licence_window.h"
#include "ui/look.h"
#include "ui/main_menu.h"
#include "ui/method_menu.h"
#include "ui/platform.h"
#include "ui/pricing_choice.h"
#include "ui/qt_text.h"
#include "ui/results_panel.h"
#include "ui/window_frame.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>

#include <filesystem>
#include <new>
#include <system_error>
#include <variant>

namespace vertix {

namespace {

// The client area below the menu bar: the outer size less the fixed frame, caption and menu.
const QSize kClientSize = frame::clientSizeOf(MainWindow::kOuterSize, frame::kFixedFrame) -
                          QSize(0, frame::kMenuBarHeight);

QString resourceText(std::string_view name) {
    return toQString(findResource(name).value_or(std::string_view()));
}

QString pathText(const std::filesystem::path& path) {
    return QDir::toNativeSeparators(QFileInfo(path).filePath());
}

// "<what failed> "<file>": <why>", Russian all through; the system's own text is added only
// for an error the program has no Russian words for.
QString fileErrorText(const FileError& error) {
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
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::filesystem::path() : folder;
}

const QString kFileErrorCaption = QStringLiteral("Ошибка");

// Runs one user action so that no exception ends the program and takes the unsaved estimate
// with it: whatever escapes is reported and the estimate stays in the window.
template <class Action> void guarded(Platform& platform, QWidget* owner, Action&& action) {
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

} // namespace

MainWindow::MainWindow(Platform& platform)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      m_platform(platform) {
    buildFrame();
    m_priceBook = std::make_unique<PriceBook>();
    buildEngine();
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
    const MethodChoice method = rememberedMethodChoice();
    applyMethod(method);
    m_methodMenu->showChoice(method);
    // Start-up step: everything is built, so the first section may now be chosen with all its
    // reactions.
    m_inputPanel->chooseSection(0);
}

const QStringList& MainWindow::bookNames() {
    static const QStringList names{toQString(PriceBook::kName), toQString(kSbcp2015BookName)};
    return names;
}

MainWindow::~MainWindow() {
    m_timer.stop();
    // The panels read the engine parts, which are members and would go first otherwise.
    delete takeCentralWidget();
}

void MainWindow::buildFrame() {
    setWindowTitle(QStringLiteral("Расчет стоимости проектных работ \"Вертикс\" Версия 0.79"));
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
    client->setFixedSize(kClientSize);
    look::setBackground(client, look::kWhite);
    setCentralWidget(client);

    m_strip = new QLabel(client);
    m_strip->setPixmap(QPixmap(QStringLiteral(":/images/bitmap1.png")));
    m_strip->setScaledContents(true);
    m_strip->setGeometry(-39, 547, 1175, 15);

    move(kScreenPlace);
    setFixedSize(kClientSize.width(), kClientSize.height() + menuBar()->sizeHint().height());
}

void MainWindow::buildPanels() {
    m_inputPanel = new InputPanel(*m_priceBook, centralWidget());
    m_inputPanel->setGeometry(10, 7, 993, 443);
    m_resultsPanel = new ResultsPanel(*m_estimator, m_platform, centralWidget());
    m_resultsPanel->setGeometry(10, 440, 993, 105);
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
    m_licenceWindow = new LicenceWindow(resourceText("Str13"), windowIcon(), this);
    m_helpWindow = new HelpWindow(resourceText("Str14"), windowIcon(), this);
}

void MainWindow::buildEngine() {
    Estimator::Notifications notifications;
    notifications.totalsChanged = [this](double runningSum) {
        m_resultsPanel->totalsChanged(runningSum);
    };
    notifications.inputError = [this](std::string_view message, std::string_view caption) {
        showInputError(message, caption);
    };
    m_estimator =
        std::make_unique<Estimator>(m_priceBook->coefficientTable(), std::move(notifications));
    // Priced by the book itself, so that its scales (ranges, fixed prices, shares) apply.
    m_estimator->setBook(*m_priceBook);
}

void MainWindow::buildDocumentBuilder() {
    m_writer = std::make_unique<FolderDocumentWriter>(workingFolder);
    m_opener = std::make_unique<PlatformDocumentOpener>(m_platform);
    m_builder = std::make_unique<DocumentBuilder>(documentTemplate(m_estimator->bookName()),
                                                  m_timer, *m_writer, *m_opener);
    m_timer.setTick([this] { m_builder->tick(); });
    m_builder->setWriteFailed([this](const FileError& error) {
        m_platform.showMessage(this, fileErrorText(error), kFileErrorCaption);
    });
    m_resultsPanel->attachDocumentBuilder(*m_builder);
}

void MainWindow::buildPrinting() {
    m_printing = new EstimatePrinting(m_platform, this, [this] {
        return estimateSheet(*m_estimator, referenceBookTitle(m_estimator->bookName()));
    });
}

const ReferenceBook& MainWindow::referenceBook(Book book) {
    if (book != k2015Book)
        return *m_priceBook;
    if (!m_book2015)
        m_book2015 = std::make_unique<TabulatedBook>(makeSbcp2015Book());
    return *m_book2015;
}

void MainWindow::applyBook(int book) {
    m_book = book == k2015Book ? k2015Book : k2006Book;
    const ReferenceBook& chosen = referenceBook(m_book);
    m_estimator->setBook(chosen);
    m_inputPanel->setBook(chosen);
    m_builder->setTemplate(documentTemplate(chosen.name()));
}

void MainWindow::applyMethod(const MethodChoice& choice) {
    m_estimator->setExtrapolation(choice.extrapolate);
    m_inputPanel->setRowByQuantity(choice.chooseRowByQuantity);
}

void MainWindow::chooseMethod(const MethodChoice& choice) {
    applyMethod(choice);
    m_methodMenu->showChoice(choice);
    rememberMethodChoice(choice);
    m_inputPanel->showRangeHint();
}

void MainWindow::chooseComplexity() {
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
    switch (item) {
    case MainMenu::kLoad:
        guarded(m_platform, this, [this] { loadEstimate(); });
        break;
    case MainMenu::kSave:
        guarded(m_platform, this, [this] { saveEstimate(); });
        break;
    case MainMenu::kAbout:
        m_helpWindow->present();
        break;
    case MainMenu::kLicence:
        m_licenceWindow->present();
        break;
    case MainMenu::kExportPdf:
        m_printing->exportPdf();
        break;
    case MainMenu::kPrint:
        m_printing->print();
        break;
    case MainMenu::kPreview:
        m_printing->preview();
        break;
    default:
        break;
    }
}

std::optional<std::filesystem::path>
MainWindow::enterChosenFolder(const std::optional<QString>& chosen) {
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
    const auto chosen =
        m_platform.chooseFileToOpen(this, {QStringLiteral("Open Dialog"), QStringLiteral("*.vtx"),
                                           QStringLiteral("."), QString::number(MainMenu::kLoad)});
    const std::optional<std::filesystem::path> folder = enterChosenFolder(chosen);
    if (!folder)
        return;
    LoadResult result = vertix::loadEstimate(*folder);
    switch (result.status) {
    case LoadResult::Status::Loaded:
        if (const auto& colours = result.contents->colours)
            m_inputPanel->applyGridColours((*colours)[0], (*colours)[1], (*colours)[2]);
        m_estimator->replaceAll(std::move(result.contents->table));
        break;
    case LoadResult::Status::Missing:
        break;
    case LoadResult::Status::Failed:
        m_platform.showMessage(this, fileErrorText(*result.error), kFileErrorCaption);
        break;
    }
}

void MainWindow::saveEstimate() {
    const auto chosen =
        m_platform.chooseFileToSave(this, {QStringLiteral("Save Dialog"), QStringLiteral("*.vtx"),
                                           QStringLiteral("."), QString::number(MainMenu::kSave)});
    const std::optional<std::filesystem::path> folder = enterChosenFolder(chosen);
    if (!folder)
        return;
    if (!m_platform.askYesNo(
            this,
            QStringLiteral("Вы точно хотите перезаписать данные.\r\nСтарые данные не сохраняются!"),
            QStringLiteral("Внимание!")))
        return;
    const SaveResult result = vertix::saveEstimate(*folder, m_estimator->table().table());
    if (!result.ok())
        m_platform.showMessage(this, fileErrorText(*result.error), kFileErrorCaption);
}

} // namespace vertix
