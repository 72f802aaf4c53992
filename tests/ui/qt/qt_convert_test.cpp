// Conversions between the model's text, colours, fonts and keys and Qt's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include <iterator>

#include "ui/qt/qt_convert.h"
#include "ui/qt/qt_test_support.h"

namespace penna::platform::qt {
namespace {

// The table pairs bytes from 0x80 to 0x9F, where Windows-1252 differs from Latin-1, with bytes on
// either side that keep their own value. 0x81 and 0x8D must come out as the control codes of the
// same number, and 0x00 must be a character rather than the end of the text.
TEST(QtConvertTest, ATextsWindows1252BytesAreOneCharacterEach) {
  struct Case {
    unsigned char byte;
    char16_t code;
  };
  const Case cases[] = {
      {0x00, 0x0000}, {0x41, 0x0041}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x85, 0x2026}, {0x8A, 0x0160},
      {0x8D, 0x008D}, {0x91, 0x2018}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9F, 0x0178}, {0xA0, 0x00A0},
      {0xC3, 0x00C3}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
  };
  std::string bytes;
  for (const Case& c : cases) bytes += static_cast<char>(c.byte);
  const QString shown = Cp1252ToQString(bytes);
  // The sizes must agree before the loop may index shown. A byte that became two units or none
  // would also shift every later comparison.
  ASSERT_EQ(shown.size(), static_cast<qsizetype>(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(shown.at(static_cast<qsizetype>(i)).unicode(), cases[i].code) << std::hex << int(cases[i].byte);
  EXPECT_EQ(TextToQString(bytes, false), shown);
  // With true the bytes are read as UTF-8, so C3 BC is the single character ü. The literal is
  // split before the e because a hex escape swallows every hex digit after it, and \x9fe would not
  // fit a char.
  EXPECT_EQ(TextToQString("Gr\xc3\xbc\xc3\x9f" "e", true), QStringLiteral("Gr\u00fc\u00dfe"));
}

TEST(QtConvertTest, TheProgramsStringsCrossAsUtf8AndABadByteShowsAsAReplacementCharacter) {
  const std::string all = "Gr\xc3\xbc\xc3\x9f" "e \xd0\x96\xd0\xb6 \xe4\xb8\xad \xf0\x9f\x98\x80";
  const QString shown = ToQString(all);
  EXPECT_EQ(shown, QString::fromUcs4(U"Gr\u00fc\u00dfe \u0416\u0436 \u4e2d \U0001F600"));
  EXPECT_EQ(FromQString(shown), all);
  // Not UTF-8 (a Windows-1252 "é", a sequence cut short): shown, never taken apart further.
  const QString bad = ToQString("caf\xe9 \xe4\xb8");
  EXPECT_TRUE(bad.startsWith(QStringLiteral("caf\ufffd ")));
  EXPECT_TRUE(bad.endsWith(QChar(0xFFFD)));
  // The explicit length puts the NUL inside the string; a conversion that stopped there would give
  // a size of 1.
  EXPECT_EQ(ToQString(std::string("a\0b", 3)).size(), 3);
}

TEST(QtConvertTest, FieldPositionsAreBytesInTheModelAndUtf16UnitsInQt) {
  // a, ü (2 bytes, 1 unit), 中 (3 bytes, 1 unit), 😀 (4 bytes, 2 units), z
  const std::string text = "a\xc3\xbc\xe4\xb8\xad\xf0\x9f\x98\x80z";
  const QString shown = ToQString(text);
  struct Case {
    int byte, unit;
  } cases[] = {{0, 0}, {1, 1}, {3, 2}, {6, 3}, {10, 5}, {11, 6}};
  // Each pair is a character boundary, so the two functions must be exact inverses. After a, ü and
  // 中 the positions are byte 6 and unit 3; the emoji adds 4 bytes but 2 units, which gives 10 and
  // 5.
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16Position(text, c.byte), c.unit) << c.byte;
    EXPECT_EQ(BytePosition(shown, c.unit), c.byte) << c.unit;
  }
  // Positions out of range are clamped: 99 lies past the 11 bytes and gives the end, unit 6, and
  // -1 gives the start.
  EXPECT_EQ(Utf16Position(text, 99), 6);
  EXPECT_EQ(Utf16Position(text, -1), 0);
}

TEST(QtConvertTest, CarriageReturnsInMessagesStartNewLines) {
  EXPECT_EQ(MessageText("one\rtwo"), QStringLiteral("one\ntwo"));
  // CR LF counts as one break, while two CRs in a row are two, so the empty line between them
  // survives.
  EXPECT_EQ(MessageText("one\r\ntwo\r\rthree"), QStringLiteral("one\ntwo\n\nthree"));
}

TEST(QtConvertTest, ColoursAreRedInTheLowByteAndSystemColoursComeFromThePalette) {
  testing_qt::TestApp();
  QPalette palette;
  palette.setColor(QPalette::Base, QColor(1, 2, 3));
  palette.setColor(QPalette::Window, QColor(4, 5, 6));
  // Each channel lies 200 above the base. The gray expected below adds 24 of that, or 12 percent,
  // so 1 becomes 25.
  palette.setColor(QPalette::Text, QColor(201, 202, 203));
  EXPECT_EQ(ToQColor(RgbColor(10, 20, 30), palette), QColor(10, 20, 30));
  // Blue is the third byte of a model colour, the reverse of Qt's own 0xRRGGBB order.
  EXPECT_EQ(ToQColor(0x00FF0000, palette), QColor(0, 0, 255));
  EXPECT_EQ(ToQColor(kSystemWindowColor, palette), QColor(1, 2, 3));
  // The read-only gray: an eighth of the way from the base towards the text.
  EXPECT_EQ(ToQColor(kSystemMenuColor, palette), QColor(25, 26, 27));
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
  // 10 * 96 / 72 is 13.33, kept as 13 pixels. Going back, 13 pixels are 9.75 points, so the fonts
  // are equal only if the size is rounded to 10. A QFont holds no colour, which is why it is
  // passed separately.
  EXPECT_EQ(FromQFont(pixels, f.color), f);
  EXPECT_EQ(FromQFont(ToQFontPoints(f), f.color), f);
}

TEST(QtConvertTest, KeyEventsBecomeTheShortcutsMenusName) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    // Only the dead circumflex row gives one: neither its key value nor its modifiers name the 6,
    // so the scan code has to.
    quint32 scan_code;
    const char* shortcut;
  };
  const Qt::KeyboardModifiers ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;
  // Several Qt keys fold into one shortcut: Return and the keypad's Enter are both Enter, with the
  // keypad modifier dropped, and Backtab, which Qt sends for Shift+Tab, becomes Tab again.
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
    // No scan code is passed, so each text listed must be one that the key value and modifiers
    // decide alone.
    EXPECT_EQ(ShortcutFromKey(QtKey(s.key), QtModifiers(s)), s) << text;
  }
}

TEST(QtConvertTest, AFixedColourGivesWayToThePalettesRoleOnlyWhereItWouldNotStandOut) {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
  dark.setColor(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
  QPalette light;
  light.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
  light.setColor(QPalette::WindowText, Qt::black);
  light.setColor(QPalette::Link, QColor(0, 0, 0xee));
  const QColor navy(0, 0, 128), red(255, 0, 0), black(0, 0, 0);
  auto on = [](const QPalette& pal, const QColor& c) {
    return ReadableColor(c, pal.color(QPalette::Window), pal, QPalette::WindowText);
  };
  // A light desktop keeps every colour as given.
  EXPECT_EQ(on(light, navy), navy);
  EXPECT_EQ(on(light, red), red);
  EXPECT_EQ(on(light, black), black);
  // On a dark one black takes the text role, navy the link colour, and red stays red but lighter.
  EXPECT_EQ(on(dark, black), dark.color(QPalette::WindowText));
  EXPECT_EQ(on(dark, navy), dark.color(QPalette::Link));
  const QColor warning = on(dark, red);
  // The lightened red has no fixed expected value: it must reach the contrast limit while its hue
  // stays that of pure red.
  EXPECT_GE(ContrastRatio(warning, dark.color(QPalette::Window)), kMinContrast);
  EXPECT_EQ(warning.hue(), red.hue());
  // The two extremes fix the scale of the ratio: (1 + 0.05) / (0 + 0.05) = 21.
  EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
}

}  // namespace
}  // namespace penna::platform::qt
