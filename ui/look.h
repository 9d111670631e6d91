#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace vertix::look {

// The Windows faces of the layout are not on a Linux desktop; these installed faces take their
// place, sized in pixels so that every text fits its fixed rectangle whatever the screen DPI.
inline constexpr const char* kSansFace = "Liberation Sans";          // for MS Sans Serif 8 pt
inline constexpr const char* kBannerFace = "Liberation Sans Narrow"; // for Franklin Gothic Medium
inline constexpr const char* kSerifFace = "P052";                    // for Palatino Linotype
inline constexpr int kSansPixels = 11;                               // 8 pt at 96 dpi
inline constexpr int kBannerPixels = 19; // 16 pt, less the face's tall line gap so it fits 22 px
inline constexpr int kSerifPixels = 13;  // 10 pt

inline const QColor kWhite{255, 255, 255};
inline const QColor kBlue{0, 0, 255};
inline const QColor kNavy{0, 0, 128};
inline const QColor kGrey{128, 128, 128};
inline const QColor kSilver{192, 192, 192};
inline const QColor kSky{166, 202, 240};       // lists, button panel, progress bar
inline const QColor kPaleGreen{192, 220, 192}; // estimate grid and value boxes
inline const QColor kCream{255, 251, 240};     // text windows, web-site button face
// The desktop's active caption colour has no Qt palette role; this is the classic one.
inline const QColor kActiveCaption{0, 84, 227};

// Makes the faces above, and the document's, known where the desktop lacks them: the program
// built for Windows carries its own copies in the folder "fonts" beside it, added on the first
// call. Every font of the window and of the document is made after it.
void ensureFaces();

QFont sansFont(bool bold = false);
QFont bannerFont();
QFont serifFont();

// Text colour and background of a widget through its palette, so the platform style still
// draws frames; a disabled widget keeps the style's greyed text.
void setColours(QWidget* widget, const QColor& text, const QColor& background);
// Only the background of a container: buttons inside keep the desktop's button face.
void setBackground(QWidget* widget, const QColor& background);

} // namespace vertix::look
