#pragma once

class QWidget;

namespace ui {

// Moves a window so that it stands in the middle of its screen's available
// area, where every screen of the program opens (one larger than the area
// as ui::framePosition places it). Called as it is shown, since a window
// manager may otherwise place it anywhere (and without one it stands at the
// top left corner).
void centreOnScreen(QWidget *window);

// Escape closes no screen of the program: only its buttons and its close
// box do. Filters the key out of the window's dialog handling.
void ignoreEscape(QWidget *window);

} // namespace ui
