#pragma once

#include <functional>
#include <string>
#include <vector>

#include "formats/markup/ElementStyle.h"

namespace tovin {

// What the Styles dialog shows and how its choices become style fields, without the widgets.
// Lists end with "Inherit"; choosing it stores kInherit.
struct StyleChoices {
  int size = 0;  // item of SizeItems()
  int bold = 0;  // item of SwitchItems()
  int italic = 0;
  int underline = 0;
  int colour = 0;      // item of ColourItems()
  int align = 0;       // item of AlignItems()
  int leftIndent = 0;  // the edits' numbers
  int rightIndent = 0;
  int firstIndent = 0;
};

struct StyleEditor {
  struct AlignItem {
    std::u16string text;
    int value;
  };
  struct ElementItem {
    std::u16string name;
    int style;  // index in the style table
  };

  static constexpr int kMinIndent = -100;
  static constexpr int kMaxIndent = 100;

  static std::vector<std::u16string> SizeItems();    // "-5" ... "+10", "Inherit"
  static std::vector<std::u16string> SwitchItems();  // "Off", "On", "Inherit"
  static std::vector<std::u16string> ColourItems();  // "Normal", "HL 1" ... "HL 7", "Inherit"
  static std::vector<AlignItem> AlignItems();        // "Default" ... "Justified", "Inherit"
  // The named formatting styles, sorted by name.
  static std::vector<ElementItem> ElementItems(const std::vector<ElementStyle>& rows);

  static StyleChoices Show(const ElementStyle& style);
  // An indent of 0 is stored as kInherit.
  static void Take(const StyleChoices& choices, ElementStyle& style);
};

class Document;

// The "Styles..." command (32804): runs the dialog on a copy of the table and, when it is
// confirmed and changed something, puts the copy into the table, saves it and parses the open
// book (if any) again. True when the view must lay out its page again from its start.
bool EditStyles(const std::function<bool(std::vector<ElementStyle>& copy)>& runDialog,
                Document* openBook);

}  // namespace tovin
