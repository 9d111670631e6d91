#pragma once

#include "ui/text_window.h"

namespace vertix {

// The window of the licence agreement.
class LicenceWindow final : public TextWindow {
    Q_OBJECT
public:
    static constexpr QSize kOuterSize{502, 382};

    LicenceWindow(const QString& text, const QIcon& icon, QWidget* owner)
        : TextWindow(text, kOuterSize, icon, owner) {}
};

// The system's name of the licence window.
using TClassChildForm_1FFD470 = LicenceWindow;

} // namespace vertix
