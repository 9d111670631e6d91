/*
 * Prints, previews and exports the estimate. Each command builds the sheet from the source
 * callback with the current layout. It then typesets the sheet with a PaintDeviceMeasurer made for
 * the target device and paints it with paintEstimate; the Excel export hands the sheet to
 * writeEstimateWorkbook instead. BusyGuard sets a shared busy flag for a command's whole run, so a
 * second command started while the first turns the event loop returns at once. Dialogs, messages
 * and the printer choice all go through the Platform object.
 */
#include "ui/estimate_printing.h"

#include "documents/estimate_typesetting.h"
#include "ui/estimate_painter.h"
#include "ui/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QProgressDialog>
#include <QSaveFile>

namespace vertix {

namespace {

// The PDF is drawn at print resolution; its text stays text whatever the number.
constexpr int kPdfResolution = 1200;
// Laying out the rows takes this share of the progress bar, drawing the pages the rest.
constexpr int kProgressSteps = 1000;
// Progress runs from 0 to 1000: laying out rows fills 0–300 and drawing pages fills 300–1000.
constexpr int kLayoutSteps = 300;

const QPageLayout& a4Page() {
    // One layout, built on first use, serves both the printer and the PDF writer: A4 portrait with
    // zero margins.
    static const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0));
    return layout;
}

// Pages are placed from the paper's corner: the typesetting sets the margins itself.
void setUpPrinter(QPrinter& printer) {
    // Full-page mode puts the origin at the paper's corner rather than at the printable area.
    printer.setFullPage(true);
    printer.setPageLayout(a4Page());
    printer.setDocName(QStringLiteral("Смета"));
}

// Sets a guard flag for the life of a command, so a command started from the event loop that
// a long command turns never runs inside it.
class BusyGuard {
public:
    // The flag is set on construction and cleared on destruction, so it is cleared on every return
    // path.
    explicit BusyGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyGuard() { m_flag = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool& m_flag;
};

} // namespace

const QString& EstimatePrinting::exportCaption() {
    static const QString caption = QStringLiteral("Экспорт в PDF");
    return caption;
}

EstimatePrinting::EstimatePrinting(Platform& platform, QWidget* owner, SheetSource sheet)
    : QObject(owner), m_platform(platform), m_owner(owner), m_sheet(std::move(sheet)) {}

const QString& EstimatePrinting::excelCaption() {
    static const QString caption = QStringLiteral("Экспорт в Excel");
    return caption;
}

EstimateSheet EstimatePrinting::sheet() const {
    // The source callback supplies the content, and the layout kept here replaces whatever layout
    // it carried.
    EstimateSheet sheet = m_sheet();
    sheet.layout = m_layout;
    return sheet;
}

std::optional<QString> EstimatePrinting::chooseExportFile(const QString& caption,
                                                          const QString& filter,
                                                          const QString& name,
                                                          const QString& extension) {
    const auto chosen = m_platform.chooseFileToSave(
        m_owner, {caption, filter, QDir::currentPath(), QDir::current().filePath(name)});
    if (!chosen)
        return std::nullopt;
    QString file = *chosen;
    // A name typed without a suffix gets the extension, so Смета becomes Смета.pdf.
    if (QFileInfo(file).suffix().isEmpty())
        file += extension;
    // The desktop's save dialog asks nothing before it names an existing file.
    if (QFileInfo::exists(file) &&
        !m_platform.askYesNo(m_owner,
                             QStringLiteral("Файл \"%1\" уже есть.\r\nЗаменить его?")
                                 .arg(QDir::toNativeSeparators(file)),
                             caption))
        return std::nullopt;
    return file;
}

void EstimatePrinting::exportPdf() {
    if (m_busy)
        return;
    if (const auto file = chooseExportFile(exportCaption(), QStringLiteral("PDF (*.pdf)"),
                                           QStringLiteral("Смета.pdf"), QStringLiteral(".pdf")))
        exportPdfTo(*file);
}

void EstimatePrinting::exportExcel() {
    if (m_busy)
        return;
    if (const auto file = chooseExportFile(excelCaption(), QStringLiteral("Excel (*.xlsx)"),
                                           QStringLiteral("Смета.xlsx"), QStringLiteral(".xlsx")))
        exportExcelTo(*file);
}

bool EstimatePrinting::exportExcelTo(const QString& file) {
    if (m_busy)
        return false;
    BusyGuard busy(m_busy);
    // Without a figures callback, the workbook gets default-constructed figures.
    const WorkbookFigures figures = m_figures ? m_figures() : WorkbookFigures{};
    const auto error =
        writeEstimateWorkbook(std::filesystem::path(file.toStdU16String()), sheet(), figures);
    if (error) {
        m_platform.showMessage(
            m_owner,
            QStringLiteral("Не удалось записать файл \"%1\": %2")
                .arg(QDir::toNativeSeparators(file), QString::fromLocal8Bit(error->c_str())),
            excelCaption());
        return false;
    }
    m_platform.showNotice(
        m_owner,
        QStringLiteral("Смета сохранена в файл \"%1\".").arg(QDir::toNativeSeparators(file)),
        excelCaption());
    return true;
}

bool EstimatePrinting::exportPdfTo(const QString& file) {
    if (m_busy)
        return false;
    BusyGuard busy(m_busy);
    // The sheet is copied once, before any dialog shows, so the PDF reflects the estimate as it
    // stood when the export began.
    const EstimateSheet sheet = this->sheet();

    // The PDF goes to a temporary file beside the target and takes its name only when it is
    // complete, so a cancel or a failure never leaves a partial document.
    QSaveFile target(file);
    const auto writeFailed = [&](const QString& why) {
        m_platform.showMessage(m_owner,
                               QStringLiteral("Не удалось записать файл \"%1\": %2")
                                   .arg(QDir::toNativeSeparators(file), why),
                               exportCaption());
        return false;
    };
    if (!target.open(QIODevice::WriteOnly))
        return writeFailed(target.errorString());

    QProgressDialog progress(QStringLiteral("Экспорт сметы в PDF…"), QStringLiteral("Отмена"), 0,
                             kProgressSteps, m_owner);
    progress.setWindowTitle(exportCaption());
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears only if the work lasts over 400 ms. Auto reset and auto close are off, so
    // reaching the maximum does not hide the dialog before the export ends.
    progress.setMinimumDuration(400);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // m_progress points at the dialog only while this export runs, and is cleared before the
    // dialog goes out of scope.
    m_progress = &progress;
    // The event loop turns between steps, so the window repaints and the cancel button works
    // even before the dialog shows.
    auto step = [&progress](int value) {
        progress.setValue(value);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };

    bool completed = false;
    QString failure;
    {
        QPdfWriter writer(&target);
        writer.setPageLayout(a4Page());
        writer.setResolution(kPdfResolution);
        writer.setTitle(QStringLiteral("Смета на проектные работы"));
        writer.setCreator(QStringLiteral("Вертикс"));
        const PaintDeviceMeasurer measurer(&writer);
        const auto typeset =
            typesetEstimate(sheet, measurer, [&step](std::size_t done, std::size_t rows) {
                // Layout maps onto 0–300: 50 of 200 rows gives 300 * 50 / 200 = 75, and an empty
                // sheet counts as layout done.
                return step(rows == 0 ? kLayoutSteps
                                      : static_cast<int>(kLayoutSteps * done / rows));
            });
        if (typeset) {
            completed = paintEstimate(writer, *typeset, measurer, [&step](int done, int pages) {
                // Drawing maps onto 300–1000: page 3 of 10 gives 300 + 700 * 3 / 10 = 510.
                return step(kLayoutSteps + (kProgressSteps - kLayoutSteps) * done / pages);
            });
            // A false result while the dialog was not canceled means the painting failed, not that
            // the user stopped it.
            if (!completed && !progress.wasCanceled())
                failure = QStringLiteral("страницы не удалось нарисовать");
        }
    }
    // The writer's block has closed by this point, so the writer is gone before the save file is
    // kept or discarded.
    m_progress = nullptr;
    progress.close();

    if (!completed) {
        // After cancelWriting, an existing file at the target name is left as it was.
        target.cancelWriting();
        target.commit(); // discards the temporary file
        if (!failure.isEmpty())
            return writeFailed(failure);
        m_platform.showMessage(m_owner,
                               QStringLiteral("Экспорт в PDF отменен; файл \"%1\" не записан.")
                                   .arg(QDir::toNativeSeparators(file)),
                               exportCaption());
        return false;
    }
    // Only a successful commit puts the new file under the target name.
    if (!target.commit())
        return writeFailed(target.errorString());
    m_platform.showNotice(
        m_owner,
        QStringLiteral("Смета сохранена в файл \"%1\".").arg(QDir::toNativeSeparators(file)),
        exportCaption());
    return true;
}

void EstimatePrinting::print() {
    if (m_busy)
        return;
    BusyGuard busy(m_busy);
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer);
    // A declined printer dialog ends the command quietly.
    if (!m_platform.choosePrinter(m_owner, printer))
        return;
    // The dialog may have changed the paper; the pages are A4 from the corner all the same.
    setUpPrinter(printer);
    const PaintDeviceMeasurer measurer(&printer);
    // Typesetting here reports no progress; a failure to typeset or to paint shows one message.
    const auto pages = typesetEstimate(sheet(), measurer);
    if (!pages || !paintEstimate(printer, *pages, measurer))
        m_platform.showMessage(m_owner, QStringLiteral("Не удалось напечатать смету."),
                               QStringLiteral("Печать"));
}

void EstimatePrinting::preview() {
    if (m_busy)
        return;
    BusyGuard busy(m_busy);
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer);
    const EstimateSheet sheet = this->sheet();
    // The callback typesets again for whatever printer the preview hands it, so the measurer
    // always matches the device being painted.
    m_platform.showPrintPreview(m_owner, printer, [&sheet](QPrinter* target) {
        const PaintDeviceMeasurer measurer(target);
        if (const auto pages = typesetEstimate(sheet, measurer))
            paintEstimate(*target, *pages, measurer);
    });
}

} // namespace vertix
