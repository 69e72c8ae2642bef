#pragma once

#include <string_view>
#include <vector>

#include "formats/ElementStyle.h"

namespace tovin {

// The namespace of FictionBook 2 elements.
inline constexpr std::u16string_view kFictionBookNamespace =
    u"http://www.gribuser.ru/xml/fictionbook/2.0";

// The process-wide element style table. Row 0 is the neutral style; element names map to rows
// under three keys: namespace + "|" + name, "|" + name, and the bare name.

// Builds the table from the shipped "xml_elements" resource and the user's "Styles" overrides.
void LoadStyles();
// The same from the given table text (rows as in the resource).
void LoadStyles(std::u16string_view tableText);
// Writes the "Styles" value of every style that has a name not beginning with "*".
void SaveStyles();

// The style of an element name (an expanded name "uri|local" or a bare one); row 0 when the
// name is unknown. Throws std::invalid_argument when the table is empty.
const ElementStyle& FindStyle(std::u16string_view elementName);

const std::vector<ElementStyle>& StyleRows();
// Copies every row of the edited copy that differs back into the table; true when any did.
bool StylesChanged(const std::vector<ElementStyle>& copy);

}  // namespace tovin
