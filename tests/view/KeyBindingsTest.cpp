/*
 * Checks the table that ties keys to commands: its defaults, its form in the "Keys2" settings, the
 * look-up of a pressed key under rotation, and the editing of its slots. Each action is a row with
 * a name, a command number and three key slots, where 0 marks an empty slot. LoadBindings lays
 * stored values over the defaults and SaveBindings writes a value for each row, named by the
 * command number. The last test covers the names that KeysText and the user see for key codes.
 */
#include <gtest/gtest.h>

#include <optional>

#include "fakes/TempDir.h"
#include "platform/Format.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "platform/VirtualKey.h"
#include "resources/CommandIds.h"
#include "view/KeyBindings.h"
#include "view/KeyName.h"

namespace tovin {
namespace {

// These are rows of the action table, not command numbers: row 2 is stored as "113", row 3 as
// "112" and row 10 as "32775".
constexpr int kPageForward = 2;
constexpr int kPageBackward = 3;
constexpr int kBack = 10;

std::u16string ValueName(const KeyBindings& table, int action) {
  return FormatText(u"%u", {table.Action(action).command});
}

class KeyBindingsTest : public ::testing::Test {
 protected:
  // The fallback text tells a value that is absent from one that is stored but empty.
  std::u16string Stored(std::u16string_view name) {
    return profile.GetString(u"Keys2", name, u"<missing>");
  }

  // Members are built in the order they are declared, so the scoped settings are in place before
  // the profile is opened.
  testing::ScopedSettings settings;
  Profile profile{ApplicationRootKey(u"tovin-reader")};
};

TEST_F(KeyBindingsTest, WithoutStoredBindingsTheDefaultKeysRunTheirCommands) {
  KeyBindings table;
  table.LoadBindings(profile);
  EXPECT_EQ(table.Actions().size(), 27u);
  EXPECT_EQ(table.Action(0), (KeyAction{u"Line forward", 111, {0, 0, 0}}));
  EXPECT_EQ(table.Action(26).name, u"Next color profile");
  EXPECT_EQ(table.Action(26).command, 131u);

  const struct {
    std::uint32_t key;
    std::optional<unsigned> command;
  } cases[] = {
      {vk::Down, action::kPageForward},  {vk::PageDown, action::kPageForward},
      {vk::Space, action::kPageForward}, {vk::Up, action::kPageBack},
      {vk::PageUp, action::kPageBack},   {vk::Home, action::kStartOfFile},
      {vk::End, action::kEndOfFile},     {vk::Enter, command::kFullscreen},
      {vk::F3, command::kFindNext},      {vk::Left, command::kBack},
      {vk::Right, command::kForward},    {vk::LetterA, std::nullopt},
      {vk::F11, command::kFullscreen},   {0, std::nullopt},  // an empty slot is no key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(table.CommandForKey(c.key, 0), c.command);
  }
  EXPECT_EQ(table.KeysText(kPageForward), u"Down,PgDown,Space");
}

// The command numbers name the stored "Keys2" values: bindings users saved must keep their rows.
TEST_F(KeyBindingsTest, EveryRowIsStoredUnderItsCommandNumber) {
  KeyBindings table;
  table.LoadBindings(profile);
  table.SaveBindings(profile);
  const char16_t* names[] = {u"111",   u"110",   u"113",   u"112",   u"116",   u"115",   u"32771",
                             u"32776", u"32777", u"32797", u"32775", u"32820", u"57665", u"32805",
                             u"122",   u"121",   u"117",   u"118",   u"124",   u"125",   u"130",
                             u"126",   u"127",   u"128",   u"129",   u"57601", u"131"};
  // The loop below indexes both lists by row, so a row added to the table must get its name here
  // too.
  ASSERT_EQ(std::size(names), table.Actions().size());
  for (std::size_t row = 0; row < std::size(names); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ValueName(table, static_cast<int>(row)), names[row]);
    EXPECT_NE(Stored(names[row]), u"<missing>");
  }
}

// F11 toggles full screen beside Enter unless a stored binding says otherwise.
TEST_F(KeyBindingsTest, AStoredBindingOfTheDesktopKeyWins) {
  // The third case is the subtle one: once full screen has a stored value of its own, that value
  // is the whole truth, and F11 (122) is not added to it. In the first case only Page forward is
  // stored, so F11 keeps its default.
  const struct {
    const char* what;
    const char16_t* name;  // the stored value
    const char16_t* value;
    std::optional<unsigned> f11;
    const char16_t* fullscreenKeys;
  } cases[] = {
      {"nothing stored", u"113", u"34,0,0", command::kFullscreen, u"Enter,F11"},
      {"given to Rotate", u"32805", u"122,0,0", command::kRotate, u"Enter"},
      {"full screen stored without it", u"32771", u"13,0,0", std::nullopt, u"Enter"},
      {"full screen stored with it", u"32771", u"122,13,0", command::kFullscreen, u"F11,Enter"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets fresh settings, so that a value written by one does not reach the next.
    testing::ScopedSettings fresh;
    Profile store{ApplicationRootKey(u"tovin-reader")};
    ASSERT_TRUE(store.WriteString(u"Keys2", c.name, c.value));
    KeyBindings table;
    table.LoadBindings(store);
    EXPECT_EQ(table.CommandForKey(vk::F11, 0), c.f11);
    EXPECT_EQ(table.KeysText(6), c.fullscreenKeys);
  }
}

TEST_F(KeyBindingsTest, StoredValuesReplaceTheSlotsAndFewerThanThreeNumbersUnbind) {
  // Exactly the first three numbers count: " 7, 8,9,10" gives 7, 8, 9 and drops the 10. Spaces may
  // stand before a number but not after it, so "7 ,8,9" stops after the 7 and, with fewer than
  // three numbers read, empties the row. An empty or absent value is different: it leaves the
  // defaults. A number too large for 32 bits becomes UINT32_MAX.
  const struct {
    int action;
    const char16_t* stored;  // nullptr: no value
    std::array<std::uint32_t, 3> keys;
  } cases[] = {
      {kPageForward, u"0,0,0", {0, 0, 0}},
      {kBack, u"37", {0, 0, 0}},
      {kPageBackward, u"", {vk::Up, vk::PageUp, 0}},
      {4, nullptr, {vk::Home, 0, 0}},
      {5, u"65,66", {0, 0, 0}},
      {0, u" 7, 8,9,10", {7, 8, 9}},
      {1, u"7 ,8,9", {0, 0, 0}},
      {6, u"x,1,2", {0, 0, 0}},
      {11, u"99999999999,0,39", {UINT32_MAX, 0, 39}},
  };
  // An untouched table supplies the value names; the table under test is loaded only after
  // everything is stored.
  const KeyBindings defaults;
  for (const auto& c : cases)
    if (c.stored) {
      ASSERT_TRUE(profile.WriteString(u"Keys2", ValueName(defaults, c.action), c.stored));
    }
  // A value of another type reads as missing.
  ASSERT_TRUE(profile.WriteInt(u"Keys2", u"32777", 5));

  KeyBindings table;
  table.LoadBindings(profile);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    EXPECT_EQ(table.Action(c.action).keys, c.keys);
  }
  EXPECT_EQ(table.CommandForKey(vk::F3, 0), command::kFindNext);
}

TEST_F(KeyBindingsTest, SavedBindingsComeBackAndAnUnboundActionStaysUnbound) {
  KeyBindings table;
  table.ClearKeys(kPageForward);
  table.SaveBindings(profile);
  EXPECT_EQ(SettingsStore::Default().Values(profile.SectionKey(u"Keys2")).size(), 27u);
  // An unbound row is written as zeros and not left out, because a missing value would bring the
  // default keys back at the next load.
  EXPECT_EQ(Stored(u"113"), u"0,0,0");
  EXPECT_EQ(Stored(u"112"), u"38,33,0");
  EXPECT_EQ(Stored(u"111"), u"0,0,0");

  KeyBindings reloaded;
  reloaded.LoadBindings(profile);
  EXPECT_EQ(reloaded, table);
  EXPECT_FALSE(reloaded.HasKeys(kPageForward));
  EXPECT_EQ(reloaded.CommandForKey(vk::Down, 0), std::nullopt);
}

// At 900 each arrow acts as the next one in the round Left, Up, Right, Down. The larger rotations
// take further steps: at 1800 Left goes two steps to Right, at 2700 three steps to Down. Other
// keys, such as PageDown, do not turn.
TEST(KeyBindingsRotationTest, ArrowsFollowTheRotationAndAnUnboundTargetFindsNothing) {
  KeyBindings table;
  const struct {
    std::uint32_t key;
    int rotation;
    std::optional<unsigned> command;
  } cases[] = {
      {vk::Left, 900, action::kPageBack},      // acts as Up
      {vk::Up, 900, command::kForward},        // as Right
      {vk::Right, 900, action::kPageForward},  // as Down
      {vk::Down, 900, command::kBack},         // as Left
      {vk::Left, 1800, command::kForward},     // as Right
      {vk::Left, 2700, action::kPageForward},  // as Down
      {vk::Left, 450, command::kBack},         // not a rotation: as it is
      {vk::PageDown, 900, action::kPageForward},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.key << " at " << c.rotation);
    EXPECT_EQ(table.CommandForKey(c.key, c.rotation), c.command);
  }

  // With row 3 empty, Left at 900 turns into Up, which no action holds now. The look-up finds
  // nothing and does not fall back to Left's own command.
  table.ClearKeys(kPageBackward);
  EXPECT_EQ(table.CommandForKey(vk::Left, 900), std::nullopt);
  EXPECT_EQ(table.CommandForKey(vk::Left, 0), command::kBack);
  // The pressed arrow itself must be bound: Right is free now, Down (its turn at 900) is not.
  table.ClearKeys(11);
  EXPECT_EQ(table.CommandForKey(vk::Right, 900), std::nullopt);
}

TEST(KeyBindingsEditTest, AssigningAKeyTakesItFromItsOldActionAndFillsTheFirstEmptySlot) {
  KeyBindings table;
  EXPECT_TRUE(table.HasFreeSlot(kPageBackward));
  // RemoveKey answers with the rows that lost the key, here only Back. The slots of Page backward
  // then go from Up, PgUp, empty to Up, PgUp, Left.
  EXPECT_EQ(table.RemoveKey(vk::Left), std::vector<int>{kBack});
  table.AssignKey(kPageBackward, vk::Left);
  EXPECT_EQ(table.KeysText(kBack), u"");
  EXPECT_FALSE(table.HasKeys(kBack));
  EXPECT_TRUE(table.HasFreeSlot(kBack));
  EXPECT_EQ(table.KeysText(kPageBackward), u"Up,PgUp,Left");
  EXPECT_FALSE(table.HasFreeSlot(kPageBackward));
  EXPECT_EQ(table.CommandForKey(vk::Left, 0), 112u);

  table.AssignKey(kPageBackward, vk::F1);  // no empty slot: ignored
  EXPECT_EQ(table.KeysText(kPageBackward), u"Up,PgUp,Left");
  table.ClearKeys(kPageBackward);
  // After the clearing all three slots are empty, so the key lands in the first.
  table.AssignKey(kPageBackward, 200);
  EXPECT_EQ(table.Action(kPageBackward).keys, (std::array<std::uint32_t, 3>{200, 0, 0}));
  // Indexes outside the table answer nothing and change nothing.
  EXPECT_FALSE(table.HasKeys(27));
  // The valid rows are 0 to 26, so 27 is the first index past the end and -1 the last before the
  // start.
  EXPECT_FALSE(table.HasFreeSlot(-1));
  EXPECT_EQ(table.KeysText(27), u"");
  table.AssignKey(-1, vk::F1);
}

TEST(KeyNameTest, NamedKeysApplicationButtonsAndTheRest) {
  // The cases sit at the edges of the ranges. F1 to F12 are 112 to 123, so 124 falls through to
  // its code in two hex digits, "Key 7c". The application buttons run from 192 to 206 and are
  // numbered from 0: 200 - 192 gives "App 8".
  const struct {
    std::uint32_t key;
    const char16_t* name;
  } cases[] = {
      {0, u""},
      {37, u"Left"},
      {40, u"Down"},
      {13, u"Enter"},
      {32, u"Space"},
      {33, u"PgUp"},
      {34, u"PgDown"},
      {36, u"Home"},
      {35, u"End"},
      {45, u"Insert"},
      {46, u"Delete"},
      {112, u"F1"},
      {123, u"F12"},
      {124, u"Key 7c"},
      {134, u"Action"},
      {192, u"App 0"},
      {200, u"App 8"},
      {206, u"App 14"},
      {207, u"Key cf"},
      {5, u"Key 05"},
      // Letters, digits and punctuation by their key caps.
      {65, u"A"},
      {0x52, u"R"},
      {90, u"Z"},
      {48, u"0"},
      {0x35, u"5"},
      {0xBC, u","},
      {0xBA, u";"},
      {0xDC, u"\\"},
      {0xDE, u"'"},
      {0x65, u"Num 5"},
      {0x6B, u"Num +"},
      {0x6F, u"Num /"},
      {0x6C, u"Key 6c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(KeyName(c.key), c.name);
  }
}

}  // namespace
}  // namespace tovin
