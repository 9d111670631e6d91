#pragma once

#include <QSize>

namespace vertix::frame {

// The window sizes of the program are outer sizes, frame and caption included, as a classic
// desktop draws them. Qt sizes the client area and leaves the frame to the window manager, so
// the client is the outer size less the classic frame.
struct Frame {
    int border;  // each side
    int caption; // the title bar
};
inline constexpr Frame kFixedFrame{3, 25};  // a fixed single border
inline constexpr Frame kSizingFrame{4, 25}; // a resizable border
inline constexpr int kMenuBarHeight = 20;

inline QSize clientSizeOf(QSize outer, Frame f) {
    return {outer.width() - 2 * f.border, outer.height() - 2 * f.border - f.caption};
}

} // namespace vertix::frame
