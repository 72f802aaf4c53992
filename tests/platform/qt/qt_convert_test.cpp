// Conversions between the model's text, colours, fonts and keys and Qt's.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_test_support.h"

namespace penna::platform::qt {
namespace {

// Checks the functions that turn the program's byte strings, colour numbers, fonts and shortcuts
// into Qt's types and back. Text, fonts and shortcuts are taken there and back and must come out
// the same, and tables of single cases fix what a round trip alone would not show, such as which
// character a byte stands for. Only the colour and font tests start the QApplication; the others
// work on plain values.
TEST(QtConvertTest, EveryByteSurvivesTheRoundTripThroughUnicode) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  QString wide = ToQString(all);
  ASSERT_EQ(wide.size(), 256);
  EXPECT_EQ(FromQString(wide), all);
}

TEST(QtConvertTest, HighBytesAreTheCodePagesCharacters) {
  struct Case {
    unsigned char byte;
    char16_t code;
  };
  // 0x81 and 0x8D become the character code of the same number, which keeps them distinct and lets
  // them survive the round trip with the other bytes.
  const Case cases[] = {
      {0x80, 0x20AC}, {0x81, 0x0081}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x8D, 0x008D}, {0x91, 0x2018},
      {0x96, 0x2013}, {0x99, 0x2122}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
  };
  for (const Case& c : cases) {
    QString s = ToQString(std::string(1, static_cast<char>(c.byte)));
    EXPECT_EQ(s.at(0).unicode(), c.code) << std::hex << int(c.byte);
    EXPECT_EQ(FromQString(QString(QChar(c.code))), std::string(1, static_cast<char>(c.byte)));
  }
}

TEST(QtConvertTest, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(FromQString(QStringLiteral("a\u3042b")), "a?b");
  EXPECT_EQ(FromQString(QStringLiteral("\u0100")), "?");
  // A character beyond the basic plane is one character, so one mark.
  EXPECT_EQ(FromQString(QString::fromUcs4(U"x\U0001F600y")), "x?y");
  // C1 controls that the code page gives to other characters have no byte.
  EXPECT_EQ(FromQString(QString(QChar(0x0080))), "?");
}

TEST(QtConvertTest, CarriageReturnsInMessagesStartNewLines) {
  EXPECT_EQ(MessageText("one\rtwo"), QStringLiteral("one\ntwo"));
  // A pair of \r\n gives one line break, while \r\r gives two.
  EXPECT_EQ(MessageText("one\r\ntwo\r\rthree"), QStringLiteral("one\ntwo\n\nthree"));
}

TEST(QtConvertTest, ColoursAreRedInTheLowByteAndSystemColoursComeFromThePalette) {
  testing_qt::TestApp();
  QPalette palette;
  palette.setColor(QPalette::Base, QColor(1, 2, 3));
  palette.setColor(QPalette::Window, QColor(4, 5, 6));
  EXPECT_EQ(ToQColor(RgbColor(10, 20, 30), palette), QColor(10, 20, 30));
  // The highest of the three colour bytes is blue, so 0xFF0000 is blue here and not red as in Qt's
  // own notation.
  EXPECT_EQ(ToQColor(0x00FF0000, palette), QColor(0, 0, 255));
  EXPECT_EQ(ToQColor(kSystemWindowColor, palette), QColor(1, 2, 3));
  EXPECT_EQ(ToQColor(kSystemMenuColor, palette), QColor(4, 5, 6));
  EXPECT_EQ(FromQColor(QColor(10, 20, 30)), RgbColor(10, 20, 30));
}

TEST(QtConvertTest, FontsKeepNameSizeAndStyle) {
  testing_qt::TestApp();
  Font f;
  f.name = "Arial Narrow";
  f.size = 10;
  f.bold = true;
  f.italic = true;
  f.color = RgbColor(1, 2, 3);
  QFont pixels = ToQFont(f);
  EXPECT_EQ(pixels.family(), QStringLiteral("Arial Narrow"));
  EXPECT_EQ(pixels.pixelSize(), 13);  // 10 points at 96 pixels per inch
  EXPECT_TRUE(pixels.bold());
  EXPECT_TRUE(pixels.italic());
  // Ten points are 13.33 pixels, kept as 13, and 13 pixels are 9.75 points, so reading the size
  // back has to round to reach 10. A QFont has no colour, so the colour is passed beside it.
  EXPECT_EQ(FromQFont(pixels, f.color), f);
  EXPECT_EQ(FromQFont(ToQFontPoints(f), f.color), f);
}

TEST(QtConvertTest, KeyEventsBecomeTheShortcutsMenusName) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    quint32 scan_code;
    const char* shortcut;
  };
  const Qt::KeyboardModifiers ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;
  // A scan code of 0 leaves the key value to decide. Both Enter keys give one shortcut, and
  // Backtab, which Qt sends for Shift+Tab, goes back to Tab.
  const Case cases[] = {
      {Qt::Key_AsciiCircum, ctrl_shift, 0, "Ctrl+Shift+6"},  // US layout: Shift+6 is "^"
      {Qt::Key_Dead_Circumflex, ctrl_shift, 15, "Ctrl+Shift+6"},  // another layout: the key's place decides
      {Qt::Key_Return, Qt::ControlModifier, 0, "Ctrl+Enter"},
      {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, 0, "Ctrl+Enter"},
      {Qt::Key_F6, Qt::ShiftModifier, 0, "Shift+F6"},
      {Qt::Key_F4, Qt::ControlModifier, 0, "Ctrl+F4"},
      {Qt::Key_X, Qt::AltModifier, 0, "Alt+X"},
      {Qt::Key_X, Qt::ControlModifier | Qt::AltModifier, 0, "Ctrl+Alt+X"},
      {Qt::Key_Delete, Qt::NoModifier, 0, "Del"},
      {Qt::Key_Insert, Qt::NoModifier, 0, "Ins"},
      {Qt::Key_Backtab, Qt::ShiftModifier, 0, "Shift+Tab"},
      {Qt::Key_Z, Qt::ControlModifier, 0, "Ctrl+Z"},
  };
  for (const Case& c : cases) {
    Shortcut got = ShortcutFromKey(c.key, c.mods, c.scan_code);
    EXPECT_EQ(got, Shortcut::Parse(c.shortcut)) << c.shortcut << " got " << got.ToText();
  }
  // Keys no menu can name give no shortcut.
  EXPECT_TRUE(ShortcutFromKey(Qt::Key_Shift, Qt::ShiftModifier).empty());
  EXPECT_TRUE(ShortcutFromKey(Qt::Key_Control, Qt::ControlModifier).empty());
}

TEST(QtConvertTest, ShortcutsGoBackToTheKeysThatMakeThem) {
  for (const char* text : {"F2", "Ctrl+Z", "Alt+X", "Ctrl+Alt+V", "Shift+F6", "Del", "Ins", "Ctrl+Enter", "Ctrl+F4"}) {
    Shortcut s = Shortcut::Parse(text);
    // No scan code is passed, so the key from QtKey must be enough by itself to find the shortcut
    // again.
    EXPECT_EQ(ShortcutFromKey(QtKey(s.key), QtModifiers(s)), s) << text;
  }
}

}  // namespace
}  // namespace penna::platform::qt
