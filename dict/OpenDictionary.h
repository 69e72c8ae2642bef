#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "dict/DictionaryText.h"

namespace tovin {

// Opens a dictionary file as its text, or gives nothing with the error text set: the path, ": "
// and the system's message when the file does not open; "%s: Invalid dictionary file" when it is
// too short, has another magic, or its header or index do not add up. Running out of memory
// passes on as std::bad_alloc.
std::unique_ptr<DictionaryText> OpenDictionary(std::u16string_view path, std::u16string& error);

}  // namespace tovin
