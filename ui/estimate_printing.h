#pragma once

#include "documents/estimate_sheet.h"
#include "documents/estimate_workbook.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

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

    using FiguresSource = std::function<WorkbookFigures()>;

    static const QString& exportCaption();
    static const QString& excelCaption();

    // sheet is read when a command starts; owner parents the dialogs.
    EstimatePrinting(Platform& platform, QWidget* owner, SheetSource sheet);

    // "Экспорт в PDF…": the save dialog offers "Смета.pdf" in the current folder; replacing an
    // existing file is asked first.
    void exportPdf();
    // Writes the PDF to file, with a progress dialog that can cancel; a failure or a cancel
    // leaves no file there (and an older file at that name as it was) and says why. True when
    // the file was written.
    bool exportPdfTo(const QString& file);
    // "Экспорт в Excel…": the save dialog offers "Смета.xlsx" in the current folder; replacing
    // an existing file is asked first.
    void exportExcel();
    // Writes the workbook to file with the figures of the figures source; says where it went, or
    // why it could not be written. True when the file was written.
    bool exportExcelTo(const QString& file);
    void setFiguresSource(FiguresSource figures) { m_figures = std::move(figures); }

    // The form the PDF, the print and the preview take; the sheet's own is replaced by it.
    void setLayout(SheetLayout layout) { m_layout = layout; }
    SheetLayout layout() const { return m_layout; }

    // "Печать…": the system print dialog, then the pages to the printer chosen.
    void print();
    // "Предварительный просмотр": the preview window.
    void preview();

    // The progress dialog of the export under way, for tests; null between exports.
    QProgressDialog* progressDialog() const { return m_progress; }

private:
    EstimateSheet sheet() const;
    // The save dialog of an export, the name given the extension when it has none and the
    // replacing of an existing file asked; nothing when the user declined.
    std::optional<QString> chooseExportFile(const QString& caption, const QString& filter,
                                            const QString& name, const QString& extension);

    Platform& m_platform;
    QWidget* m_owner;
    SheetSource m_sheet;
    FiguresSource m_figures;
    SheetLayout m_layout = SheetLayout::Standard;
    QProgressDialog* m_progress = nullptr;
    bool m_busy = false;
};

} // namespace vertix
