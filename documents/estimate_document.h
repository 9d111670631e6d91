#pragma once

#include "documents/document_builder.h"
#include "engine/estimator.h"

#include <optional>
#include <string>

namespace vertix {

// The text of value slot `slot` of the estimate document as the estimator holds it at this
// moment: 2 "ИТОГО", 3 "Стадия проекта", 4 the print table ("таблица для печати"), 5 the
// amount-in-words line, 6 "Стадия проекта1". Other slots are not the estimate's: no value.
std::optional<std::string> documentSlotText(const Estimator& estimator, int slot);

// Connects slots 2 ... 6 of the builder to the estimator; each is read when the builder
// collects it. The estimator must outlive the builder's documents.
void connectDocumentSlots(DocumentBuilder& builder, const Estimator& estimator);

// The print command: the print table is rebuilt from the current rows into the estimator's
// shared values, then the document is started (the builder's ticks do the rest).
void printEstimate(Estimator& estimator, DocumentBuilder& builder);

} // namespace vertix
