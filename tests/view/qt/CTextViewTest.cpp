#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <fstream>

#include "app/ColorProfile.h"
#include "core/Document.h"
#include "fakes/TempDir.h"
#include "layout/TextFormatter.h"
#include "platform/Utf.h"
#include "platform/qt/QtConvert.h"
#include "resources/MenuTables.h"
#include "view/ViewController.h"
#include "view/qt/CTextView.h"

namespace tovin {
namespace {

// How many pixels of a window rectangle differ from a colour.
int PixelsOtherThan(const QImage& image, const QRect& area, QRgb colour) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF)) ++count;
  return count;
}

class CTextViewTest : public ::testing::Test {
 protected:
  CTextViewTest() {
    const auto file = settings.Dir().File("clocks.txt");
    std::ofstream(file) << "The clock would not stop.\nIt went on and on through the night.\n";
    window.resize(400, 300);
    view = new CTextView;
    window.setCentralWidget(view);
    window.show();
    QApplication::processEvents();
    view->SetDocument(Document::Open(FromUtf8(file.string())));
  }

  QRgb Background() const {
    return ToQColor(ColorProfile::Instance().Get(kColourBackground)).rgb();
  }

  testing::ScopedSettings settings;
  QMainWindow window;
  CTextView* view = nullptr;
};

TEST_F(CTextViewTest, PaintsTextOnTheBackgroundOffscreen) {
  const QImage image = view->grab().toImage();
  ASSERT_EQ(image.size(), view->size());
  const auto lines = view->Controller().Formatter()->ColumnLines(0);
  ASSERT_GE(lines.size(), 2u);
  int y = 0;
  for (const LineRecord& line : lines) {
    SCOPED_TRACE(y);
    const int ink = PixelsOtherThan(image, QRect(0, y, image.width(), line.height), Background());
    if (line.text.empty())  // the empty paragraph after the last line break
      EXPECT_EQ(ink, 0);
    else
      EXPECT_GT(ink, 20);
    y += line.height;
  }
  const PageGeometry& g = view->Controller().Scene().geometry;
  ASSERT_TRUE(g.gaugeVisible);
  // Below the text down to the gauge (whose texts reach 2 pixels above its strip), and the right
  // end of the lines: background only.
  EXPECT_EQ(
      PixelsOtherThan(image, QRect(0, y, image.width(), g.TextHeight() - 2 - y), Background()), 0);
  EXPECT_EQ(PixelsOtherThan(image, QRect(image.width() - 60, 0, 60, y), Background()), 0);
  // The gauge shows its bar.
  EXPECT_GT(
      PixelsOtherThan(image, QRect(0, g.TextHeight(), image.width(), g.gaugeHeight), Background()),
      100);
}

TEST_F(CTextViewTest, FollowsTheWindowSizeAndRotation) {
  window.resize(500, 320);
  QApplication::processEvents();
  EXPECT_EQ(view->Controller().Scene().geometry.pageWidth, view->width());
  view->OnCommand(command::kRotate);
  EXPECT_EQ(view->Controller().Scene().geometry.pageWidth, view->height());
  const QImage image = view->grab().toImage();
  // Turned a quarter, the first line runs up the left edge.
  EXPECT_GT(PixelsOtherThan(image, QRect(0, 0, 14, image.height()), Background()), 20);
  EXPECT_EQ(PixelsOtherThan(image, QRect(200, 0, 200, image.height() - 20), Background()), 0);
}

}  // namespace
}  // namespace tovin
