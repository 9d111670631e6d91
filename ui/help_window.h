#pragma once

#include "ui/text_window.h"

namespace vertix {

// The window of the help text.
class TClassChildForm_1FFD520 final : public TextWindow {
    Q_OBJECT
public:
    static constexpr QSize kOuterSize{436, 343};

    TClassChildForm_1FFD520(const QString& text, const QIcon& icon, QWidget* owner)
        : TextWindow(text, kOuterSize, icon, owner)
    {
    }
};

} // namespace vertix
