// The Qt view of the edit control: paints the visible display lines and turns input into Memo calls.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QGlyphRun>
#include <QPixmap>
#include <QRawFont>
#include <QTimer>
#include <array>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "memo/view_layout.h"
#include "memo/view_model.h"
#include "memo/memo.h"
#include "ui/qt/memo_accessible.h"
#include "ui/qt/qt_convert.h"

namespace penna::platform::qt {

// A scroll area that shows one Memo and edits it; the Memo stays the owner of all state.
class MemoView : public QAbstractScrollArea, public MemoObserver {
  Q_OBJECT

 public:
  explicit MemoView(Memo& memo, QWidget* parent = nullptr);
  ~MemoView() override;


  Memo& memo() { return memo_; }
  // Text-area pixels left and above the first character.
  static constexpr int kMargin = 2;
  int FirstVisibleLine() const;
  int VisibleLines() const;  // whole lines that fit

  // Where the character at p is drawn, in viewport coordinates; and the position at a point.
  QRect CharacterRect(Memo::Pos p) const;
  Memo::Pos PositionAt(const QPoint& viewport_point) const;
  // A screen reader's offsets of the text's positions.
  Utf16Offsets& Offsets() { return offsets_; }
  // The window's own zoom in steps from its font's size (0: the font's size); never the font's.
  int ZoomSteps() const { return zoom_; }
  void SetZoomSteps(int steps);

  // MemoObserver
  void MemoTextChanging(std::int32_t pos, std::int32_t removed) override;
  void MemoTextChanged(std::int32_t pos, std::int32_t removed, std::int32_t inserted) override;
  void MemoSelectionChanged(bool scroll_to_caret) override;
  void MemoDisplayChanged() override;
  void MemoDestroyed() override;

 signals:
  // The user asked for the context menu (right button or the menu key), at this screen position.
  void contextMenuRequested(const QPoint& global_pos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool focusNextPrevChild(bool next) override;
  void changeEvent(QEvent* event) override;

 private:
  void ApplyDisplay();
  void UpdateScrollBars();
  void EnsureCaretVisible();
  void ApplyViewWidth();
  void FitView();  // the view model sized to the viewport
  // Rewrapping renumbers the display lines; these keep the text that was at the top there.
  Memo::Pos TopPosition() const;
  void KeepAtTop(Memo::Pos top);
  QRect CaretRect() const;
  void TypeText(const QString& text);
  bool ZoomKey(const QKeyEvent& event);
  void RestartBlink();
  // Runs what the user's input does through the general error report.
  static void Guarded(const std::function<void()>& action);
  // How each byte is drawn: a glyph of the edit font, a character Qt finds in another font, a symbol.
  enum class Look : std::uint8_t { Glyph, Fallback, Symbol, Blank };
  // How a character of a UTF-8 text past ASCII is drawn, and how far in from its left edge.
  struct CodeLook {
    Look look = Look::Fallback;
    quint32 glyph = 0;
    int offset = 0;  // centres a glyph narrower than the cells the engine gives it
  };
  const CodeLook& LookOf(char32_t code);
  // Draws marks that come without their base over the middle of the cell at cell_top_left.
  void DrawMarks(QPainter& painter, QPoint cell_top_left, int cell_width, const QString& marks);
  // Marks shaped and placed in a cell once per font: their glyphs, and where they go from the
  // cell's top left.
  struct PlacedMarks {
    QList<QGlyphRun> runs;
    QPointF offset;
  };
  const PlacedMarks& PlaceMarks(const QString& marks, int cell_width);
  // Symbols: bytes 0..255, then the C1 controls U+0080..U+009F of a UTF-8 text.
  static constexpr int kSymbolCount = 256 + 32;
  const QPixmap& SymbolPixmap(int symbol, bool selected, const QColor& fore, const QColor& back);

  Memo& memo_;
  QFont font_;
  QRawFont raw_;  // the edit font's own glyphs, drawn at the positions the engine measured
  std::array<quint32, 256> glyphs_{};
  std::array<Look, 256> looks_{};
  std::unordered_map<char32_t, CodeLook> code_looks_;  // filled as characters are first drawn
  std::map<std::pair<QString, int>, PlacedMarks> placed_marks_;
  // A proportional font's widths of U+0080..U+07FF, measured once per font.
  QFont two_byte_font_;
  std::vector<std::uint16_t> two_byte_;
  // Symbols drawn once per byte and look (plain, selected), redrawn when their colours change.
  std::array<QPixmap, 2 * kSymbolCount> symbols_;
  std::array<QRgb, 4> symbol_colors_{};
  int zoom_ = 0;
  int wheel_zoom_ = 0;  // wheel angle not yet a whole step
  Font zoomed_font_;  // the font the zoom is of: choosing another ends it
  int line_height_ = 16;
  int ascent_ = 12;
  bool caret_on_ = true;
  bool shown_wrap_ = false;  // the wrap state the view last laid out
  bool dragging_ = false;
  // A whole repaint is asked for and not yet done: a run of changes between two paints (each
  // pass of a Replace All) asks the window system once.
  bool repaint_pending_ = false;
  void RepaintAll();
  QTimer blink_;
  QTimer rewrap_;  // a large text rewraps once the window stops changing size
  QTimer drag_scroll_;
  bool attached_ = true;
  QPoint drag_point_;  // where a drag last was, in viewport coordinates
  QString removing_;  // what a change takes out, for a screen reader's echo
  Utf16Offsets offsets_{memo_};
  LineLayout layout_;  // the line being painted, kept for its buffers
  MemoViewport view_;  // where the view is scrolled to; the scroll bars show it
  bool pushing_ = false;  // the scroll bars are being set from view_
  bool changing_ = false;  // a MemoTextChanging came before the next MemoTextChanged
};

}  // namespace penna::platform::qt
