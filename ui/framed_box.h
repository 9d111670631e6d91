#pragma once

#include <QGroupBox>

namespace vertix {

// A group box drawn the classic way: the etched frame runs through the middle of its caption,
// so controls placed near the top edge sit inside the frame, not across it.
class FramedBox : public QGroupBox {
    Q_OBJECT
public:
    FramedBox(const QString& title, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vertix
