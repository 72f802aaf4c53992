// How the Qt back end looks: the program's icon on every window, the fonts standing in for the named ones, texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>

#include <cstdlib>
#include <memory>

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_convert.h"
#include "ui/qt/qt_test_support.h"
#include "ui/qt/qt_widgets.h"

namespace penna::platform::qt {
namespace {

using testing_qt::Pump;

// The frame gives Child a window to sit in, so the icon test can check an MDI frame, an MDI child
// and a dialog side by side.
struct Frame : Form {
  Frame() : Form("MainWindow", FormStyle::MdiFrame) {
    caption = "Penna";
    SetBounds(10, 10, 640, 400);
  }
};

// Handed to the frame as a unique_ptr through AddMdiChild; the test keeps the Form pointer that
// call returns.
struct Child : Form {
  Child() : Form("FileWindow", FormStyle::MdiChild) { caption = "a.txt"; }
};

// Takes a height in pixels and stores it through Font::SizeForHeight. The last test reads the same
// number back from the widget: 19 for the title and 13 for the button.
Font BoldFont(const char* name, int pixel_height) {
  Font font;
  font.name = name;
  font.size = Font::SizeForHeight(pixel_height);
  font.bold = true;
  return font;
}

// A box like the About box: a picture, centred wrapped bold labels, an OK button in a font of its own.
struct Box : Form {
  // Filled in by the constructor and kept so that tests can pass each control to
  // QtBackend::WidgetOf.
  Image* picture = nullptr;
  Label* title = nullptr;
  Label* mail = nullptr;
  Button* ok = nullptr;
  Box() : Form("AboutBox") {
    caption = "About";
    border_style = BorderStyle::Dialog;
    // The 0, 0 given to SetBounds below is not where the box should appear: the last test expects
    // its middle at the middle of the screen, while the size of 298 by 213 must hold.
    centered = true;
    SetBounds(0, 0, 298, 213);
    picture = Make<Image>(this, "ProgramIcon");
    picture->SetBounds(128, 67, 32, 32);
    picture->picture = "accessories-text-editor";
    title = Make<Label>(this, "ProgramTitle");
    title->SetBounds(6, 9, 268, 22);
    title->alignment = TextAlign::Center;
    title->font = BoldFont("MS Sans Serif", 19);
    // Set together with the font on the title and the button. The mail label leaves both alone,
    // which makes it the case for the default font.
    title->has_font = true;
    title->caption = "Text Editor";
    mail = Make<Label>(this, "AuthorEmail");
    mail->SetBounds(6, 129, 120, 40);
    mail->alignment = TextAlign::Right;
    // The caption is too long for the 120-pixel width, so it has to break into several rows.
    mail->word_wrap = true;
    mail->caption = "someone at example dot org, who answers";
    ok = Make<Button>(this, "OKButton");
    ok->SetBounds(111, 178, 77, 27);
    ok->caption = "OK";
    ok->font = BoldFont("System", 13);
    ok->has_font = true;
  }
};

using QtLookTest = testing_qt::QtFixture;

// Both sides of a comparison go through the same format, since QImage counts images of different
// formats as unequal. ARGB32 also keeps the alpha that the page test reads.
QImage Picture(const QIcon& icon, int side) { return icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32); }

TEST_F(QtLookTest, EveryWindowAndTheAboutPictureShowTheProgramIcon) {
  const QIcon program = ProgramIcon();
  ASSERT_FALSE(program.isNull());
  // Copies of a QIcon share one cache key, but an icon built again from the same pictures gets a
  // new one. ProgramIcon must therefore hand out the same icon on every call here.
  EXPECT_EQ(QApplication::windowIcon().cacheKey(), program.cacheKey());
  auto* frame = app->CreateForm<Frame>();
  frame->Show();
  Form* child = frame->AddMdiChild(std::make_unique<Child>());
  auto* box = app->CreateForm<Box>();
  box->Show();
  Pump(10);
  // The casts give the braced list a single element type; with Frame, Form and Box pointers mixed
  // it would not compile.
  for (Form* form : {static_cast<Form*>(frame), child, static_cast<Form*>(box)})
    EXPECT_EQ(QtBackend::WidgetOf(*form)->windowIcon().cacheKey(), program.cacheKey()) << form->name();
  auto* label = qobject_cast<QLabel*>(QtBackend::WidgetOf(*box->picture));
  ASSERT_NE(label, nullptr);
  // 32 is the side that Box gives the picture, so the pixels are compared without scaling.
  EXPECT_EQ(label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32), Picture(program, 32));
}

TEST_F(QtLookTest, ProgramIconComesFromTheProgramsOwnIconFiles) {
  // The build stages the icon's sizes in share/ as an installation would hold them.
  const QIcon own = OwnProgramIcon();
  ASSERT_FALSE(own.isNull()) << "no icon files under " << ProgramShareFolders().join(", ").toStdString();
  EXPECT_TRUE(own.availableSizes().contains(QSize(256, 256)));
  // Equal sizes show that ProgramIcon prefers the staged files to the drawn icon.
  EXPECT_EQ(ProgramIcon().availableSizes(), own.availableSizes());
}

TEST_F(QtLookTest, DrawnIconIsAPageWithLinesAtEachSize) {
  const QIcon drawn = DrawnProgramIcon();
  const QList<QSize> sizes = drawn.availableSizes();
  for (int side : {16, 32, 48}) {
    ASSERT_TRUE(sizes.contains(QSize(side, side))) << side;
    const QImage image = Picture(drawn, side);
    // Blended edge pixels may match none of the three tests and go uncounted, so the sums need not
    // reach side * side.
    int transparent = 0, white = 0, ink = 0;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.alpha() == 0) ++transparent;
        else if (c == Qt::white) ++white;
        else if (c.blue() > 100 && c.red() < 60 && c.green() < 60) ++ink;
      }
    // Background round the sheet, paper, and lines of text on it.
    EXPECT_GT(transparent, 0) << side;
    // At side 16 this asks for more than 32 white pixels and at least 8 of ink; at 48, more than
    // 288 and at least 24.
    EXPECT_GT(white, side * side / 8) << side;
    EXPECT_GE(ink, side / 2) << side;
  }
}

TEST_F(QtLookTest, NamedFontsResolveToTheirStandInsAndWidgetsKeepTheNames) {
  for (const FontStandIn& s : kFontStandIns) {
    Font font;
    font.name = s.name;
    QFont qfont = ToQFont(font);
    EXPECT_EQ(qfont.family(), QLatin1String(s.name));
    EXPECT_EQ(QFontInfo(qfont).family(), QLatin1String(s.family)) << s.name;
    EXPECT_EQ(StandInFamily(QLatin1String(s.name)), QLatin1String(s.family));
  }
  EXPECT_EQ(StandInFamily(QStringLiteral("courier new")), QStringLiteral("Liberation Mono"));
  EXPECT_EQ(StandInFamily(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
}

TEST_F(QtLookTest, ButtonAndLabelsShowTheirFontsAlignmentAndWrapAndTheBoxIsCentred) {
  auto* box = app->CreateForm<Box>();
  box->Show();
  Pump(10);
  auto* ok = qobject_cast<QPushButton*>(QtBackend::WidgetOf(*box->ok));
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->font().bold());
  EXPECT_EQ(ok->font().pixelSize(), 13);
  EXPECT_EQ(QFontInfo(ok->font()).family(), QStringLiteral("Liberation Sans"));

  auto* title = qobject_cast<QLabel*>(QtBackend::WidgetOf(*box->title));
  auto* mail = qobject_cast<QLabel*>(QtBackend::WidgetOf(*box->mail));
  ASSERT_NE(title, nullptr);
  ASSERT_NE(mail, nullptr);
  // The alignment is a set of flags, so one bit is tested and the vertical part is left open.
  EXPECT_TRUE(title->alignment() & Qt::AlignHCenter);
  EXPECT_FALSE(title->wordWrap());
  EXPECT_EQ(title->font().pixelSize(), 19);
  EXPECT_TRUE(mail->alignment() & Qt::AlignRight);
  EXPECT_TRUE(mail->wordWrap());
  // A label that names no font has the one the forms were laid out for.
  EXPECT_EQ(QFontInfo(mail->font()).family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(mail->font().pixelSize(), 11);
  // The wrapped text needs more than one line of the label's width.
  EXPECT_GT(mail->heightForWidth(mail->width()), QFontMetrics(mail->font()).height());

  QWidget* window = QtBackend::WidgetOf(*box);
  EXPECT_EQ(window->size(), QSize(298, 213));
  // The available area leaves out space the desktop reserves, such as task bars, so the centre can
  // differ from that of the whole screen.
  const QRect screen = window->screen()->availableGeometry();
  // Within the pixel or two that a window frame may add.
  const QPoint off = window->geometry().center() - screen.center();
  EXPECT_LE(std::abs(off.x()), 2);
  EXPECT_LE(std::abs(off.y()), 2);
}

}  // namespace
}  // namespace penna::platform::qt
