#pragma once

#include <QColor>
#include <QWidget>

namespace vertix {

// The input panel's banner: its text in the face colour over a silver shadow.
class BannerLabel : public QWidget {
    Q_OBJECT
public:
    BannerLabel(const QString& text, QWidget* parent);

    QString text() const { return m_text; }
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

} // namespace vertix
