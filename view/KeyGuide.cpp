/*
 * Builds the key help as plain text in four parts: actions with their keys, actions without any,
 * the frame's shortcuts, and the fixed rows on typing and the mouse. The first two come from one
 * pass over the given table, which writes bound actions straight to the text and collects the
 * others aside. Shortcut rows pair an accelerator's key name with the text of the menu item that
 * has the same command, so a renamed menu item changes the guide too.
 */
#include "view/KeyGuide.h"

#include <string_view>

#include "resources/MenuTables.h"
#include "view/KeyBindings.h"
#include "view/KeyName.h"

namespace tovin {

namespace {

constexpr std::size_t kColumn = 24;
constexpr std::size_t kWidth = 96;

// The fixed part of the guide: each heading (a row without a meaning) and its rows.
constexpr std::u16string_view kTypedAndMouse[][2] = {
    {u"Typed on the page (N and M are numbers):", u""},
    {u"N%  or  Np", u"go to N percent of the book"},
    {u"Ng  or  N:Mg", u"go to paragraph N (at character M of it)"},
    {u"Nl", u"go to the paragraph holding character N x 2048"},
    {u"/", u"Find"},
    {u"Backspace", u"Back"},
    {u"Tab", u"forget what was typed"},
    {u"Links and notes by keys:", u""},
    {u"Tab, Shift+Tab", u"the next, the previous link or note mark of the page"},
    {u"Enter", u"on one: follow the link, show the note; on a note: follow it"},
    {u"Escape", u"close the note, then leave the link"},
    {u"Mouse:", u""},
    {u"click", u"page backward in the upper half of the page, forward in the lower half"},
    {u"click on a link", u"follow it; on a note, show the note"},
    {u"click on the bar", u"jump there; its left end: previous section, before its text: next"},
    {u"drag", u"select text, then Copy or Add bookmark from the menu"},
    {u"double click", u"Toggle fullscreen"},
    {u"wheel", u"five lines a notch"},
};

void AddRow(std::u16string& text, std::u16string_view left, std::u16string_view right) {
  text += u"  ";
  text += left;
  // Pads to the column, so "Nl" gets 22 blanks; a left part of 24 or more characters gets one,
  // which also keeps the unsigned subtraction from wrapping.
  text.append(left.size() < kColumn ? kColumn - left.size() : 1, u' ');
  text += right;
  text += u'\n';
}

// The menu text of a command without its trailing dots; the menus' own key has no item.
std::u16string_view CommandName(unsigned command) {
  if (command == command::kMenuKey) return u"Tools and Options menus";
  for (const MenuItem& item : ProgramMenu())
    if (item.kind == MenuItem::Kind::Command && item.id == command) {
      std::u16string_view name = item.text;
      while (name.ends_with(u'.')) name.remove_suffix(1);
      return name;
    }
  // A command without a menu item gives an empty name, and its row shows the shortcut alone.
  return {};
}

std::u16string ShortcutName(const Accelerator& accelerator) {
  std::u16string name = accelerator.ctrl ? u"Ctrl+" : accelerator.alt ? u"Alt+" : u"";
  // These codes equal their characters and are appended directly; KeyName spells the others, such
  // as 114 as "F3". With both flags set, only Ctrl is shown.
  const bool letterOrDigit = (accelerator.key >= u'0' && accelerator.key <= u'9') ||
                             (accelerator.key >= u'A' && accelerator.key <= u'Z');
  if (letterOrDigit)
    name += static_cast<char16_t>(accelerator.key);
  else
    name += KeyName(accelerator.key);
  return name;
}

}  // namespace

std::u16string KeyGuide(const KeyBindings& table) {
  std::u16string text = u"Keys on the page (Options, Buttons... binds them):\n";
  std::u16string unbound, line;
  for (int action = 0; action < KeyBindings::ActionCount; ++action) {
    std::u16string_view name = table.Action(action).name;
    if (table.HasKeys(action)) {
      AddRow(text, name, table.KeysText(action));
      continue;
    }
    // The 2 is the separator before the name: 85 characters and a name of 9 make 96 and stay on
    // one line, a name of 10 starts the next. The comma that ends a full line is not counted.
    if (!line.empty() && line.size() + name.size() + 2 > kWidth) {
      unbound += line + u",\n";
      line.clear();
    }
    line += line.empty() ? u"  " : u", ";
    line += name;
  }
  // The last line is never flushed in the loop, so it is non-empty whenever some action has no
  // key, and testing it alone is enough.
  if (!line.empty()) text += u"Actions without a key:\n" + unbound + line + u"\n";
  text += u"Shortcuts:\n";
  for (const Accelerator& accelerator : Accelerators())
    AddRow(text, ShortcutName(accelerator), CommandName(accelerator.command));
  for (const auto& row : kTypedAndMouse) {
    if (row[1].empty())
      text.append(row[0]).append(1, u'\n');
    else
      AddRow(text, row[0], row[1]);
  }
  return text;
}

}  // namespace tovin
