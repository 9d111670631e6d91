#pragma once

#include "common/key_values.h"
#include "common/shared_values.h"
#include "documents/document_platform.h"
#include "documents/estimate_requisites.h"
#include "documents/estimate_sheet.h"
#include "engine/estimator.h"
#include "engine/vat_rate.h"
#include "ui/document_services.h"
#include "ui/pricing_choice.h"

#include <QMainWindow>

#include <QStringList>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QMenu;
class QTimer;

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
class EstimateEditor;
class RecoveryCopy;
struct EstimateState;
struct EstimateFileContents;
class JustificationFinder;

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

    // The requisites of the estimate, kept in its settings (and so in its file): they fill
    // "Отчет.doc", the PDF, the print and the workbook. "Реквизиты сметы…" edits them and
    // remembers the designer organisation and the signatories as the defaults of new estimates.
    EstimateRequisites requisites() const;
    void setRequisites(const EstimateRequisites& requisites);
    void editRequisites();
    // The form of the PDF and the print, remembered for the next start.
    void chooseLayout(SheetLayout layout);
    // Where each row's price comes from: the source the row keeps, or for a row saved without
    // one, its item text found in its book.
    std::vector<std::string> justifications();

    EstimateEditor& editor() const { return *m_editor; }
    // "Правка": "Отменить …", "Повторить …", then "Изменить строку".
    QMenu* editMenu() const { return m_editMenu; }
    // The file the estimate came from or was last saved to; none for a new estimate.
    const std::optional<std::filesystem::path>& estimateFile() const { return m_file; }
    // Opens an estimate file of any name, as "Открыть…" does after its dialog (asking first
    // about unsaved changes); false when nothing was opened.
    bool openEstimate(const QString& path);
    // The correction of a row begins: its item, quantity and coefficients come into the input
    // panel, found from the row's texts in the book it was priced by.
    void editRow(std::size_t row);
    // The estimate's settings as a file keeps them: its own map with the stage, book, VAT rate
    // and coefficients in force.
    KeyValues estimateSettings() const;
    // The recent estimates, newest first (at most kRecentCount).
    static constexpr int kRecentCount = 8;
    QStringList recentFiles() const;

    // Copies of unsaved estimates that a killed or crashed program left: each is offered,
    // "Восстановить несохранённую смету?", until one is taken back as an unsaved estimate.
    void offerRecovery();

    // The caption of the window; the title adds the estimate's name and a mark for changes.
    static const QString& caption();

    // The size and place the window had when it was last closed, if any (the program's start
    // does this; a window built otherwise starts at its start-up size and place).
    void restoreWindowPlace();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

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
    // Saves to the estimate's own file, or as before (the folder's "Vertix.vtx") for a new one.
    bool saveEstimate();
    bool saveEstimateAs();
    bool writeEstimate(const std::filesystem::path& file);
    void newEstimate();
    void openEstimateDialog();
    // Unsaved changes: "Сохранить изменения?"; false when the user cancels (or the save fails).
    bool settleUnsavedChanges();
    bool applyLoaded(const QString& text, EstimateFileContents contents);
    void applySettings(const KeyValues& settings);
    EstimateState captureState() const;
    void applyState(const EstimateState& state);
    void buildEditMenu();
    void updateTitle();
    void rememberRecent(const std::filesystem::path& file);
    void fillRecentMenu();
    void scheduleRecoveryCopy();
    void rememberWindowPlace() const;
    void writeRecoveryCopy();
    // Makes the folder of the file chosen in a dialog the working folder; nothing when the
    // dialog was cancelled or the folder cannot be entered, which the user is told.
    std::optional<std::filesystem::path> enterChosenFolder(const std::optional<QString>& chosen);
    void showInputError(std::string_view message, std::string_view caption);
    // The document template of the book in use with the requisites filled in.
    std::string filledTemplate() const;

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
    std::unique_ptr<JustificationFinder> m_justifications2006;
    std::unique_ptr<JustificationFinder> m_justifications2015;

    InputPanel* m_inputPanel = nullptr;
    ResultsPanel* m_resultsPanel = nullptr;
    HelpWindow* m_helpWindow = nullptr;
    LicenceWindow* m_licenceWindow = nullptr;
    MainMenu* m_menu = nullptr;
    EstimatePrinting* m_printing = nullptr;
    BookMenu* m_bookMenu = nullptr;
    MethodMenu* m_methodMenu = nullptr;
    QLabel* m_strip = nullptr;
    EstimateEditor* m_editor = nullptr;
    QMenu* m_editMenu = nullptr;
    std::optional<std::filesystem::path> m_file;
    std::unique_ptr<RecoveryCopy> m_recovery;
    QTimer* m_recoveryTimer = nullptr;
};

// The system's name of the main window.
using TClassMainForm_1F732A0 = MainWindow;

} // namespace vertix
