// The Qt view of the edit control: painting, scrolling, keys, mouse and input-method commits.
#include "ui/qt/memo_view.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <vector>

#include "memo/view_layout.h"
#include "memo/view_model.h"
#include "ui/application.h"
#include "util/chars.h"
#include "ui/qt/qt_convert.h"

namespace penna::platform::qt {

namespace {

// The names of bytes 0 to 31 and of DEL, as their symbols spell them.
constexpr const char* kControlNames[33] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO", "SI", "DLE",
    "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US", "DEL"};

}  // namespace

MemoView::MemoView(Memo& memo, QWidget* parent) : QAbstractScrollArea(parent), memo_(memo) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setAutoFillBackground(false);
  verticalScrollBar()->setSingleStep(1);
  // Each scroll bar is always on or always off, so Qt's layout after every change of a range
  // changes nothing; it raises the scroll bars, and each raise passes over every window stacked
  // above this one. A style whose bars show only while there is something to scroll keeps it.
  for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
    if (!bar->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar))
      disconnect(bar, &QScrollBar::rangeChanged, this, nullptr);
  blink_.setInterval(std::max(100, QApplication::cursorFlashTime() / 2));
  connect(&blink_, &QTimer::timeout, this, [this] {
    caret_on_ = !caret_on_;
    viewport()->update(CaretRect());
  });
  rewrap_.setSingleShot(true);
  rewrap_.setInterval(150);
  connect(&rewrap_, &QTimer::timeout, this, [this] { Guarded([this] { ApplyViewWidth(); }); });
  // While a drag is held outside the text area, the selection goes on growing that way.
  drag_scroll_.setInterval(50);
  connect(&drag_scroll_, &QTimer::timeout, this, [this] {
    if (!dragging_ || viewport()->rect().contains(drag_point_)) {
      drag_scroll_.stop();
      return;
    }
    Guarded([this] { memo_.SetSelection(memo_.Anchor(), PositionAt(drag_point_), true); });
  });
  memo_.AddObserver(this);
  ApplyDisplay();
}

MemoView::~MemoView() {
  if (attached_) memo_.RemoveObserver(this);
}

// The control went before this view, which is deleted later (its parent may delete it first):
// nothing it still does may reach the text.
void MemoView::MemoDestroyed() {
  attached_ = false;
  blink_.stop();
  rewrap_.stop();
  drag_scroll_.stop();
}

// ---- state from the model

namespace {
// Zoom steps of a tenth each, as other programs of the desktop take them, within readable sizes.
constexpr int kMinZoom = -8;
constexpr int kMaxZoom = 20;
int ZoomedPixels(int pixels, int steps) {
  return std::clamp(static_cast<int>(std::lround(pixels * std::pow(1.1, steps))), 4, 400);
}
}  // namespace

void MemoView::SetZoomSteps(int steps) {
  steps = std::clamp(steps, kMinZoom, kMaxZoom);
  if (steps == zoom_) return;
  zoom_ = steps;
  ApplyDisplay();
  EnsureCaretVisible();
}

bool MemoView::ZoomKey(const QKeyEvent& event) {
  if (!(event.modifiers() & Qt::ControlModifier) || (event.modifiers() & (Qt::AltModifier | Qt::MetaModifier)))
    return false;
  switch (event.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: SetZoomSteps(zoom_ + 1); return true;
    case Qt::Key_Minus: SetZoomSteps(zoom_ - 1); return true;
    case Qt::Key_0: SetZoomSteps(0); return true;
    default: return false;
  }
}

void MemoView::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  wheel_zoom_ += event->angleDelta().y();
  const int steps = wheel_zoom_ / QWheelEvent::DefaultDeltasPerStep;
  wheel_zoom_ -= steps * QWheelEvent::DefaultDeltasPerStep;
  if (steps != 0) Guarded([&] { SetZoomSteps(zoom_ + steps); });
  event->accept();
}

void MemoView::ApplyDisplay() {
  const Memo::Pos top = TopPosition();
  if (!(memo_.Font() == zoomed_font_)) {
    zoomed_font_ = memo_.Font();
    zoom_ = 0;
  }
  QFont font = ToQFont(memo_.Font());
  if (zoom_ != 0) font.setPixelSize(ZoomedPixels(font.pixelSize(), zoom_));
  font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
  font_ = font;
  viewport()->setFont(font_);
  raw_ = QRawFont::fromFont(font_);
  const QFontMetrics fm(font_);
  const QFontMetricsF fmf(font_);
  // Whole pixels per character, and glyphs placed at them, so the caret, the scroll range and the
  // painted text agree to the pixel however the font's own advances are rounded.
  const qreal cell = fmf.horizontalAdvance(QChar('0'));
  const bool fixed = cell > 0 && fmf.horizontalAdvance(QChar('i')) == cell && fmf.horizontalAdvance(QChar('W')) == cell;
  const int cell_width = std::max(1, qRound(cell));
  const int symbol_width = fixed ? cell_width : std::max(cell_width, qRound(fmf.horizontalAdvance(QChar('M'))));
  MemoMetrics m;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    const auto i = static_cast<std::size_t>(b);
    int width = cell_width;
    if (byte == '\t' || byte == ' ') {
      looks_[i] = Look::Blank;
      if (!fixed) width = std::max(1, qRound(fmf.horizontalAdvance(QChar(' '))));
    } else if (IsSymbolChar(WalkedChar{0, 1, 0, byte, true}, false)) {
      looks_[i] = Look::Symbol;
      width = symbol_width;
    } else {
      const QChar ch = DisplayChar(byte);
      const bool own = raw_.isValid() && raw_.supportsCharacter(ch);
      looks_[i] = own ? Look::Glyph : Look::Fallback;
      glyphs_[i] = own ? raw_.glyphIndexesForString(QString(ch)).value(0) : 0;
      // In an equal-width font every byte keeps the one width, so wrapping can count characters.
      if (!fixed) width = std::max(1, qRound(fmf.horizontalAdvance(ch)));
    }
    m.widths[i] = width;
  }
  m.average_width = fixed ? cell_width : std::max(1, fm.averageCharWidth());  // tab stops every 8 columns
  m.line_height = std::max(1, fm.height());
  // Characters of a UTF-8 text: cells of an equal-width font, or a proportional font's own widths
  // of the two-byte range (C1 controls are symbols, marks take no room).
  if (fixed) {
    m.cell_width = cell_width;
  } else {
    if (two_byte_.empty() || !(two_byte_font_ == font_)) {
      two_byte_.assign(0x780, 0);
      for (char16_t code = 0x80; code < 0x800; ++code) {
        std::uint16_t& width = two_byte_[code - 0x80];
        if (code < 0xA0) width = static_cast<std::uint16_t>(symbol_width);
        else if (!IsZeroWidth(code)) width = static_cast<std::uint16_t>(std::max(1, qRound(fmf.horizontalAdvance(QChar(code)))));
      }
      two_byte_font_ = font_;
    }
    m.two_byte = two_byte_;
  }
  line_height_ = m.line_height;
  ascent_ = fm.ascent();
  for (QPixmap& p : symbols_) p = QPixmap();
  code_looks_.clear();
  placed_marks_.clear();
  memo_.SetMetrics(m);
  const bool wrap = memo_.WordWrap();
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(!wrap && memo_.ScrollBars() == MemoScrollBars::Both ? Qt::ScrollBarAlwaysOn
                                                                                    : Qt::ScrollBarAlwaysOff);
  if (wrap) view_.left = 0;
  ApplyViewWidth();
  UpdateScrollBars();
  KeepAtTop(top);  // a new font rewraps: the same text stays at the top
  // Wrapping renumbers the display lines: keep the caret where the user can see it.
  if (wrap != shown_wrap_) {
    shown_wrap_ = wrap;
    EnsureCaretVisible();
  }
  viewport()->update();
}

void MemoView::FitView() { view_.Fit(memo_, viewport()->width(), viewport()->height(), kMargin); }

void MemoView::ApplyViewWidth() {
  const Memo::Pos top = TopPosition();
  FitView();
  memo_.SetViewWidth(static_cast<int>(view_.width));
  memo_.SetPageLines(view_.lines);
  UpdateScrollBars();
  KeepAtTop(top);
  viewport()->update();
}

Memo::Pos MemoView::TopPosition() const { return view_.TopPosition(memo_); }

void MemoView::KeepAtTop(Memo::Pos top) {
  view_.KeepAtTop(memo_, top);
  UpdateScrollBars();
}

int MemoView::FirstVisibleLine() const { return view_.top; }
int MemoView::VisibleLines() const { return view_.lines; }

void MemoView::UpdateScrollBars() {
  // The view model holds the position; the bars show it and its range.
  view_.ScrollTo(memo_, view_.top, view_.left);
  pushing_ = true;
  QScrollBar* v = verticalScrollBar();
  v->setPageStep(view_.lines);
  v->setRange(0, view_.MaxTop(memo_));
  v->setValue(view_.top);
  QScrollBar* h = horizontalScrollBar();
  if (memo_.WordWrap()) {
    h->setRange(0, 0);
  } else {
    h->setPageStep(std::max(1, viewport()->width()));
    h->setSingleStep(std::max(1, memo_.Metrics().average_width));
    h->setRange(0, static_cast<int>(view_.MaxLeft(memo_)));
    h->setValue(static_cast<int>(view_.left));
  }
  pushing_ = false;
}

void MemoView::MemoTextChanging(std::int32_t pos, std::int32_t removed) {
  // Only a screen reader wants the old text, and only a small piece of it.
  constexpr std::int32_t kMaxEcho = 1 << 16;
  removing_.clear();
  changing_ = true;
  if (!QAccessible::isActive()) {
    offsets_.Reset();
    return;
  }
  offsets_.Changing(pos, removed);
  if (removed > 0 && removed <= kMaxEcho) removing_ = TextToQString(memo_.Store().Substr(pos, removed), memo_.Utf8());
}

void MemoView::MemoTextChanged(std::int32_t pos, std::int32_t removed, std::int32_t inserted) {
  const bool reader = QAccessible::isActive();
  // After an update batch no MemoTextChanging came, so the counted offsets cannot be moved.
  if (reader && changing_) offsets_.Changed(pos, removed, inserted);
  else offsets_.Reset();
  changing_ = false;
  UpdateScrollBars();
  RepaintAll();
  if (reader) {
    // The text before pos is unchanged, so its offset is the same before and after the change.
    const int at = offsets_.OffsetOf(pos);
    if (removed > 0) {
      QAccessibleTextRemoveEvent event(this, at, removing_);
      QAccessible::updateAccessibility(&event);
    }
    if (inserted > 0) {
      QAccessibleTextInsertEvent event(this, at,
                                       TextToQString(memo_.Store().Substr(pos, std::min(inserted, 1 << 16)), memo_.Utf8()));
      QAccessible::updateAccessibility(&event);
    }
  }
  removing_.clear();
}

void MemoView::MemoSelectionChanged(bool scroll_to_caret) {
  if (scroll_to_caret) EnsureCaretVisible();
  RestartBlink();
  RepaintAll();
  // Told here, after every change of the text or the caret, so the reader gets the new caret.
  if (QAccessible::isActive()) {
    if (memo_.SelLength() > 0) {
      QAccessibleTextSelectionEvent event(this, offsets_.OffsetOf(memo_.SelStart()),
                                          offsets_.OffsetOf(memo_.SelStart() + memo_.SelLength()));
      event.setCursorPosition(offsets_.OffsetOf(memo_.Caret()));
      QAccessible::updateAccessibility(&event);
    } else {
      QAccessibleTextCursorEvent event(this, offsets_.OffsetOf(memo_.Caret()));
      QAccessible::updateAccessibility(&event);
    }
  }
}

void MemoView::RepaintAll() {
  if (repaint_pending_ && viewport()->isVisible()) return;
  repaint_pending_ = true;
  viewport()->update();
}

void MemoView::MemoDisplayChanged() { ApplyDisplay(); }

void MemoView::EnsureCaretVisible() {
  view_.ShowCaret(memo_);
  UpdateScrollBars();
}

// ---- painting

QRect MemoView::CharacterRect(Memo::Pos p) const {
  const int line = memo_.LineOfPos(p) - FirstVisibleLine();
  const std::int64_t left = memo_.XOfPosition(p);
  const Memo::Pos next = memo_.Utf8() ? memo_.NextCharStart(p) : p + 1;
  const bool same_line = p < memo_.TextLength() && memo_.LineOfPos(next) == memo_.LineOfPos(p);
  const std::int64_t width = same_line ? std::max<std::int64_t>(1, memo_.XOfPosition(next) - left) : memo_.Metrics().average_width;
  const std::int64_t x = left - view_.left + kMargin;
  return QRect(static_cast<int>(std::clamp<std::int64_t>(x, -(1 << 20), 1 << 20)), line * line_height_ + kMargin,
               static_cast<int>(std::min<std::int64_t>(width, 1 << 16)), line_height_);
}

QRect MemoView::CaretRect() const {
  const Memo::Pos caret = memo_.Caret();
  const int line = memo_.LineOfPos(caret) - FirstVisibleLine();
  const std::int64_t x = memo_.XOfPosition(caret) - view_.left + kMargin;
  return QRect(static_cast<int>(std::clamp<std::int64_t>(x, -10, 1 << 20)) - 1, line * line_height_ + kMargin, 3,
               line_height_);
}

const QPixmap& MemoView::SymbolPixmap(int symbol, bool selected, const QColor& fore, const QColor& back) {
  const std::size_t look = selected ? 1 : 0;
  if (symbol_colors_[2 * look] != fore.rgba() || symbol_colors_[2 * look + 1] != back.rgba()) {
    for (std::size_t i = 0; i < kSymbolCount; ++i) symbols_[look * kSymbolCount + i] = QPixmap();
    symbol_colors_[2 * look] = fore.rgba();
    symbol_colors_[2 * look + 1] = back.rgba();
  }
  QPixmap& pixmap = symbols_[look * kSymbolCount + static_cast<std::size_t>(symbol)];
  if (!pixmap.isNull()) return pixmap;
  // A C1 control of a UTF-8 text looks as the undefined byte of the same number does.
  const int byte = symbol < 256 ? symbol : 0x80 + (symbol - 256);
  const int width = memo_.Metrics().widths[symbol < 256 ? static_cast<std::size_t>(symbol) : 0x81];
  const qreal ratio = viewport()->devicePixelRatioF();
  pixmap = QPixmap(QSize(width, line_height_) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // A control byte is a filled box spelling its name; an undefined byte an outlined box with its code.
  const bool control = byte < 0x20 || byte == 0x7f;
  const QRectF box(0.5, 1.5, width - 1.0, line_height_ - 3.0);
  if (control) {
    p.setPen(Qt::NoPen);
    p.setBrush(fore);
    p.drawRoundedRect(box, 1.5, 1.5);
  } else {
    p.setPen(QPen(fore, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
  }
  const QString name = control ? QString::fromLatin1(kControlNames[byte == 0x7f ? 32 : byte])
                               : QString::number(byte, 16).toUpper();
  QFont small = font_;
  const qreal row = (box.height() - 1) / name.size();
  small.setPixelSize(std::max(4, static_cast<int>(row + 1)));
  small.setBold(true);
  small.setHintingPreference(QFont::PreferNoHinting);
  p.setFont(small);
  p.setPen(control ? back : fore);
  for (int k = 0; k < name.size(); ++k) {
    p.drawText(QRectF(box.left(), box.top() + 0.5 + k * row, box.width(), row), Qt::AlignCenter, name.mid(k, 1));
  }
  return pixmap;
}

void MemoView::DrawMarks(QPainter& painter, QPoint cell_top_left, int cell_width, const QString& marks) {
  const PlacedMarks& placed = PlaceMarks(marks, cell_width);
  const QPointF origin(cell_top_left.x() + placed.offset.x(), cell_top_left.y() + placed.offset.y());
  for (const QGlyphRun& run : placed.runs) painter.drawGlyphRun(origin, run);
}

const MemoView::PlacedMarks& MemoView::PlaceMarks(const QString& marks, int cell_width) {
  const std::pair<QString, int> key(marks, cell_width);
  if (const auto found = placed_marks_.find(key); found != placed_marks_.end()) return found->second;
  // A text of ever new mark sequences must not grow this without end.
  if (placed_marks_.size() >= 256) placed_marks_.clear();
  // Set by their ink over the middle of the cell: the edit font may lack them, and where a
  // fallback font sets a mark that comes without its base differs between font engines.
  PlacedMarks placed;
  QTextLayout layout(marks, font_);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  if (line.isValid()) {
    placed.runs = layout.glyphRuns();
    QRectF ink;
    for (const QGlyphRun& run : placed.runs) {
      const QList<quint32> indexes = run.glyphIndexes();
      const QList<QPointF> at = run.positions();
      for (qsizetype i = 0; i < indexes.size() && i < at.size(); ++i)
        ink |= run.rawFont().boundingRect(indexes[i]).translated(at[i]);
    }
    const qreal shift = ink.isEmpty() ? 0 : cell_width / 2.0 - ink.center().x();
    placed.offset = QPointF(std::round(shift), ascent_ - line.ascent());
  }
  return placed_marks_.emplace(key, std::move(placed)).first->second;
}

const MemoView::CodeLook& MemoView::LookOf(char32_t code) {
  const auto found = code_looks_.find(code);
  if (found != code_looks_.end()) return found->second;
  CodeLook look;
  if (code < 0xA0) {
    look.look = Look::Symbol;
  } else {
    const QString text = QString::fromUcs4(&code, 1);
    qreal advance = 0;
    if (raw_.isValid() && raw_.supportsCharacter(static_cast<uint>(code))) {
      look.look = Look::Glyph;
      look.glyph = raw_.glyphIndexesForString(text).value(0);
      advance = raw_.advancesForGlyphIndexes(QList<quint32>{look.glyph}).value(0).x();
    } else {
      advance = QFontMetricsF(font_).horizontalAdvance(text);
    }
    look.offset = std::max(0, qRound((memo_.Metrics().CharWidth(code) - advance) / 2));
  }
  return code_looks_.emplace(code, look).first->second;
}

void MemoView::paintEvent(QPaintEvent*) {
  repaint_pending_ = false;
  QPainter painter(viewport());
  // Active colours always, so the text looks the same while the window is inactive.
  const QPalette& pal = palette();
  const QColor back = ToQColor(memo_.Color(), pal, QPalette::Active);
  painter.fillRect(viewport()->rect(), back);
  painter.setFont(font_);
  // The font's colour unless it would vanish on this background (black on a dark desktop).
  const QColor text_color =
      ReadableColor(ToQColor(memo_.Font().color, pal, QPalette::Active), back, pal, QPalette::Text, QPalette::Active);
  // Active colours also while the window is inactive: the selection stays visible.
  const QColor select_back = pal.color(QPalette::Active, QPalette::Highlight);
  const QColor select_text = pal.color(QPalette::Active, QPalette::HighlightedText);
  const bool utf8 = memo_.Utf8();
  // What the view model lays out is drawn: its visible lines, scrolled as it is.
  const int first = view_.top;
  const int last = view_.EndLine(memo_);
  const std::int64_t hx = view_.left;

  // Glyphs are gathered first and drawn in two runs, plain and selected, after the backgrounds.
  QList<quint32> glyphs[2];
  QList<QPointF> positions[2];
  struct Single {
    QPoint at;
    int symbol;    // a symbol's pixmap, or -1 for text
    QString text;  // a character from another font, or one with the marks drawn on it
    bool selected;
    int marks_cell = 0;  // for marks alone: the width of the cell whose middle their ink takes
  };
  std::vector<Single> singles;  // symbols and characters drawn one by one
  LineLayout& layout = layout_;
  for (int line = first; line < last; ++line) {
    const int y = (line - first) * line_height_ + kMargin;
    view_.LayOut(memo_, line, layout);
    for (const LayoutSpan& span : layout.selection)
      painter.fillRect(QRect(static_cast<int>(span.x - hx) + kMargin, y, static_cast<int>(span.width), line_height_),
                       select_back);
    auto marks_of = [&](const LaidChar& c) {
      const std::string_view marks = std::string_view(layout.bytes).substr(c.offset + c.length, c.marks);
      return QString::fromUtf8(marks.data(), static_cast<qsizetype>(marks.size()));
    };
    for (const LayoutRun& run : layout.runs) {
      const bool selected = run.selected;
      for (std::uint32_t k = run.first; k < run.first + run.count; ++k) {
        const LaidChar& c = layout.chars[k];
        const int left = static_cast<int>(c.x - hx) + kMargin;
        if (run.kind == RunKind::Symbol) {
          const int symbol = !utf8 || c.code < 0x80 ? static_cast<int>(c.code) : 256 + static_cast<int>(c.code - 0x80);
          singles.push_back({QPoint(left, y), symbol, {}, selected});
        } else if (!utf8 || (c.valid && c.code < 0x80)) {
          // A byte drawn as itself: a glyph of the edit font, a character of another font, a blank.
          const auto byte = static_cast<unsigned char>(c.code);
          switch (looks_[byte]) {
            case Look::Glyph:
              glyphs[selected].append(glyphs_[byte]);
              positions[selected].append(QPointF(left, y + ascent_));
              break;
            case Look::Fallback: singles.push_back({QPoint(left, y), -1, QString(DisplayChar(byte)), selected}); break;
            case Look::Symbol:
            case Look::Blank: break;
          }
        } else {
          const char32_t code = c.valid ? c.code : kReplacementChar;
          const CodeLook& look = LookOf(code);
          if (look.look == Look::Glyph && c.marks == 0) {
            glyphs[selected].append(look.glyph);
            positions[selected].append(QPointF(left + look.offset, y + ascent_));
          } else {
            // Shaped together, so the marks sit on their base as the font places them.
            singles.push_back({QPoint(left + look.offset, y), -1, QString::fromUcs4(&code, 1) + marks_of(c), selected});
          }
          continue;
        }
        if (c.marks > 0) singles.push_back({QPoint(left, y), -1, marks_of(c), selected, c.width});
      }
    }
  }
  for (int selected = 0; selected < 2; ++selected) {
    if (glyphs[selected].isEmpty()) continue;
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(glyphs[selected]);
    run.setPositions(positions[selected]);
    painter.setPen(selected ? select_text : text_color);
    painter.drawGlyphRun(QPointF(0, 0), run);
  }
  for (const Single& s : singles) {
    const QColor& fore = s.selected ? select_text : text_color;
    if (s.symbol >= 0) {
      painter.drawPixmap(s.at, SymbolPixmap(s.symbol, s.selected, fore, s.selected ? select_back : back));
    } else if (s.marks_cell > 0) {
      painter.setPen(fore);
      DrawMarks(painter, s.at, s.marks_cell, s.text);
    } else {
      painter.setPen(fore);
      painter.drawText(QPoint(s.at.x(), s.at.y() + ascent_), s.text);
    }
  }
  if (hasFocus() && caret_on_) {
    const QRect caret = CaretRect();
    painter.fillRect(QRect(caret.left() + 1, caret.top(), 1, caret.height()), text_color);
  }
}

void MemoView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  FitView();
  // Rewrapping a very large text takes a moment; wait until the size settles.
  if (memo_.WordWrap() && memo_.TextLength() > (8 << 20)) {
    rewrap_.start();
    memo_.SetPageLines(VisibleLines());
    UpdateScrollBars();
  } else {
    ApplyViewWidth();
  }
}

void MemoView::scrollContentsBy(int, int) {
  // The user moved a bar: the view model follows it.
  if (!pushing_) view_.ScrollTo(memo_, verticalScrollBar()->value(), horizontalScrollBar()->value());
  viewport()->update();
}

// ---- keys and typing

void MemoView::RestartBlink() {
  caret_on_ = true;
  if (hasFocus()) blink_.start();
}

void MemoView::TypeText(const QString& text) {
  // Whole characters: a surrogate pair is one.
  for (char32_t code : text.toUcs4()) {
    if (code == '\r' || code == '\n') {
      if (!memo_.TypeEnter()) QApplication::beep();
      continue;
    }
    // Control characters are not typed, but tab; a character the text's character set has no
    // byte for is refused rather than stored as something else.
    const bool control = code != '\t' && (code < 0x20 || code == 0x7f || (code >= 0x80 && code < 0xa0));
    if (control || !memo_.TypeCharacter(code)) QApplication::beep();
  }
}

bool MemoView::focusNextPrevChild(bool) { return false; }  // Tab types a tab

void MemoView::Guarded(const std::function<void()>& action) {
  if (HasApp()) App().Guard(action);
  else action();
}

void MemoView::keyPressEvent(QKeyEvent* event) {
  bool unbound = false;
  Guarded([&] {
    // What a key does is the control's key map; the view only says which key it was.
    switch (memo_.HandleKey(ShortcutFromKeyEvent(*event))) {
      case MemoKeyResult::Done: return;
      case MemoKeyResult::Refused: QApplication::beep(); return;
      case MemoKeyResult::Unbound: break;
    }
    if (ZoomKey(*event)) return;
    const QString text = event->text();
    // The first whole character decides: a surrogate half alone is no printable character.
    if (!(event->modifiers() & Qt::ControlModifier) && !text.isEmpty() && QChar::isPrint(text.toUcs4().value(0))) {
      TypeText(text);
      return;
    }
    unbound = true;
  });
  if (unbound) event->ignore();
}

void MemoView::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty()) Guarded([&] { TypeText(event->commitString()); });
  event->accept();
}

QVariant MemoView::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImCursorRectangle) return CaretRect();
  if (query == Qt::ImFont) return font_;
  return QAbstractScrollArea::inputMethodQuery(query);
}

// ---- mouse

Memo::Pos MemoView::PositionAt(const QPoint& point) const { return view_.PositionAt(memo_, point.x(), point.y()); }

void MemoView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::MiddleButton) {
    // As every program of this desktop: the primary selection goes in where the middle button is.
    Guarded([&] { memo_.PastePrimarySelectionAt(PositionAt(at)); });
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  Guarded([&] {
    const Memo::Pos p = PositionAt(at);
    memo_.SetSelection(extend ? memo_.Anchor() : p, p, true);
    dragging_ = true;
  });
}

void MemoView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  drag_point_ = event->position().toPoint();
  Guarded([this] { memo_.SetSelection(memo_.Anchor(), PositionAt(drag_point_), true); });
  if (!viewport()->rect().contains(drag_point_) && !drag_scroll_.isActive()) drag_scroll_.start();
}

void MemoView::mouseReleaseEvent(QMouseEvent*) {
  dragging_ = false;
  drag_scroll_.stop();
}

void MemoView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  Guarded([&] { memo_.SelectWordAt(PositionAt(at)); });
}

void MemoView::contextMenuEvent(QContextMenuEvent* event) { emit contextMenuRequested(event->globalPos()); }

// ---- focus

void MemoView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
  viewport()->update();
}

void MemoView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blink_.stop();
  viewport()->update();
}

void MemoView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) viewport()->update();
}

}  // namespace penna::platform::qt
