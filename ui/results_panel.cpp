/*
 * Builds the results panel of fixed-place controls and keeps it showing the estimator's shared
 * totals. The constructor makes the print, web-site and coefficients buttons, the progress bar,
 * and the boxes for the total, the stage amount and the total with VAT. totalsChanged() copies the
 * shared texts into the boxes, enables printing and updates the stage coefficient label.
 * attachDocumentBuilder() connects the builder and routes its progress steps to the bar. print()
 * runs the optional before-print hook and then printEstimate().
 */
#include "ui/results_panel.h"

#include "common/shared_values.h"
#include "documents/document_builder.h"
#include "documents/estimate_document.h"
#include "engine/estimate_table.h"
#include "engine/estimator.h"
#include "ui/flat_button.h"
#include "ui/gradient_progress_bar.h"
#include "ui/look.h"
#include "ui/platform.h"
#include "ui/qt_text.h"
#include "ui/widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace vertix {

namespace {

// A name the shared values do not hold gives an empty text, which blanks its box.
QString sharedText(const SharedValues& shared, std::string_view name) {
    return toQString(shared.text(name).value_or(std::string()));
}

// The totals are announced more than once per change of the estimate; setting a box to the text
// it already shows would lay that text out again for nothing.
void showText(QLineEdit* box, const QString& text) {
    if (box->text() != text)
        box->setText(text);
}

} // namespace

// A function-local static keeps the address alive, so the returned reference is always valid.
const QUrl& ResultsPanel::makerWebAddress() {
    static const QUrl address(QStringLiteral("https://lambern.example/"));
    return address;
}

ResultsPanel::ResultsPanel(Estimator& estimator, Platform& platform, QWidget* parent)
    : FramedBox(QStringLiteral("Результат расчета сметной стоимости объекта проектирования"),
                parent),
      m_estimator(estimator), m_platform(platform) {
    setFont(look::sansFont());
    look::setBackground(this, look::kWhite);
    buildButtons();
    buildValues();
}

// The print button stays disabled until the first totalsChanged() call.
void ResultsPanel::buildButtons() {
    m_printButton = widgets::button(this, {7, 20, 285, 35}, QStringLiteral("Вывести на печать"));
    m_printButton->setEnabled(false);
    connect(m_printButton, &QPushButton::clicked, this, &ResultsPanel::print);

    m_webSiteButton = new FlatButton(QStringLiteral("Ламберн"), look::kCream, look::kSky, this);
    m_webSiteButton->setGeometry(297, 20, 215, 35);
    m_webSiteButton->setFont(look::serifFont());
    look::setColours(m_webSiteButton, look::kNavy, look::kCream);
    m_webSiteButton->setToolTip(QStringLiteral("Нажав на кнопку вы попадете на наш сайт"));
    connect(m_webSiteButton, &FlatButton::clicked, this,
            [this] { m_platform.openUrl(makerWebAddress()); });

    // The bar's maximum is kProgressMaximum (28), so the steps from documentProgress() are read on
    // that scale.
    m_progressBar =
        new GradientProgressBar(kProgressMaximum, look::kSky, look::kSky, look::kNavy, this);
    m_progressBar->setGeometry(5, 60, 505, 35);

    // Opens the complexity coefficients of the next row; the main window connects it.
    m_coefficientsButton =
        widgets::button(this, {525, 60, 105, 35}, QStringLiteral("Коэффициенты"));
}

// Each label uses widgets::label's default bold font. Each value box starts showing "0" until the
// first totals arrive.
void ResultsPanel::buildValues() {
    const QString roubles = QStringLiteral("руб.");
    widgets::label(this, {670, 22, 48, 17}, QStringLiteral("ВСЕГО:"), look::kActiveCaption);
    m_totalBox = widgets::valueBox(this, {861, 20, 95, 20}, look::kPaleGreen);
    widgets::label(this, {959, 22, 28, 17}, roubles, look::kGrey);

    widgets::label(this, {670, 47, 106, 17}, QStringLiteral("Стадия проекта -"),
                   look::kActiveCaption);
    // The first stage's coefficient is shown until the estimator names a stage.
    m_coefficientLabel =
        widgets::label(this, {780, 47, 76, 17},
                       toQString(EstimateTable::kStages[0].coefficientLabel), look::kBlue);
    m_stageAmountBox = widgets::valueBox(this, {861, 45, 95, 20}, look::kPaleGreen);
    widgets::label(this, {959, 47, 28, 17}, roubles, look::kGrey);

    m_vatTotalLabel = widgets::label(this, {670, 72, 115, 17}, QStringLiteral("ИТОГО с НДС 18%"),
                                     look::kActiveCaption);
    m_vatTotalBox = widgets::valueBox(this, {861, 70, 95, 20}, look::kPaleGreen);
    widgets::label(this, {959, 72, 28, 17}, roubles, look::kGrey);
}

// Only a raw pointer is kept, so the builder must stay alive as long as the print button can be
// pressed.
void ResultsPanel::attachDocumentBuilder(DocumentBuilder& builder) {
    m_builder = &builder;
    connectDocumentSlots(builder, m_estimator);
    builder.setProgress([this](int step) { documentProgress(step); });
}

// The argument is ignored; every figure is read from the estimator's shared values.
void ResultsPanel::totalsChanged(double /*runningSum*/) {
    const SharedValues& shared = m_estimator.sharedValues();
    showText(m_totalBox, sharedText(shared, kTotalName));
    showText(m_stageAmountBox, sharedText(shared, kStageTotalName));
    showText(m_vatTotalBox, sharedText(shared, kVatTotalName));
    // Any totals make a document worth printing, even a zero one; nothing disables it again.
    m_printButton->setEnabled(true);
    showStageCoefficient();
}

// When the stage value is not a string, or its code matches no stage, the label keeps its previous
// text.
void ResultsPanel::showStageCoefficient() {
    const SharedValue& stage = m_estimator.sharedValues().get(kStageTextName);
    const auto* code = std::get_if<std::string>(&stage);
    if (!code)
        return;
    for (const EstimateTable::Stage& stage : EstimateTable::kStages)
        if (*code == stage.code) {
            m_coefficientLabel->setText(toQString(stage.coefficientLabel));
            return;
        }
}

// Until this is called, the label shows the 18% text set in buildValues().
void ResultsPanel::showVatRate() {
    m_vatTotalLabel->setText(toQString(vertix::vatTotalLabel(m_estimator.vatRate())));
}

void ResultsPanel::documentProgress(int step) {
    m_progressBar->setPosition(step);
}

// The hook runs even when no builder is attached; in that case nothing is printed.
void ResultsPanel::print() {
    if (m_beforePrint)
        m_beforePrint();
    if (m_builder)
        printEstimate(m_estimator, *m_builder);
}

} // namespace vertix
