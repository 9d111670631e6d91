#pragma once

#include "common/shared_values.h"
#include "documents/document_platform.h"
#include "engine/estimator.h"
#include "ui/document_services.h"

#include <QMainWindow>

#include <memory>

class QLabel;

namespace vertix {

class MainMenu;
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
    QLabel* decorativeStrip() const { return m_strip; }
    const Estimator& estimator() const { return *m_estimator; }
    const EstimateTable& estimate() const { return m_estimator->table(); }
    const SharedValues& sharedValues() const { return m_estimator->sharedValues(); }
    const DocumentBuilder& documentBuilder() const { return *m_builder; }
    EstimatePrinting* estimatePrinting() const { return m_printing; }

private:
    void buildFrame();
    void buildEngine();
    void buildPanels();
    void buildDocumentBuilder();
    void buildWindows();
    void buildPrinting();
    void menuClicked(int item);
    void loadEstimate();
    void saveEstimate();
    void showInputError(std::string_view message, std::string_view caption);

    Platform& m_platform;
    std::unique_ptr<PriceBook> m_priceBook;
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
    QLabel* m_strip = nullptr;
};

// The system's name of the main window.
using TClassMainForm_1F732A0 = MainWindow;

} // namespace vertix
