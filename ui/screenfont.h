#pragma once

#include <QFont>

namespace ui {

// The faces the screens are laid out for, at a size in pixels: Arial, and
// Arial Narrow for the introduction; on Linux their metric twins.
QFont arialFont(int pixels);
QFont arialNarrowFont(int pixels);

} // namespace ui
