#pragma once

#include <QColor>
#include <QComboBox>

namespace vertix {

// A drop-down list that cannot be edited, whose field shows its face colour plainly (the style
// would shade it) and elides a chosen text too long for the field with "…", the whole text
// then heading the list's tooltip.
class ListBox : public QComboBox {
    Q_OBJECT
public:
    ListBox(const QColor& text, const QColor& face, QWidget* parent);

    // The chosen text as the field shows it.
    QString shownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect fieldRect() const;

    QColor m_face;
};

} // namespace vertix
