#pragma once

#include "documents/estimate_sheet.h"

#include <QObject>
#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;

namespace vertix {

class Platform;

// The estimate as a document a client receives: exported to PDF, printed, or previewed. All
// three typeset the sheet the same way; this class only asks the desktop and reports.
class EstimatePrinting final : public QObject {
    Q_OBJECT
public:
    using SheetSource = std::function<EstimateSheet()>;

    static const QString& exportCaption();

    // sheet is read when a command starts; owner parents the dialogs.
    EstimatePrinting(Platform& platform, QWidget* owner, SheetSource sheet);

    // "Экспорт в PDF…": the save dialog offers "Смета.pdf" in the current folder; replacing an
    // existing file is asked first.
    void exportPdf();
    // Writes the PDF to file, with a progress dialog that can cancel; a failure or a cancel
    // leaves no file there (and an older file at that name as it was) and says why. True when
    // the file was written.
    bool exportPdfTo(const QString& file);
    // "Печать…": the system print dialog, then the pages to the printer chosen.
    void print();
    // "Предварительный просмотр": the preview window.
    void preview();

    // The progress dialog of the export under way, for tests; null between exports.
    QProgressDialog* progressDialog() const { return m_progress; }

private:
    Platform& m_platform;
    QWidget* m_owner;
    SheetSource m_sheet;
    QProgressDialog* m_progress = nullptr;
    bool m_busy = false;
};

} // namespace vertix
