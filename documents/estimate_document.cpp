/*
 * Fills value slots 2 to 6 of the estimate document from the estimator and runs the print command.
 * connectDocumentSlots gives each slot a lambda that calls documentSlotText, so a slot reads the
 * estimator's value when the builder collects it. printEstimate rebuilds the print table before
 * starting the document and turns a thrown exception into an abandoned document.
 */
#include "documents/estimate_document.h"

#include "documents/print_table.h"

#include <new>
#include <system_error>

namespace vertix {

std::optional<std::string> documentSlotText(const Estimator& estimator, int slot) {
    const SharedValues& shared = estimator.sharedValues();
    switch (slot) {
    case 2:
        return shared.text(kTotalName);
    case 3:
        return shared.text(kStageTotalName);
    case 4:
        return shared.text(kPrintTableValueName);
    case 5:
        return estimator.amountInWords();
    case 6:
        return shared.text(kStageTextName);
    default:
        return std::nullopt;
    }
}

void connectDocumentSlots(DocumentBuilder& builder, const Estimator& estimator) {
    // The estimator is captured by reference and the slot by value, so each lambda keeps its own
    // number.
    for (int slot = 2; slot <= 6; ++slot)
        builder.setSlotSource(slot,
                              [&estimator, slot] { return documentSlotText(estimator, slot); });
}

void printEstimate(Estimator& estimator, DocumentBuilder& builder) {
    // Runs inside the print button's slot: nothing may escape it.
    try {
        // This runs before startDocument so that slot 4 reads the freshly built table.
        buildPrintTable(estimator.table().table(), estimator.sharedValues());
        builder.startDocument();
    } catch (const std::bad_alloc&) {
        builder.abandonDocument(std::make_error_code(std::errc::not_enough_memory));
    } catch (const std::exception&) {
        builder.abandonDocument(std::make_error_code(std::errc::io_error));
    }
}

} // namespace vertix
