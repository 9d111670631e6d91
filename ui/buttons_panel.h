#pragma once

#include <QFrame>

class QPushButton;

namespace vertix {

// The small bevelled panel that carries the input panel's two table buttons.
class TClassChildPanelEx_1FFB210 final : public QFrame {
    Q_OBJECT
public:
    explicit TClassChildPanelEx_1FFB210(QWidget* parent);

    QPushButton* addButton() const { return m_add; }
    QPushButton* deleteButton() const { return m_delete; }

private:
    QPushButton* m_add;
    QPushButton* m_delete;
};

} // namespace vertix
