#pragma once

#include "documents/estimate_requisites.h"
#include "documents/estimate_sheet.h"

#include <QDialog>

#include <array>

class QLineEdit;

namespace vertix {

// "Файл" -> "Реквизиты сметы…": the requisites of the estimate a client signs. Every field
// starts with the estimate's text; an empty field leaves the document's own text.
class RequisitesDialog final : public QDialog {
    Q_OBJECT
public:
    static const QString& caption();

    RequisitesDialog(const EstimateRequisites& requisites, QWidget* owner);

    // What the fields hold, as Windows-1251 texts.
    EstimateRequisites requisites() const;

    QLineEdit* worksField() const { return m_works; }
    QLineEdit* designerField() const { return m_designer; }
    QLineEdit* customerField() const { return m_customer; }
    QLineEdit* contractNumberField() const { return m_contractNumber; }
    QLineEdit* contractDateField() const { return m_contractDate; }
    QLineEdit* appendixField() const { return m_appendix; }
    QLineEdit* estimateNumberField() const { return m_estimateNumber; }
    QLineEdit* positionField(std::size_t i) const { return m_positions.at(i); }
    QLineEdit* nameField(std::size_t i) const { return m_names.at(i); }

private:
    QLineEdit* m_works = nullptr;
    QLineEdit* m_designer = nullptr;
    QLineEdit* m_customer = nullptr;
    QLineEdit* m_contractNumber = nullptr;
    QLineEdit* m_contractDate = nullptr;
    QLineEdit* m_appendix = nullptr;
    QLineEdit* m_estimateNumber = nullptr;
    std::array<QLineEdit*, EstimateRequisites::kSignatories> m_positions{};
    std::array<QLineEdit*, EstimateRequisites::kSignatories> m_names{};
};

// The designer organisation and the signatories, kept in the user's settings as the requisites
// a new estimate starts with; nothing else is taken from the settings.
EstimateRequisites rememberedRequisiteDefaults();
void rememberRequisiteDefaults(const EstimateRequisites& requisites);

// The form of the PDF and the print chosen last; the standard one on a fresh install.
SheetLayout rememberedSheetLayout();
void rememberSheetLayout(SheetLayout layout);

} // namespace vertix
