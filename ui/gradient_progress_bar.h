#pragma once

#include <QColor>
#include <QWidget>

namespace vertix {

// A progress bar whose filled part is a top-to-bottom gradient of two colours.
class GradientProgressBar : public QWidget {
    Q_OBJECT
public:
    GradientProgressBar(int maximum, const QColor& background, const QColor& top,
                        const QColor& bottom, QWidget* parent);

    int position() const { return m_position; }
    // Clamped to 0 ... maximum.
    void setPosition(int position);
    // Width of the filled part in pixels for the current position and width.
    int filledWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_maximum;
    int m_position = 0;
    QColor m_background;
    QColor m_top;
    QColor m_bottom;
};

} // namespace vertix
