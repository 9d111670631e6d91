#pragma once

#include "ui/framed_box.h"

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vertix {

class FlatButton;
class GradientProgressBar;
class Platform;
class SharedValues;
class DocumentBuilder;

// The results at the bottom of the main window: the totals, the stage coefficient in force, the
// print button with its progress bar and the button to the maker's web site. It computes
// nothing; it shows the shared totals when told they changed.
class ResultsPanel : public FramedBox {
    Q_OBJECT
public:
    static constexpr int kProgressMaximum = 28;
    static const QUrl& makerWebAddress();

    ResultsPanel(SharedValues& shared, Platform& platform, QWidget* parent);

    // Connects the document builder: its value slots read the totals and the amount line
    // through this panel, its progress comes back here.
    void attachDocumentBuilder(DocumentBuilder& builder);

    // Inputs from the estimate table and the amount block.
    void totalsChanged(double runningSum);
    void setAmountInWords(const std::string& line);
    void documentProgress(int step);

    const std::string& amountInWords() const { return m_amountInWords; }

    // The controls, for the main window's wiring and for tests.
    QPushButton* printButton() const { return m_printButton; }
    FlatButton* webSiteButton() const { return m_webSiteButton; }
    QPushButton* coefficientsButton() const { return m_coefficientsButton; }
    GradientProgressBar* progressBar() const { return m_progressBar; }
    QLineEdit* totalBox() const { return m_totalBox; }
    QLineEdit* stageAmountBox() const { return m_stageAmountBox; }
    QLineEdit* vatTotalBox() const { return m_vatTotalBox; }
    QLabel* coefficientLabel() const { return m_coefficientLabel; }

signals:
    // Asks the input panel to rebuild the print table; handled before the signal returns.
    void printTableRequested();

private:
    void buildButtons();
    void buildValues();
    void print();
    void showStageCoefficient();

    SharedValues& m_shared;
    Platform& m_platform;
    DocumentBuilder* m_builder = nullptr;
    std::string m_amountInWords;

    QPushButton* m_printButton = nullptr;
    FlatButton* m_webSiteButton = nullptr;
    GradientProgressBar* m_progressBar = nullptr;
    QPushButton* m_coefficientsButton = nullptr;
    QLineEdit* m_totalBox = nullptr;
    QLineEdit* m_stageAmountBox = nullptr;
    QLineEdit* m_vatTotalBox = nullptr;
    QLabel* m_coefficientLabel = nullptr;
};

// The system's name of the results panel.
using TClassChildGroupBox_1FFD680 = ResultsPanel;

} // namespace vertix
