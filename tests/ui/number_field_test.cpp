#include "ui/number_field.h"

#include <QTest>
#include <QToolTip>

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
    void commaTypedIsTheDecimalPoint();
};

// The rule itself is tested on NumberEntry (tests/common); these rows show the widget applying
// each verdict, and a non-ASCII QString reaching the rule as bytes it rejects.
void NumberFieldTest::replacingTheText_data() {
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<std::optional<double>>("number");

    const std::optional<double> none;
    QTest::newRow("comma is the decimal point") << "1"
                                                << "1,5"
                                                << "1.5" << std::optional(1.5);
    QTest::newRow("a second comma refused") << "1"
                                            << "1,5,5"
                                            << "1" << std::optional(1.0);
    QTest::newRow("emptied shows 0") << "3.27"
                                     << ""
                                     << "0" << std::optional(0.0);
    QTest::newRow("lone minus is unfinished") << "1"
                                              << "-"
                                              << "-" << none;
    QTest::newRow("capital exponent is lowered") << "1"
                                                 << "1E2"
                                                 << "1E2" << std::optional(100.0);
    QTest::newRow("Cyrillic refused") << "1"
                                      << "два"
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
    QTest::keyClick(&field, Qt::Key_X);
    QCOMPARE(field.text(), QString("125"));
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), NumberField::kRefusedTip);
    QCOMPARE(field.cursorPosition(), 3);
    QCOMPARE(field.entry().lastValidText(), std::string("125"));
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

// "1,5" typed key by key, on the main keyboard and on the numeric keypad of a Russian layout,
// reads 1.5: never the 15 that dropping the comma gave.
void NumberFieldTest::commaTypedIsTheDecimalPoint() {
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::KeypadModifier}) {
        NumberField field("1", nullptr);
        field.show();
        field.setFocus();
        field.selectAll();
        QTest::keyClick(&field, Qt::Key_1, modifiers);
        QTest::keyClick(&field, Qt::Key_Comma, modifiers);
        QCOMPARE(field.text(), QString("1."));
        QTest::keyClick(&field, Qt::Key_5, modifiers);
        QCOMPARE(field.text(), QString("1.5"));
        QCOMPARE(field.number(), std::optional(1.5));
        QCOMPARE(field.cursorPosition(), 3);
    }
}

QTEST_MAIN(NumberFieldTest)
#include "number_field_test.moc"
