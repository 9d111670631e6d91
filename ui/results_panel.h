#pragma once

#include <functional>

#include "ui/framed_box.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vertix {

class DocumentBuilder;
class Estimator;
class FlatButton;
class GradientProgressBar;
class Platform;

// The results at the bottom of the main window: the totals, the stage coefficient in force, the
// print button with its progress bar and the button to the maker's web site. It computes
// nothing; it shows the estimator's shared totals when told they changed.
class ResultsPanel : public FramedBox {
    Q_OBJECT
public:
    static constexpr int kProgressMaximum = 28;
    static const QUrl& makerWebAddress();

    // The estimator must outlive the panel.
    ResultsPanel(Estimator& estimator, Platform& platform, QWidget* parent);

    // Connects the document builder: its value slots read the estimator, its progress comes
    // back here, and the print button starts it.
    void attachDocumentBuilder(DocumentBuilder& builder);
    // Runs right before each print makes the document.
    void setBeforePrint(std::function<void()> beforePrint) {
        m_beforePrint = std::move(beforePrint);
    }

    // Inputs from the estimator and the document builder.
    void totalsChanged(double runningSum);
    void documentProgress(int step);
    // Names the estimator's VAT rate in the label of the total with VAT.
    void showVatRate();

    // The controls, for the main window's wiring and for tests.
    QPushButton* printButton() const { return m_printButton; }
    FlatButton* webSiteButton() const { return m_webSiteButton; }
    QPushButton* coefficientsButton() const { return m_coefficientsButton; }
    GradientProgressBar* progressBar() const { return m_progressBar; }
    QLineEdit* totalBox() const { return m_totalBox; }
    QLineEdit* stageAmountBox() const { return m_stageAmountBox; }
    QLineEdit* vatTotalBox() const { return m_vatTotalBox; }
    QLabel* coefficientLabel() const { return m_coefficientLabel; }
    QLabel* vatTotalLabel() const { return m_vatTotalLabel; }

private:
    void buildButtons();
    void buildValues();
    void print();
    void showStageCoefficient();

    Estimator& m_estimator;
    Platform& m_platform;
    DocumentBuilder* m_builder = nullptr;

    QPushButton* m_printButton = nullptr;
    FlatButton* m_webSiteButton = nullptr;
    GradientProgressBar* m_progressBar = nullptr;
    QPushButton* m_coefficientsButton = nullptr;
    QLineEdit* m_totalBox = nullptr;
    QLineEdit* m_stageAmountBox = nullptr;
    QLineEdit* m_vatTotalBox = nullptr;
    QLabel* m_coefficientLabel = nullptr;
    QLabel* m_vatTotalLabel = nullptr;
    std::function<void()> m_beforePrint;
};

// The system's name of the results panel.
using TClassChildGroupBox_1FFD680 = ResultsPanel;

} // namespace vertix
