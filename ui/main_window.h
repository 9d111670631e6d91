#pragma once

#include "common/shared_values.h"
#include "documents/document_platform.h"
#include "engine/estimator.h"
#include "engine/vat_rate.h"
#include "ui/document_services.h"
#include "ui/pricing_choice.h"

#include <QMainWindow>

#include <QStringList>

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

class QLabel;

namespace vertix {

class BookMenu;
class MainMenu;
class MethodMenu;
class ReferenceBook;
class TabulatedBook;
class Platform;
class PriceBook;
class LicenceWindow;
class HelpWindow;
class InputPanel;
class ResultsPanel;
class DocumentBuilder;
class EstimatePrinting;

// The main window. It builds every part of the program once, joins their notifications and
// owns them until it closes; it computes nothing itself.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize kOuterSize{1019, 613};
    static constexpr QPoint kScreenPlace{20, 105};

    // Builds the window and its parts with no notification travelling, then runs the start-up
    // step (the first section chosen). The window is not shown yet.
    explicit MainWindow(Platform& platform);
    ~MainWindow() override;

    InputPanel* inputPanel() const { return m_inputPanel; }
    ResultsPanel* resultsPanel() const { return m_resultsPanel; }
    HelpWindow* helpWindow() const { return m_helpWindow; }
    LicenceWindow* licenceWindow() const { return m_licenceWindow; }
    MainMenu* mainMenu() const { return m_menu; }
    BookMenu* bookMenu() const { return m_bookMenu; }
    MethodMenu* methodMenu() const { return m_methodMenu; }
    QLabel* decorativeStrip() const { return m_strip; }
    const Estimator& estimator() const { return *m_estimator; }
    const EstimateTable& estimate() const { return m_estimator->table(); }
    const SharedValues& sharedValues() const { return m_estimator->sharedValues(); }
    const DocumentBuilder& documentBuilder() const { return *m_builder; }
    EstimatePrinting* estimatePrinting() const { return m_printing; }

    // The books in the order the "Справочник" menu lists them: the 2006 book, then the 2015 one.
    enum Book { k2006Book = 0, k2015Book = 1 };
    static const QStringList& bookNames();
    // The book the next rows are priced by; its name is what a document names.
    Book book() const { return m_book; }
    std::string_view bookName() const { return m_estimator->bookName(); }

    // As the menus do: each choice is remembered for the next start. Choosing a book fills the
    // lists from it and runs the section-chosen step; the rows in the estimate stay as they are.
    void chooseBook(int book);
    void chooseVatRate(VatRate rate);
    // The switches of the "Расчёт" menu, remembered for the next start.
    void chooseMethod(const MethodChoice& choice);
    // Opens the dialog of the complexity coefficients of the next row.
    void chooseComplexity();

private:
    void buildFrame();
    void buildEngine();
    void buildPanels();
    void buildDocumentBuilder();
    void buildWindows();
    void buildPrinting();
    void menuClicked(int item);
    void applyBook(int book);
    void applyMethod(const MethodChoice& choice);
    void showComplexity();
    void applyVatRate(VatRate rate);
    const ReferenceBook& referenceBook(Book book);
    void rememberChoice() const;
    void loadEstimate();
    void saveEstimate();
    // Makes the folder of the file chosen in a dialog the working folder; nothing when the
    // dialog was cancelled or the folder cannot be entered, which the user is told.
    std::optional<std::filesystem::path> enterChosenFolder(const std::optional<QString>& chosen);
    void showInputError(std::string_view message, std::string_view caption);

    Platform& m_platform;
    std::unique_ptr<PriceBook> m_priceBook;
    // Made when first chosen: a start with the 2006 book reads none of its data.
    std::unique_ptr<TabulatedBook> m_book2015;
    Book m_book = k2006Book;
    std::unique_ptr<Estimator> m_estimator;
    QtDocumentTimer m_timer;
    std::unique_ptr<DocumentWriter> m_writer;
    std::unique_ptr<DocumentOpener> m_opener;
    std::unique_ptr<DocumentBuilder> m_builder;

    InputPanel* m_inputPanel = nullptr;
    ResultsPanel* m_resultsPanel = nullptr;
    HelpWindow* m_helpWindow = nullptr;
    LicenceWindow* m_licenceWindow = nullptr;
    MainMenu* m_menu = nullptr;
    EstimatePrinting* m_printing = nullptr;
    BookMenu* m_bookMenu = nullptr;
    MethodMenu* m_methodMenu = nullptr;
    QLabel* m_strip = nullptr;
};

// The system's name of the main window.
using TClassMainForm_1F732A0 = MainWindow;

} // namespace vertix
