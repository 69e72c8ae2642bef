#pragma once

#include <span>

#include "core/CodePage.h"

namespace tovin {

// A code page the reader knows by number and name, with the ICU converter that decodes it
// where ICU has one.
struct KnownCodePage {
  CodePageNames names;
  const char* icuName;
};

// The known code pages, sorted by number.
std::span<const KnownCodePage> KnownCodePages();

// The known code page of a number, nullptr when it is not known.
const KnownCodePage* FindKnownCodePage(int number);

}  // namespace tovin
