#pragma once

#include <string>

#include "app/UnsavedRecords.h"

class QWidget;

namespace tovin {

// Asks at exit what to do about changes the settings store has not taken: "Try again" (also
// Escape), "Export bookmarks..." or "Quit without saving".
UnsavedChoice AskAboutUnsaved(const std::u16string& message, QWidget* parent);

}  // namespace tovin
