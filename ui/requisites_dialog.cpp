/*
 * Builds the dialog that edits an estimate's requisites and stores some of them in the user's
 * settings. The constructor puts each text field of the estimate into a line edit, plus one
 * position and name pair per signatory in a grid. requisites() reads every edit back, trimmed and
 * converted to Windows-1251. The free functions read and write the designer, the signatories and
 * the sheet layout in the settings returned by userSettings(); when that returns nothing, they
 * read defaults and write nothing.
 */
#include "ui/requisites_dialog.h"

#include "common/cp1251.h"
#include "ui/pricing_choice.h"
#include "ui/qt_text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QVBoxLayout>

namespace vertix {

namespace {

const QString kDesignerKey = QStringLiteral("requisites/designer");
// The %1 is filled with i + 1, so the first signatory's keys are requisites/position1 and
// requisites/name1.
const QString kPositionKey = QStringLiteral("requisites/position%1");
const QString kNameKey = QStringLiteral("requisites/name%1");
const QString kLayoutKey = QStringLiteral("document/layout");
const QString kForm2PValue = QStringLiteral("2P");

// Trimming before the conversion turns a field of only spaces into an empty text, which the
// dialog's note says leaves the blank's own text in the estimate.
std::string cp1251(const QString& text) {
    return utf8ToCp1251(text.trimmed().toStdString());
}

// The edit starts with the estimate's text; the hint shows only while the edit is empty.
QLineEdit* field(const std::string& text, const QString& hint, QWidget* parent) {
    auto* edit = new QLineEdit(toQString(text), parent);
    edit->setPlaceholderText(hint);
    edit->setMinimumWidth(360);
    return edit;
}

} // namespace

// A function-local static is built on the first call, so the returned reference stays valid for
// the rest of the program.
const QString& RequisitesDialog::caption() {
    static const QString text = QStringLiteral("Реквизиты сметы");
    return text;
}

// Every edit has the dialog or the signatures box as its Qt parent, so it is deleted with the
// dialog; the m_ pointers stay valid for the dialog's life.
RequisitesDialog::RequisitesDialog(const EstimateRequisites& r, QWidget* owner) : QDialog(owner) {
    setWindowTitle(caption());
    auto* form = new QFormLayout;
    m_works = field(r.works,
                    QStringLiteral("Рабочий проект «Техническое перевооружение "
                                   "системы газоснабжения»."),
                    this);
    m_designer = field(r.designer, QStringLiteral("ООО «Проектная мастерская»"), this);
    m_customer = field(r.customer, QStringLiteral("ООО «Газовое хозяйство»"), this);
    m_contractNumber = field(r.contractNumber, QStringLiteral("______"), this);
    m_contractDate = field(r.contractDate, QStringLiteral("01.02.2026"), this);
    m_appendix = field(r.appendixNumber, QString(), this);
    m_estimateNumber = field(r.estimateNumber, QStringLiteral("___"), this);
    form->addRow(QStringLiteral("Объект и виды проектных работ:"), m_works);
    form->addRow(QStringLiteral("Проектная организация:"), m_designer);
    form->addRow(QStringLiteral("Заказчик:"), m_customer);
    form->addRow(QStringLiteral("Договор №:"), m_contractNumber);
    form->addRow(QStringLiteral("Дата договора:"), m_contractDate);
    form->addRow(QStringLiteral("Приложение №:"), m_appendix);
    form->addRow(QStringLiteral("Смета №:"), m_estimateNumber);

    auto* signatures = new QGroupBox(QStringLiteral("Подписи"), this);
    auto* grid = new QGridLayout(signatures);
    grid->addWidget(new QLabel(QStringLiteral("Должность"), signatures), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Фамилия, инициалы"), signatures), 0, 1);
    // Only the first two signatory rows get a hint; the third gets an empty one.
    const std::array<QString, EstimateRequisites::kSignatories> hints{
        QStringLiteral("Главный инженер проекта"), QStringLiteral("Составил"), QString()};
    // Row 0 of the grid holds the column headers, so signatory i goes to row i + 1.
    for (std::size_t i = 0; i < EstimateRequisites::kSignatories; ++i) {
        m_positions[i] = field(r.signatories[i].position, hints[i], signatures);
        m_names[i] = field(r.signatories[i].name, QString(), signatures);
        // This narrows the 360-pixel width that field() sets, so the position and name columns fit
        // side by side.
        m_positions[i]->setMinimumWidth(220);
        m_names[i]->setMinimumWidth(220);
        grid->addWidget(m_positions[i], static_cast<int>(i) + 1, 0);
        grid->addWidget(m_names[i], static_cast<int>(i) + 1, 1);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(signatures);
    layout->addWidget(
        new QLabel(QStringLiteral("Пустое поле оставляет в смете текст бланка."), this));
    layout->addWidget(buttons);
}

// The result is built from the edits as they are now, not from the requisites given to the
// constructor.
EstimateRequisites RequisitesDialog::requisites() const {
    EstimateRequisites r;
    r.works = cp1251(m_works->text());
    r.designer = cp1251(m_designer->text());
    r.customer = cp1251(m_customer->text());
    r.contractNumber = cp1251(m_contractNumber->text());
    r.contractDate = cp1251(m_contractDate->text());
    r.appendixNumber = cp1251(m_appendix->text());
    r.estimateNumber = cp1251(m_estimateNumber->text());
    for (std::size_t i = 0; i < EstimateRequisites::kSignatories; ++i)
        r.signatories[i] = {cp1251(m_positions[i]->text()), cp1251(m_names[i]->text())};
    return r;
}

// Only the designer and the signatories are filled; the other fields stay default. A key that was
// never written reads as an empty QString, so it yields an empty text.
EstimateRequisites rememberedRequisiteDefaults() {
    EstimateRequisites r;
    const std::unique_ptr<QSettings> settings = userSettings();
    if (!settings)
        return r;
    r.designer = cp1251(settings->value(kDesignerKey).toString());
    for (std::size_t i = 0; i < EstimateRequisites::kSignatories; ++i) {
        r.signatories[i].position = cp1251(settings->value(kPositionKey.arg(i + 1)).toString());
        r.signatories[i].name = cp1251(settings->value(kNameKey.arg(i + 1)).toString());
    }
    return r;
}

// Empty texts are written too, so clearing a field here also clears the remembered default.
void rememberRequisiteDefaults(const EstimateRequisites& r) {
    const std::unique_ptr<QSettings> settings = userSettings();
    if (!settings)
        return;
    settings->setValue(kDesignerKey, toQString(r.designer));
    for (std::size_t i = 0; i < EstimateRequisites::kSignatories; ++i) {
        settings->setValue(kPositionKey.arg(i + 1), toQString(r.signatories[i].position));
        settings->setValue(kNameKey.arg(i + 1), toQString(r.signatories[i].name));
    }
}

// Any stored value other than exactly "2P" gives Standard. So do a missing key and missing
// settings.
SheetLayout rememberedSheetLayout() {
    const std::unique_ptr<QSettings> settings = userSettings();
    return settings && settings->value(kLayoutKey).toString() == kForm2PValue
               ? SheetLayout::Form2P
               : SheetLayout::Standard;
}

// Standard is stored as "standard", but reading only checks for "2P".
void rememberSheetLayout(SheetLayout layout) {
    if (const std::unique_ptr<QSettings> settings = userSettings())
        settings->setValue(kLayoutKey, layout == SheetLayout::Form2P ? kForm2PValue
                                                                     : QStringLiteral("standard"));
}

} // namespace vertix
