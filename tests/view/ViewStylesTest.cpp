/*
 * Shows a small marked-up book in a view controller over a fake host and edits the element styles
 * through it. The callback's result decides what follows: false leaves the page alone, true has
 * the book parsed with the new styles and the page laid out again at its start.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "fakes/FakeViewHost.h"
#include "fakes/TempDir.h"
#include "formats/markup/ElementStyle.h"
#include "formats/markup/StyleTable.h"
#include "layout/FontCache.h"
#include "layout/TextFormatter.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "settings/ColorProfile.h"
#include "view/ViewController.h"

namespace tovin {
namespace {

TEST(ViewStylesTest, ChangedStylesReparseTheBookAndLayOutThePageAgain) {
  testing::ScopedSettings settings;
  LoadStyles();
  auto path = settings.Dir().File("styled.fb2");
  std::ofstream(path) << "<?xml version=\"1.0\"?><FictionBook "
                         "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><body><p>Some "
                         "<emphasis>styled</emphasis> text</p></body></FictionBook>";
  auto document = Book::Open(FromUtf8(path.string()));
  ASSERT_TRUE(document);
  testing::FakeViewHost host;
  FontCache cache;
  ColorProfile colours;
  ViewController view(host, GaugeSources{}, &cache, &colours);
  view.InitAfterAttach({0, 0, 300, 200});
  view.SetDocument(std::move(document));

  // Drops what attaching and opening the book invalidated, so the checks below see the edits
  // alone.
  host.Forget();
  view.EditStyles([](std::vector<ElementStyle>&) { return false; });
  EXPECT_TRUE(host.invalidated.empty());

  view.EditStyles([](std::vector<ElementStyle>& rows) {
    for (ElementStyle& style : rows)
      if (style.name == u"Emphasis") style.bold = 1;
    return true;
  });
  EXPECT_FALSE(host.invalidated.empty());
  Paragraph paragraph = view.GetDocument()->GetParagraph(0, 0);
  // "Some " fills offsets 0 to 4, so 5 is the s of "styled", the first emphasised character.
  EXPECT_TRUE(paragraph.Attrs()[5] & kAttrBold);
  EXPECT_EQ(view.Formatter()->PageStart(), (FilePos{0, 0, 0}));
  LoadStyles();
}

}  // namespace
}  // namespace tovin
