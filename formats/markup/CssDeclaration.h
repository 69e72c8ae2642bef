#pragma once

#include <cstdint>
#include <string_view>

#include "formats/markup/CssStyleSheet.h"

namespace tovin::css {

// Sets the properties one declaration (its name in lower case) says, where rank is at least the
// rank they were set with; a value this reader does not follow sets nothing.
void Declare(std::string_view name, std::string_view value, std::uint64_t rank,
             CssDeclarations& into);

}  // namespace tovin::css
