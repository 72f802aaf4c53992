// Conversions between the model's types (Windows-1252 and UTF-8 text, 0x00BBGGRR colours, fonts, shortcuts) and Qt's.
#pragma once

#include <QColor>
#include <QFont>
#include <QKeyEvent>
#include <QPalette>
#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "util/charset.h"
#include "ui/font.h"
#include "ui/shortcut.h"

namespace penna::platform::qt {

// The character the edit view shows for a byte of the text: control and undefined bytes give
// their control picture or a placeholder box (the view draws its own symbols for those).
inline QChar DisplayChar(unsigned char byte) {
  if (byte < 0x20) return byte == '\t' ? QChar(' ') : QChar(char16_t(0x2400 + byte));  // control pictures
  if (byte == 0x7f) return QChar(char16_t(0x2421));
  if (IsUndefinedCp1252(byte)) return QChar(char16_t(0x25AF));
  return QChar(Cp1252ToUnicode(byte));
}

// The program's own strings (captions, dialog fields, menus, messages, file names, clipboard
// text) are UTF-8, as this platform keeps them; a byte that is not valid UTF-8 shows as U+FFFD.
inline QString ToQString(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQString(const QString& text) { return text.toUtf8().toStdString(); }

// Bytes of a Windows-1252 text, one character each.
inline QString Cp1252ToQString(const std::string& bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (char c : bytes) out.append(QChar(Cp1252ToUnicode(static_cast<unsigned char>(c))));
  return out;
}

// A text's bytes as characters: UTF-8 in a valid UTF-8 text, Windows-1252 per byte otherwise.
inline QString TextToQString(const std::string& bytes, bool utf8) {
  return utf8 ? ToQString(bytes) : Cp1252ToQString(bytes);
}

// Where a field's positions meet: the model counts the bytes of its UTF-8 string, Qt the
// UTF-16 units of what it shows.
inline int Utf16Position(const std::string& text, int byte_offset) {
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(std::max(byte_offset, 0)));
  return static_cast<int>(QString::fromUtf8(text.data(), static_cast<qsizetype>(n)).size());
}
inline int BytePosition(const QString& text, int utf16_position) {
  return static_cast<int>(text.left(std::max(utf16_position, 0)).toUtf8().size());
}

// The byte for a typed character, or nothing when the code page has none; a control character
// typed is none either, but tab.
inline std::optional<char> ByteForChar(QChar c) {
  const char16_t u = c.unicode();
  if (u != '\t' && (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))) return std::nullopt;
  const int byte = UnicodeToCp1252(u);
  if (byte < 0) return std::nullopt;
  return static_cast<char>(byte);
}

// A message text: "\r" (alone or before "\n") starts a new line.
inline QString MessageText(const std::string& text) {
  QString out = ToQString(text);
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(QChar('\r'), QChar('\n'));
  return out;
}

inline Color FromQColor(const QColor& color) { return RgbColor(color.red(), color.green(), color.blue()); }

// WCAG contrast ratio of two colours, from 1 (the same) to 21 (black on white).
inline double ContrastRatio(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Below this a colour does not stand out from its background.
inline constexpr double kMinContrast = 3.0;

// A fixed colour drawn on a background of the desktop's palette: kept where it stands out, else
// the palette's matching role (a blue one the link colour, any other the text role), so a colour
// chosen for a light desktop stays readable on a dark one.
inline QColor ReadableColor(const QColor& fore, const QColor& back, const QPalette& palette,
                            QPalette::ColorRole text_role, QPalette::ColorGroup group = QPalette::Current) {
  if (ContrastRatio(fore, back) >= kMinContrast) return fore;
  const bool bluish = fore.blue() > fore.red() + 32 && fore.blue() > fore.green() + 32;
  const QColor link = palette.color(group, QPalette::Link);
  if (bluish && ContrastRatio(link, back) >= kMinContrast) return link;
  const bool vivid = fore.hsvSaturation() > 128 && fore.value() > 128;
  if (vivid && !bluish) {
    // A warning colour keeps its hue: lighter on a dark background, darker on a light one.
    const bool dark_back = ContrastRatio(back, Qt::black) < ContrastRatio(back, Qt::white);
    QColor c = fore;
    for (int i = 0; i < 8 && ContrastRatio(c, back) < kMinContrast; ++i) c = dark_back ? c.lighter(120) : c.darker(120);
    if (ContrastRatio(c, back) >= kMinContrast) return c;
  }
  return palette.color(group, text_role);
}

// The gray of a read-only text, derived from the palette's base and text colours so that it
// is a little away from the base on light and dark desktops alike and its text stays readable.
inline QColor ReadOnlyBackground(const QPalette& palette, QPalette::ColorGroup group = QPalette::Current) {
  const QColor base = palette.color(group, QPalette::Base);
  const QColor text = palette.color(group, QPalette::Text);
  constexpr double kShare = 0.12;
  auto mix = [](double a, double b) { return static_cast<int>(a + (b - a) * kShare + 0.5); };
  return QColor(mix(base.red(), text.red()), mix(base.green(), text.green()), mix(base.blue(), text.blue()));
}

// System colours come from the palette's group (the edit view always asks for the active one);
// the menu colour, the gray of read-only texts, is derived from it.
inline QColor ToQColor(Color color, const QPalette& palette, QPalette::ColorGroup group = QPalette::Current) {
  if (color == kSystemWindowColor) return palette.color(group, QPalette::Base);
  if (color == kSystemMenuColor) return ReadOnlyBackground(palette, group);
  return QColor(static_cast<int>(color & 0xff), static_cast<int>((color >> 8) & 0xff),
                static_cast<int>((color >> 16) & 0xff));
}

// A font the program names and the free face with the same metrics that Qt draws instead.
struct FontStandIn {
  const char* name;
  const char* family;
};
inline constexpr FontStandIn kFontStandIns[] = {
    {"Courier New", "Liberation Mono"},     {"Arial", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"}, {"MS Sans Serif", "Liberation Sans"},
    {"System", "Liberation Sans"},          {"Times New Roman", "Liberation Serif"},
    // Windows' dialog font, which Qt takes for every control that names none: where the system
    // lacks it (Wine), Qt would fall back to the first face it has, whatever its kind.
    {"MS Shell Dlg", "Liberation Sans"},    {"MS Shell Dlg 2", "Liberation Sans"},
};

// The face Qt draws for a family the program names: its stand-in, else the name itself.
inline QString StandInFamily(const QString& name) {
  for (const FontStandIn& s : kFontStandIns)
    if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) return QLatin1String(s.family);
  return name;
}

// Family and style, without a size.
inline QFont QFontFace(const Font& font) {
  QFont out(QString::fromStdString(font.name));
  out.setBold(font.bold);
  out.setItalic(font.italic);
  return out;
}

// Family, style and the pixel height of the reference screen, so layouts do not depend on the display's DPI.
inline QFont ToQFont(const Font& font) {
  QFont out = QFontFace(font);
  out.setPixelSize(font.Height() > 0 ? font.Height() : 1);
  return out;
}

// The font of controls that name none: the one the program's forms were laid out for, 8 points at 96 pixels per inch.
inline QFont ControlFont() {
  QFont out(QStringLiteral("MS Sans Serif"));
  out.setPixelSize(11);
  return out;
}

// The same font with its size in points, as font choosers show it.
inline QFont ToQFontPoints(const Font& font) {
  QFont out = QFontFace(font);
  out.setPointSize(font.ShownSize() > 0 ? font.ShownSize() : 1);
  return out;
}

inline Font FromQFont(const QFont& qfont, Color color) {
  Font font;
  font.name = qfont.family().toStdString();
  if (qfont.pointSize() > 0)
    font.size = qfont.pointSize();
  else if (qfont.pixelSize() > 0)
    font.size = Font::SizeForHeight(qfont.pixelSize());
  font.bold = qfont.bold();
  font.italic = qfont.italic();
  font.color = color;
  return font;
}

// The digit key under a shifted symbol on the US layout, or 0.
inline int DigitUnderShiftedSymbol(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
  }
  return 0;
}

// The model's key code of a Qt key, or kKeyNone for keys no shortcut can name.
inline int ModelKey(int qt_key) {
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12) return kKeyF1 + (qt_key - Qt::Key_F1);
  switch (qt_key) {
    case Qt::Key_Backspace: return kKeyBackspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyEnter;
    case Qt::Key_Escape: return kKeyEscape;
    case Qt::Key_Space: return kKeySpace;
    case Qt::Key_PageUp: return kKeyPageUp;
    case Qt::Key_PageDown: return kKeyPageDown;
    case Qt::Key_End: return kKeyEnd;
    case Qt::Key_Home: return kKeyHome;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Insert: return kKeyInsert;
    case Qt::Key_Delete: return kKeyDelete;
  }
  // Letters, digits and punctuation: Qt's codes are the upper-case ASCII ones.
  if (qt_key > 0x20 && qt_key < 0x7f) return qt_key;
  return kKeyNone;
}

// X11 key codes of the digit row 1..9, 0 (evdev scan code + 8).
inline int DigitOfScanCode(quint32 scan_code) {
  if (scan_code >= 10 && scan_code <= 18) return static_cast<int>('1' + (scan_code - 10));
  if (scan_code == 19) return '0';
  return 0;
}

// The shortcut a key event stands for; shifted digits count as their digit keys.
inline Shortcut ShortcutFromKey(int qt_key, Qt::KeyboardModifiers mods, quint32 scan_code = 0) {
  Shortcut s;
  s.ctrl = mods.testFlag(Qt::ControlModifier);
  s.shift = mods.testFlag(Qt::ShiftModifier);
  s.alt = mods.testFlag(Qt::AltModifier);
  if (qt_key == Qt::Key_Backtab) s.shift = true;
  int key = ModelKey(qt_key);
  if (s.shift) {
    if (int digit = DigitOfScanCode(scan_code)) key = digit;
    else if (int under = DigitUnderShiftedSymbol(qt_key)) key = under;
  }
  s.key = key;
  return s;
}

inline Shortcut ShortcutFromKeyEvent(const QKeyEvent& event) {
  return ShortcutFromKey(event.key(), event.modifiers(), event.nativeScanCode());
}

// The Qt key of a model key code (for synthesised key events).
inline Qt::Key QtKey(int model_key) {
  if (model_key >= kKeyF1 && model_key < kKeyF1 + 12) return static_cast<Qt::Key>(Qt::Key_F1 + (model_key - kKeyF1));
  switch (model_key) {
    case kKeyBackspace: return Qt::Key_Backspace;
    case kKeyTab: return Qt::Key_Tab;
    case kKeyEnter: return Qt::Key_Return;
    case kKeyEscape: return Qt::Key_Escape;
    case kKeySpace: return Qt::Key_Space;
    case kKeyPageUp: return Qt::Key_PageUp;
    case kKeyPageDown: return Qt::Key_PageDown;
    case kKeyEnd: return Qt::Key_End;
    case kKeyHome: return Qt::Key_Home;
    case kKeyLeft: return Qt::Key_Left;
    case kKeyUp: return Qt::Key_Up;
    case kKeyRight: return Qt::Key_Right;
    case kKeyDown: return Qt::Key_Down;
    case kKeyInsert: return Qt::Key_Insert;
    case kKeyDelete: return Qt::Key_Delete;
  }
  return static_cast<Qt::Key>(model_key);
}

inline Qt::KeyboardModifiers QtModifiers(const Shortcut& s) {
  Qt::KeyboardModifiers mods;
  if (s.ctrl) mods |= Qt::ControlModifier;
  if (s.shift) mods |= Qt::ShiftModifier;
  if (s.alt) mods |= Qt::AltModifier;
  return mods;
}

}  // namespace penna::platform::qt
