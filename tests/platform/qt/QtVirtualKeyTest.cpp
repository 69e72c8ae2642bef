/*
 * Checks the translation between Qt keys and virtual key numbers in both directions. The tables
 * are run forth and back, so a pair belongs in them only if each side leads to the other; cases
 * that hold one way stand alone after the first table. VirtualKeyFromQt is tried both with a key
 * and its modifiers and with a whole QKeyEvent.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "platform/qt/QtVirtualKey.h"

namespace tovin {
namespace {

TEST(QtVirtualKeyTest, QtKeysBecomeVirtualKeyNumbersAndBack) {
  const struct {
    int qt;
    std::uint32_t key;
  } cases[] = {
      {Qt::Key_A, 65},      {Qt::Key_Z, 90},        {Qt::Key_0, 48},      {Qt::Key_9, 57},
      {Qt::Key_Left, 37},   {Qt::Key_Up, 38},       {Qt::Key_Right, 39},  {Qt::Key_Down, 40},
      {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34}, {Qt::Key_Home, 36},   {Qt::Key_End, 35},
      {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46},   {Qt::Key_F1, 112},    {Qt::Key_F3, 114},
      {Qt::Key_F12, 123},   {Qt::Key_F23, 134},     {Qt::Key_Return, 13}, {Qt::Key_Space, 32},
      {Qt::Key_Shift, 16},  {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},    {Qt::Key_Meta, 91},
      {Qt::Key_Escape, 27}, {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(VirtualKeyFromQt(c.qt, Qt::NoModifier), c.key);
    EXPECT_EQ(QtKeyFromVirtualKey(c.key), c.qt);
  }
  // The keypad's Enter shares 13 with Return, and 13 leads back to Key_Return, so this pair would
  // fail in the table above.
  EXPECT_EQ(VirtualKeyFromQt(Qt::Key_Enter, Qt::KeypadModifier), 13u);
  EXPECT_EQ(VirtualKeyFromQt(Qt::Key_Super_R, Qt::NoModifier), 92u);
  // Zero means no counterpart, whichever way is asked.
  EXPECT_EQ(VirtualKeyFromQt(Qt::Key_Exclam, Qt::ShiftModifier), 0u);
  EXPECT_EQ(QtKeyFromVirtualKey(0), 0);
  EXPECT_EQ(QtKeyFromVirtualKey(200), 0);
}

TEST(QtVirtualKeyTest, KeyEventsKeepModifiersOutOfTheNumberAndTellTheKeypadApart) {
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier, "A");
  EXPECT_EQ(VirtualKeyFromQt(letter), 65u);
  // The digit row runs from 48 to 57, but with the keypad flag a 5 becomes 101. The way back
  // yields plain Key_5, and the flag is lost.
  QKeyEvent keypad(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, "5");
  EXPECT_EQ(VirtualKeyFromQt(keypad), 101u);
  EXPECT_EQ(QtKeyFromVirtualKey(101), Qt::Key_5);
}

TEST(QtVirtualKeyTest, PunctuationAndKeypadOperatorsHaveTheirNumbers) {
  const struct {
    int qt;
    // The key alone does not decide: Key_Minus is 0xBD without the keypad flag and 0x6D with it,
    // and both lead back to Key_Minus.
    bool keypad;
    std::uint32_t key;
  } cases[] = {
      {Qt::Key_Semicolon, false, 0xBA},    {Qt::Key_Equal, false, 0xBB},
      {Qt::Key_Comma, false, 0xBC},        {Qt::Key_Minus, false, 0xBD},
      {Qt::Key_Period, false, 0xBE},       {Qt::Key_Slash, false, 0xBF},
      {Qt::Key_BracketLeft, false, 0xDB},  {Qt::Key_Backslash, false, 0xDC},
      {Qt::Key_BracketRight, false, 0xDD}, {Qt::Key_Apostrophe, false, 0xDE},
      {Qt::Key_Asterisk, true, 0x6A},      {Qt::Key_Plus, true, 0x6B},
      {Qt::Key_Minus, true, 0x6D},         {Qt::Key_Period, true, 0x6E},
      {Qt::Key_Slash, true, 0x6F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const QKeyEvent event(QEvent::KeyPress, c.qt, c.keypad ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_EQ(VirtualKeyFromQt(event), c.key);
    EXPECT_EQ(QtKeyFromVirtualKey(c.key), c.qt);
  }
}

}  // namespace
}  // namespace tovin
