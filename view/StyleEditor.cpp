/*
 * Turns the fields of a style row into list positions and edit numbers for a dialog, and the
 * dialog's choices back into fields. Show and Take are the two directions and rely on the same
 * lists and limits, so a change to a list's length or order has to reach both. EditStyles hands
 * the dialog a copy of the rows; a confirmed change leads to a save and then a reload of the open
 * book.
 */
#include "view/StyleEditor.h"

#include <algorithm>

#include "core/Document.h"
#include "formats/markup/StyleTable.h"
#include "platform/Format.h"

namespace tovin {

namespace {

constexpr int kMinSize = -5;
constexpr int kMaxSize = 10;
constexpr int kSwitchItems = 3;
constexpr int kColourItems = 9;

// A value shown in a list whose items are the values 0...last-1 and "Inherit" last.
int ItemOf(int value, int items) { return value >= 0 && value < items - 1 ? value : items - 1; }

// The way back from ItemOf: with 3 items, 0 and 1 come back as themselves, while item 2 and a
// position outside the list, such as -1, give kInherit.
int ValueOf(int item, int items) { return item >= 0 && item < items - 1 ? item : kInherit; }

int EditOf(int value) { return value == kInherit ? 0 : value; }

// Zero is tested before the clamp because it stands for inheriting; 150 is stored as 100 and -150
// as -100.
int IndentOf(int edit) {
  return edit == 0 ? kInherit : std::clamp(edit, StyleEditor::kMinIndent, StyleEditor::kMaxIndent);
}

}  // namespace

std::vector<std::u16string> StyleEditor::SizeItems() {
  std::vector<std::u16string> items;
  for (int size = kMinSize; size <= kMaxSize; ++size) items.push_back(FormatText(u"%+d", {size}));
  items.push_back(u"Inherit");
  return items;
}

std::vector<std::u16string> StyleEditor::SwitchItems() { return {u"Off", u"On", u"Inherit"}; }

std::vector<std::u16string> StyleEditor::ColourItems() {
  std::vector<std::u16string> items{u"Normal"};
  for (int k = 1; k <= 7; ++k) items.push_back(FormatText(u"HL %d", {k}));
  items.push_back(u"Inherit");
  return items;
}

std::vector<StyleEditor::AlignItem> StyleEditor::AlignItems() {
  return {
      {u"Default", 0}, {u"Right", 1}, {u"Center", 2}, {u"Justified", 4}, {u"Inherit", kInherit}};
}

std::vector<StyleEditor::ElementItem> StyleEditor::ElementItems(
    const std::vector<ElementStyle>& rows) {
  // Each item takes its row's index before the sort, so a choice still leads to the right row once
  // the names are in another order.
  std::vector<ElementItem> items;
  for (std::size_t k = 0; k < rows.size(); ++k)
    if (!rows[k].name.empty() && rows[k].HasRole(RoleFormatting))
      items.push_back({rows[k].name, static_cast<int>(k)});
  std::stable_sort(items.begin(), items.end(),
                   [](const ElementItem& a, const ElementItem& b) { return a.name < b.name; });
  return items;
}

StyleChoices StyleEditor::Show(const ElementStyle& style) {
  StyleChoices choices;
  // The 16 sizes and Inherit make 17 items. Size 3 shows as item 3 + 5 = 8, and Take turns item 8
  // back into 8 - 5 = 3. A size of 12 shows as 10.
  int sizeItems = kMaxSize - kMinSize + 2;
  choices.size = style.size == kInherit
                     ? sizeItems - 1
                     : std::clamp<int>(style.size, kMinSize, kMaxSize) - kMinSize;
  choices.bold = ItemOf(style.bold, kSwitchItems);
  choices.italic = ItemOf(style.italic, kSwitchItems);
  choices.underline = ItemOf(style.underline, kSwitchItems);
  choices.colour = ItemOf(style.colour, kColourItems);
  std::vector<AlignItem> aligns = AlignItems();
  // The alignment values have a gap, so they are looked up and not used as positions: value 4 is
  // item 3. A value the list lacks keeps the Inherit item set here.
  choices.align = static_cast<int>(aligns.size()) - 1;
  for (std::size_t k = 0; k + 1 < aligns.size(); ++k)
    if (aligns[k].value == style.align) choices.align = static_cast<int>(k);
  choices.leftIndent = EditOf(style.leftIndent);
  choices.rightIndent = EditOf(style.rightIndent);
  choices.firstIndent = EditOf(style.firstIndent);
  return choices;
}

void StyleEditor::Take(const StyleChoices& choices, ElementStyle& style) {
  int sizeItems = kMaxSize - kMinSize + 2;
  int size = ValueOf(choices.size, sizeItems);
  style.size = static_cast<std::int8_t>(size == kInherit ? kInherit : size + kMinSize);
  style.bold = static_cast<std::uint8_t>(ValueOf(choices.bold, kSwitchItems));
  style.italic = static_cast<std::uint8_t>(ValueOf(choices.italic, kSwitchItems));
  style.underline = static_cast<std::uint8_t>(ValueOf(choices.underline, kSwitchItems));
  style.colour = static_cast<std::uint8_t>(ValueOf(choices.colour, kColourItems));
  std::vector<AlignItem> aligns = AlignItems();
  bool known = choices.align >= 0 && choices.align < static_cast<int>(aligns.size());
  style.align = static_cast<std::uint8_t>(known ? aligns[choices.align].value : kInherit);
  style.leftIndent = IndentOf(choices.leftIndent);
  style.rightIndent = IndentOf(choices.rightIndent);
  style.firstIndent = IndentOf(choices.firstIndent);
}

bool EditStyles(const std::function<bool(std::vector<ElementStyle>& copy)>& runDialog,
                Document* openBook) {
  std::vector<ElementStyle> copy = StyleRows();
  // StylesChanged is asked only after the dialog is confirmed; a cancelled dialog just drops the
  // copy.
  if (!runDialog(copy) || !StylesChanged(copy)) return false;
  SaveStyles();
  if (openBook) openBook->Reload();
  return true;
}

}  // namespace tovin
