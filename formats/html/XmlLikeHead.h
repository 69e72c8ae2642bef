#pragma once

#include <string_view>

namespace tovin {

// Whether the start of an HTML page reads as well-formed XML: every tag as far as the head goes
// written in lower case with quoted attributes and nested, the void elements closing
// themselves, no entity beyond XML's five and numbered characters, scripts and style sheets
// holding neither "<" nor "&". Such a page (what careful writers and many tools produce without
// declaring XHTML) is read as XML first, twice as fast as the HTML parser reads; one that
// proves otherwise further on is read again as HTML, so a wrong guess costs time, never text.
bool LooksLikeXml(std::string_view head);

}  // namespace tovin
