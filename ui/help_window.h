#pragma once

#include "ui/text_window.h"

namespace vertix {

// The window of the help text.
class HelpWindow final : public TextWindow {
    Q_OBJECT
public:
    static constexpr QSize kOuterSize{436, 343};

    HelpWindow(const QString& text, const QIcon& icon, QWidget* owner)
        : TextWindow(text, kOuterSize, icon, owner) {}
};

// The system's name of the help window.
using TClassChildForm_1FFD520 = HelpWindow;

} // namespace vertix
