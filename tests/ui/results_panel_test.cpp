/*
 * Drives a ResultsPanel built over a bare Estimator and a FakePlatform by calling its notification
 * slots directly, then reads back its boxes, label, progress bar and web site button. Totals are
 * written into the estimator's shared values before totalsChanged is called, so each case checks
 * what the panel reads from those values, not the sum passed to the slot. Progress cases call
 * documentProgress twice, so only the latest step should decide the fill. The web site case shows
 * the panel, sends enter, press, release and leave events to follow the button's edge, then checks
 * the address the fake platform recorded.
 */
#include "fake_platform.h"

#include "common/cp1251.h"
#include "common/shared_values.h"
#include "engine/estimate_table.h"
#include "engine/estimator.h"
#include "ui/flat_button.h"
#include "ui/gradient_progress_bar.h"
#include "ui/results_panel.h"

#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vertix;

namespace {

// The panel reads the totals only; items are never priced here.
const TextTable kNoCoefficients('=');

} // namespace

// The results panel on its own: fed the notifications the estimate sends it.
class ResultsPanelTest : public QObject {
    Q_OBJECT
private slots:
    void totalsShowTheSharedValues_data();
    void totalsShowTheSharedValues();
    void unknownStageCodeKeepsTheLabel();
    void progressFillsItsShare_data();
    void progressFillsItsShare();
    void progressIsAVerticalGradient();
    void webSiteButtonEdgesAndOpen();
};

// Each row gives the total put in the shared values, the stage text, how the total box must then
// read, and the coefficient label, which pairs the stage with its coefficient: 0.5 for "(П)", 1
// for "(Р)" and 1.25 for "(РП)".
void ResultsPanelTest::totalsShowTheSharedValues_data() {
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("shownTotal");
    QTest::addColumn<QString>("label");
    QTest::newRow("no trailing zero") << 1234.5 << "(П)"
                                      << "1234.5"
                                      << "(П) К=0.5";
    QTest::newRow("whole roubles") << 1180.0 << "(Р)"
                                   << "1180"
                                   << "(Р) К=1";
    QTest::newRow("zero") << 0.0 << "(РП)"
                          << "0"
                          << "(РП) К=1.25";
}

void ResultsPanelTest::totalsShowTheSharedValues() {
    QFETCH(double, total);
    QFETCH(QString, stage);
    QFETCH(QString, shownTotal);
    QFETCH(QString, label);
    Estimator estimator(kNoCoefficients);
    SharedValues& shared = estimator.sharedValues();
    FakePlatform platform;
    ResultsPanel panel(estimator, platform, nullptr);
    // A fresh estimator already holds the stage text "(П)", so the panel starts from that stage
    // before anything is set.
    QCOMPARE(shared.text(kStageTextName), std::optional<std::string>("(П)"_w));
    shared.set(kTotalName, total);
    shared.set(kStageTotalName, 2.25);
    // The stored VAT total carries a floating-point tail, and the box must show it rounded to
    // 40816.27.
    shared.set(kVatTotalName, 40816.270000000004);
    // The stage text is stored as CP1251 bytes, so the UTF-8 test data is converted before it is
    // set.
    shared.set(kStageTextName, utf8ToCp1251(stage.toStdString()));
    // The argument is 0.0 in every row: the boxes must follow the shared values rather than this
    // sum, and a zero sum must still enable printing.
    panel.totalsChanged(0.0); // a zero sum enables printing as well
    QCOMPARE(panel.totalBox()->text(), shownTotal);
    QCOMPARE(panel.stageAmountBox()->text(), QString("2.25"));
    QCOMPARE(panel.vatTotalBox()->text(), QString("40816.27"));
    QCOMPARE(panel.coefficientLabel()->text(), label);
    QVERIFY(panel.printButton()->isEnabled());
    QVERIFY(panel.totalBox()->isReadOnly());
}

void ResultsPanelTest::unknownStageCodeKeepsTheLabel() {
    Estimator estimator(kNoCoefficients);
    SharedValues& shared = estimator.sharedValues();
    FakePlatform platform;
    ResultsPanel panel(estimator, platform, nullptr);
    shared.set(kStageTextName, std::string("(Р)"_w));
    panel.totalsChanged(1.0);
    // A lowercase code, an integer and an empty value are each not a stage the panel knows; after
    // each one the label must still show the last known stage "(Р)" with its coefficient.
    for (SharedValue odd :
         {SharedValue(std::string("(р)"_w)), SharedValue(std::int64_t{1}), SharedValue()}) {
        shared.set(kStageTextName, odd);
        panel.totalsChanged(1.0);
        QCOMPARE(panel.coefficientLabel()->text(), QString("(Р) К=1"));
    }
}

void ResultsPanelTest::progressFillsItsShare_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("filled");
    // The bar is 505 pixels wide: 14 of 28 is 252.5 pixels, a tie going to the even 252.
    QTest::newRow("half") << 14 << 14 << 252;
    // One step of 28 on 505 pixels is 18.04 pixels, drawn as 18.
    QTest::newRow("one step") << 1 << 1 << 18;
    QTest::newRow("full") << 28 << 28 << 505;
    // A step past the end, such as the builder's last step 29, is held at position 28 and fills
    // the whole bar.
    QTest::newRow("builder's last step") << 29 << 28 << 505;
    // A negative step is held at position 0 and draws no fill at all.
    QTest::newRow("negative empties") << -3 << 0 << 0;
}

void ResultsPanelTest::progressFillsItsShare() {
    QFETCH(int, step);
    QFETCH(int, position);
    QFETCH(int, filled);
    Estimator estimator(kNoCoefficients);
    FakePlatform platform;
    ResultsPanel panel(estimator, platform, nullptr);
    // A first step of 20 comes before each case's step, so the later call must replace it even
    // when the new step is lower.
    panel.documentProgress(20);
    panel.documentProgress(step);
    QCOMPARE(panel.progressBar()->position(), position);
    QCOMPARE(panel.progressBar()->width(), 505);
    QCOMPARE(panel.progressBar()->filledWidth(), filled);
}

void ResultsPanelTest::progressIsAVerticalGradient() {
    Estimator estimator(kNoCoefficients);
    FakePlatform platform;
    ResultsPanel panel(estimator, platform, nullptr);
    // Step 14 fills the left half, 252 pixels, so column 10 lies in the fill and column 300 lies
    // beyond it.
    panel.documentProgress(14);
    const QImage image = panel.progressBar()->grab().toImage();
    const QColor sky(166, 202, 240);
    const QColor navy(0, 0, 128);
    // Allows up to 11 per channel, so the top and bottom lines need only come close to the
    // gradient's end colours.
    auto near = [](QColor a, QColor b) {
        return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 &&
               qAbs(a.blue() - b.blue()) < 12;
    };
    QVERIFY(near(image.pixelColor(10, 0), sky));
    QVERIFY(near(image.pixelColor(10, image.height() - 1), navy));
    QCOMPARE(image.pixelColor(10, 5), image.pixelColor(200, 5)); // one colour per line
    // Right of the filled part only the background shows, top and bottom alike.
    QCOMPARE(image.pixelColor(300, image.height() - 1), sky);
    QCOMPARE(image.pixelColor(300, 0), sky);
}

void ResultsPanelTest::webSiteButtonEdgesAndOpen() {
    Estimator estimator(kNoCoefficients);
    FakePlatform platform;
    ResultsPanel panel(estimator, platform, nullptr);
    panel.show();
    // The panel is shown so that the enter, mouse and leave events reach a widget that is on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    FlatButton* button = panel.webSiteButton();
    QCOMPARE(button->text(), QString("Ламберн"));
    QCOMPARE(button->toolTip(), QString("Нажав на кнопку вы попадете на наш сайт"));
    QCOMPARE(button->edge(), FlatButton::Edge::Border);

    const QPointF centre = QRectF(button->rect()).center();
    // The enter and leave events are sent directly instead of moving the pointer, so the hover
    // edge is tested without a real cursor.
    QEnterEvent enter(centre, button->mapToGlobal(centre), button->mapToGlobal(centre));
    QCoreApplication::sendEvent(button, &enter);
    QCOMPARE(button->edge(), FlatButton::Edge::Raised);
    QTest::mousePress(button, Qt::LeftButton);
    QCOMPARE(button->edge(), FlatButton::Edge::Sunken);
    // The release completes the click, which must open the maker's address through the platform.
    QTest::mouseRelease(button, Qt::LeftButton);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    QCOMPARE(button->edge(), FlatButton::Edge::Border);

    // Exactly one address was opened, and it is the panel's own.
    QCOMPARE(platform.openedUrls, QList<QUrl>{ResultsPanel::makerWebAddress()});
    QVERIFY(platform.openedUrls[0].isValid());
}

QTEST_MAIN(ResultsPanelTest)
#include "results_panel_test.moc"
