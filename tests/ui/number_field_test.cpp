#include "common/number_text.h"
#include "ui/number_field.h"

#include <QTest>

#include <optional>

using vertix::NumberField;

Q_DECLARE_METATYPE(std::optional<double>)

// The number fields judged as the user edits them: one edit per row, applied to a fresh field.
class NumberFieldTest : public QObject {
    Q_OBJECT
private slots:
    void replacingTheText_data();
    void replacingTheText();
    void rejectedKeyBringsBackLastValidCaret();
    void typingAfterAnUnfinishedEntry();
};

void NumberFieldTest::replacingTheText_data() {
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<std::optional<double>>("number");

    const std::optional<double> none;
    QTest::newRow("comma refused") << "1"
                                   << "1,5"
                                   << "1" << std::optional(1.0);
    QTest::newRow("emptied shows 0") << "3.27"
                                     << ""
                                     << "0" << std::optional(0.0);
    QTest::newRow("lone minus is unfinished") << "1"
                                              << "-"
                                              << "-" << none;
    QTest::newRow("lone plus is unfinished") << "1"
                                             << "+"
                                             << "+" << none;
    QTest::newRow("lone point is unfinished") << "1"
                                              << "."
                                              << "." << none;
    QTest::newRow("open exponent is unfinished") << "1"
                                                 << "1e"
                                                 << "1e" << none;
    QTest::newRow("open signed exponent is unfinished") << "1"
                                                        << "1e-"
                                                        << "1e-" << none;
    QTest::newRow("trailing point is complete") << "1"
                                                << "2."
                                                << "2." << std::optional(2.0);
    QTest::newRow("exponent with sign") << "1"
                                        << "2.5e+3"
                                        << "2.5e+3" << std::optional(2500.0);
    QTest::newRow("capital exponent is lowered") << "1"
                                                 << "1E2"
                                                 << "1E2" << std::optional(100.0);
    QTest::newRow("exponent") << "1"
                              << "1e-2"
                              << "1e-2" << std::optional(0.01);
    QTest::newRow("blanks inside the exponent")
        << "1"
        << "1e - 2"
        << "1e - 2" << std::optional(vertix::textToNumber("1e - 2"));
    QTest::newRow("trailing blank") << "1"
                                    << "7 "
                                    << "7 " << std::optional(7.0);
    QTest::newRow("leading point") << "1"
                                   << "+.5"
                                   << "+.5" << std::optional(0.5);
    QTest::newRow("negative") << "1"
                              << "-12.25"
                              << "-12.25" << std::optional(-12.25);
    QTest::newRow("leading blank refused") << "1"
                                           << " 1"
                                           << "1" << std::optional(1.0);
    QTest::newRow("text after exponent refused") << "1"
                                                 << "1e5x"
                                                 << "1" << std::optional(1.0);
    QTest::newRow("letters refused") << "3.27"
                                     << "abc"
                                     << "3.27" << std::optional(3.27);
    QTest::newRow("Cyrillic refused") << "1"
                                      << "два"
                                      << "1" << std::optional(1.0);
    QTest::newRow("blank before exponent mark") << "1"
                                                << "1 e2"
                                                << "1 e2" << std::optional(100.0);
    QTest::newRow("two signs refused") << "1"
                                       << "--1"
                                       << "1" << std::optional(1.0);
}

// Replacing the whole text in one change, as a paste over a selection does.
void NumberFieldTest::replacingTheText() {
    QFETCH(QString, initial);
    QFETCH(QString, entered);
    QFETCH(QString, shown);
    QFETCH(std::optional<double>, number);

    NumberField field(initial, nullptr);
    field.selectAll();
    field.insert(entered);
    QCOMPARE(field.text(), shown);
    QCOMPARE(field.number().has_value(), number.has_value());
    if (number)
        QCOMPARE(*field.number(), *number);
}

void NumberFieldTest::rejectedKeyBringsBackLastValidCaret() {
    NumberField field("1", nullptr);
    field.show();
    field.setFocus();
    field.setCursorPosition(1);
    QTest::keyClicks(&field, "25"); // "125", caret 3: the last valid state
    QTest::keyClick(&field, Qt::Key_Home);
    QTest::keyClick(&field, Qt::Key_Comma);
    QCOMPARE(field.text(), QString("125"));
    QCOMPARE(field.cursorPosition(), 3);
    QTest::keyClicks(&field, "0");
    QCOMPARE(field.text(), QString("1250"));
}

void NumberFieldTest::typingAfterAnUnfinishedEntry() {
    NumberField field("3.27", nullptr);
    field.show();
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, "-");
    QVERIFY(!field.number());
    QTest::keyClicks(&field, "x"); // refused: back to the last valid text, not to "-"
    QCOMPARE(field.text(), QString("3.27"));
    field.selectAll();
    QTest::keyClicks(&field, "-4");
    QCOMPARE(field.number(), std::optional(-4.0));
}

QTEST_MAIN(NumberFieldTest)
#include "number_field_test.moc"
