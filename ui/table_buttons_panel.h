#pragma once

#include <QFrame>

class QPushButton;

namespace vertix {

// The small bevelled panel that carries the input panel's two table buttons.
class TableButtonsPanel final : public QFrame {
    Q_OBJECT
public:
    explicit TableButtonsPanel(QWidget* parent);

    QPushButton* addButton() const { return m_add; }
    QPushButton* deleteButton() const { return m_delete; }

private:
    QPushButton* m_add;
    QPushButton* m_delete;
};

// The system's name of the panel of the table buttons.
using TClassChildPanelEx_1FFB210 = TableButtonsPanel;

} // namespace vertix
