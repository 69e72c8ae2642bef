#pragma once

#include <string_view>
#include <vector>

#include "formats/markup/ElementStyle.h"

namespace tovin {

// The namespace of FictionBook 2 elements.
inline constexpr std::u16string_view kFictionBookNamespace =
    u"http://www.gribuser.ru/xml/fictionbook/2.0";

// The namespace of XHTML elements.
inline constexpr std::u16string_view kXhtmlNamespace = u"http://www.w3.org/1999/xhtml";

// The process-wide element style tables, one for FictionBook books (the "xml_elements" resource,
// the user's overrides under "Styles") and one for the XHTML of EPUB books ("xhtml_elements",
// overrides under "XhtmlStyles"). Row 0 is the neutral style; element names map to rows under
// three keys: namespace + "|" + name, "|" + name, and the bare name.
enum class StyleSet { FictionBook, Xhtml };

// Builds the table from its shipped resource and the user's overrides.
void LoadStyles(StyleSet set = StyleSet::FictionBook);
// The same from the given table text (rows as in the resource).
void LoadStyles(std::u16string_view tableText, StyleSet set = StyleSet::FictionBook);
// Writes the override of every style that has a name not beginning with "*".
void SaveStyles(StyleSet set = StyleSet::FictionBook);

// The style of an element name (an expanded name "uri|local" or a bare one); row 0 when the
// name is unknown. Throws std::invalid_argument when the table is empty.
const ElementStyle& FindStyle(std::u16string_view elementName,
                              StyleSet set = StyleSet::FictionBook);

const std::vector<ElementStyle>& StyleRows(StyleSet set = StyleSet::FictionBook);
// Copies every row of the edited copy that differs back into the table; true when any did.
bool StylesChanged(const std::vector<ElementStyle>& copy, StyleSet set = StyleSet::FictionBook);

}  // namespace tovin
