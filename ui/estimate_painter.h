#pragma once

#include "documents/estimate_typesetting.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class QPagedPaintDevice;
class QPaintDevice;

namespace vertix {

// The faces of the typeset estimate as a paint device renders them. Liberation Serif takes the
// place of the template's Times New Roman (same widths), DejaVu Serif stands in if it is
// missing; both carry Cyrillic. Widths are measured unhinted, as the PDF and the printer draw.
class PaintDeviceMeasurer final : public TextMeasurer {
public:
    explicit PaintDeviceMeasurer(QPaintDevice* device);

    double width(std::string_view text, TextStyle style) const override;
    double ascent(TextStyle style) const override;
    double lineSpacing(TextStyle style) const override;

    const QFont& font(TextStyle style) const { return m_fonts[index(style)]; }
    // Device pixels per point.
    double scale() const { return m_scale; }

private:
    static constexpr std::size_t kStyles = static_cast<std::size_t>(TextStyle::Footer) + 1;
    static std::size_t index(TextStyle style) { return static_cast<std::size_t>(style); }

    double m_scale = 1.0;
    std::array<QFont, kStyles> m_fonts;
    std::array<std::unique_ptr<QFontMetricsF>, kStyles> m_metrics;
    // Item texts, words and formula pieces recur from row to row; a long estimate measures
    // each once.
    mutable std::array<std::unordered_map<std::string, double>, kStyles> m_widths;
};

// A typeset text as Qt shows it: the grouping mark becomes a thin space.
QString typesetText(std::string_view cp1251);

// Told how many pages are drawn; answering false stops the drawing.
using PaintProgress = std::function<bool(int pagesDone, int pages)>;

// Draws the pages on a device whose page is A4 with no margins, starting a new page between
// them. False when progress stopped it or the device could not be painted on.
bool paintEstimate(QPagedPaintDevice& device, const TypesetEstimate& estimate,
                   const PaintDeviceMeasurer& measurer, const PaintProgress& progress = {});

} // namespace vertix
