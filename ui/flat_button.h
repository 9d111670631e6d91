#pragma once

#include <QAbstractButton>
#include <QColor>

namespace vertix {

// A flat button that draws itself: its face colour with a one-pixel border at rest, a raised
// edge while the pointer is over it and a sunken edge while it is pressed; a dotted ring inside
// shows the keyboard focus.
class FlatButton : public QAbstractButton {
    Q_OBJECT
public:
    FlatButton(const QString& text, const QColor& face, const QColor& border, QWidget* parent);

    enum class Edge { Border, Raised, Sunken };
    // What the next paint draws around the face.
    Edge edge() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor m_face;
    QColor m_border;
    bool m_hovered = false;
};

} // namespace vertix
