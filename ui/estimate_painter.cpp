/*
 * Measures and draws the typeset estimate with Qt. PaintDeviceMeasurer builds one font and one
 * metrics object per text style for a given device, and answers widths and heights in points by
 * dividing device units by its scale. paintEstimate then multiplies the layout's point coordinates
 * by that same scale to draw frames and texts page by page.
 */
#include "ui/estimate_painter.h"

#include "ui/look.h"
#include "ui/qt_text.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

namespace vertix {

PaintDeviceMeasurer::PaintDeviceMeasurer(QPaintDevice* device)
    : m_scale(device->logicalDpiY() / 72.0) {
    look::ensureFaces();
    for (std::size_t i = 0; i < kStyles; ++i) {
        const FontSpec spec = fontOf(static_cast<TextStyle>(i));
        QFont font;
        font.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
        font.setStyleHint(QFont::Serif);
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setPointSizeF(spec.points);
        font.setBold(spec.bold);
        m_fonts[i] = font;
        // The metrics are bound to the device, so measured widths match what that device draws.
        m_metrics[i] = std::make_unique<QFontMetricsF>(font, device);
    }
}

double PaintDeviceMeasurer::width(std::string_view text, TextStyle style) const {
    // Each style has its own cache, so a text measured once is answered from it afterwards.
    auto& known = m_widths[index(style)];
    const auto found = known.find(std::string(text));
    if (found != known.end())
        return found->second;
    const double w = m_metrics[index(style)]->horizontalAdvance(typesetText(text)) / m_scale;
    known.emplace(text, w);
    return w;
}

double PaintDeviceMeasurer::ascent(TextStyle style) const {
    return m_metrics[index(style)]->ascent() / m_scale;
}

double PaintDeviceMeasurer::lineSpacing(TextStyle style) const {
    return m_metrics[index(style)]->lineSpacing() / m_scale;
}

QString typesetText(std::string_view cp1251) {
    QString text = toQString(cp1251);
    // U+00A0 is replaced with U+2009, the thin space.
    text.replace(QChar(0x00A0), QChar(0x2009));
    return text;
}

bool paintEstimate(QPagedPaintDevice& device, const TypesetEstimate& estimate,
                   const PaintDeviceMeasurer& measurer, const PaintProgress& progress) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double k = measurer.scale();
    QPen rule(Qt::black);
    rule.setWidthF(0.5 * k);
    painter.setPen(rule);
    const int pages = static_cast<int>(estimate.pages.size());
    for (int p = 0; p < pages; ++p) {
        // Progress is asked before each page with the number of pages finished so far, and once
        // more at the end with all of them. A false answer ends the painter and makes the call
        // return false.
        if (progress && !progress(p, pages)) {
            painter.end();
            return false;
        }
        // The device starts on its first page, so a new page is begun only between pages.
        if (p != 0 && !device.newPage()) {
            painter.end();
            return false;
        }
        const TypesetPage& page = estimate.pages[static_cast<std::size_t>(p)];
        painter.setBrush(Qt::NoBrush);
        for (const CellFrame& f : page.frames)
            painter.drawRect(QRectF(f.x * k, f.y * k, f.width * k, f.height * k));
        const QFont* current = nullptr;
        for (const PlacedText& t : page.texts) {
            const QFont& font = measurer.font(t.style);
            // Fonts are compared by address, which works because measurer.font returns a reference
            // into its array; setFont runs only when the style changes.
            if (current != &font) {
                painter.setFont(font);
                current = &font;
            }
            painter.drawText(QPointF(t.x * k, t.baseline * k), typesetText(t.text));
        }
    }
    if (progress && !progress(pages, pages)) {
        painter.end();
        return false;
    }
    return painter.end();
}

} // namespace vertix
