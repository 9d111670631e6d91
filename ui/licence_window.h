#pragma once

#include "ui/text_window.h"

namespace vertix {

// The window of the licence agreement.
class TClassChildForm_1FFD470 final : public TextWindow {
    Q_OBJECT
public:
    static constexpr QSize kOuterSize{502, 382};

    TClassChildForm_1FFD470(const QString& text, const QIcon& icon, QWidget* owner)
        : TextWindow(text, kOuterSize, icon, owner)
    {
    }
};

} // namespace vertix
