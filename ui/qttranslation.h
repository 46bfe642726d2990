#pragma once

namespace ui {

// Qt's own texts (context menus of the text boxes and the like) in Russian,
// where the workstation has Qt's Russian translation; English otherwise.
// Call once the application object exists.
void installRussianQtTexts();

} // namespace ui
