#pragma once
// The width a top-level window needs for its whole title to be read in the
// frame the window manager draws around it: the title in a bold face (as
// frames draw it) of the desktop's title font or the program's, the wider,
// with room beside it for the frame's icon and its
// minimise, maximise and close buttons, each as wide as the title bar is
// high. The bar's height is the frame's once the window is framed, else a
// common one for the font; never wider than the screen.

class QWidget;

namespace platform {

int titleRoom(const QWidget& window);

} // namespace platform
