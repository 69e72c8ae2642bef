/*
 * Checks the text that explains the keys to the reader, and that the written documents keep up
 * with it. KeyGuide builds its text from the table it is given, so rebinding a key changes the
 * rows. The second test collects the names of the default keys and the shortcuts and looks for
 * each in the README and the manual page.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Utf.h"
#include "platform/VirtualKey.h"
#include "resources/MenuTables.h"
#include "view/KeyBindings.h"
#include "view/KeyGuide.h"
#include "view/KeyName.h"

namespace tovin {
namespace {

constexpr int kRotate = 13;

bool Has(const std::u16string& text, std::u16string_view part) {
  return text.find(part) != std::u16string::npos;
}

TEST(KeyGuideTest, ListsTheBoundKeysTheShortcutsAndTheTypedCommands) {
  KeyBindings table;
  // The rows are matched with the line breaks around them, so the padding counts too: names are
  // filled up to 24 characters before the keys begin.
  std::u16string guide = KeyGuide(table);
  for (std::u16string_view row : {
           u"\n  Toggle fullscreen       Enter,F11\n",
           u"\n  Back                    Left\n",
           u"\n  Forward                 Right\n",
           u"\n  Ctrl+F                  Find\n",
           u"\n  Ctrl+D                  Add bookmark\n",
           u"\n  Ctrl+T                  Contents\n",
           u"\n  Alt+Left                Back\n",
           u"\n  F10                     Tools and Options menus\n",
           u"\n  N%  or  Np              go to N percent of the book\n",
       }) {
    SCOPED_TRACE(ToUtf8(row));
    EXPECT_TRUE(Has(guide, row));
  }
  EXPECT_TRUE(Has(guide, u"Line forward, Line backward, Find, Contents"));

  // The guide follows the table: Left given to Rotate leaves Back without a key.
  table.RemoveKey(vk::Left);
  table.AssignKey(kRotate, vk::Left);
  guide = KeyGuide(table);
  EXPECT_TRUE(Has(guide, u"\n  Rotate                  Left\n"));
  // The spaces after the name limit this to a row that starts with Back; "Alt+Left" still names
  // Back in its second column.
  EXPECT_FALSE(Has(guide, u"\n  Back    "));
  EXPECT_TRUE(Has(guide, u"Contents, Back, Exit, Next bookmark"));

  std::istringstream lines(ToUtf8(guide));
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 96u) << line;
}

// The README and the reader's manual page name every key bound by default and every shortcut.
TEST(KeyGuideTest, TheReadmeAndTheManualPageNameEveryDefaultKey) {
  const std::filesystem::path root = std::filesystem::path(TOVIN_SAMPLES).parent_path();
  std::vector<std::string> names;
  const KeyBindings defaults;
  for (int action = 0; action < KeyBindings::ActionCount; ++action) {
    // KeysText joins its names with commas, so "Down,PgDown,Space" gives three entries, and an
    // action without keys gives none.
    std::istringstream keys(ToUtf8(defaults.KeysText(action)));
    for (std::string key; std::getline(keys, key, ',');) names.push_back(key);
  }
  for (const Accelerator& accelerator : Accelerators()) {
    std::string name = accelerator.ctrl ? "Ctrl+" : accelerator.alt ? "Alt+" : "";
    // The key codes of letters and digits equal their ASCII codes, so the code itself serves as
    // the name: Ctrl with 'F' becomes "Ctrl+F". Other keys get their name from KeyName.
    const bool letterOrDigit = (accelerator.key >= '0' && accelerator.key <= '9') ||
                               (accelerator.key >= 'A' && accelerator.key <= 'Z');
    name += letterOrDigit ? std::string(1, static_cast<char>(accelerator.key))
                          : ToUtf8(KeyName(accelerator.key));
    names.push_back(name);
  }
  for (const char* document : {"README.md", "packaging/tovin-reader.1"}) {
    SCOPED_TRACE(document);
    std::ifstream in(root / document);
    ASSERT_TRUE(in);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& name : names) EXPECT_NE(text.find(name), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace tovin
