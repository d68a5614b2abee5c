// Qt's own texts (standard buttons, the edit fields' context menus, file dialogs) in Japanese, the
// language of the whole interface, whatever the locale.
#pragma once

namespace zorvek {

// Loads and installs Qt's Japanese translations on the first call; later calls do nothing. Called
// when the first window or dialog is about to show, so that a start into the tray does without.
void load_qt_translations();

}  // namespace zorvek
