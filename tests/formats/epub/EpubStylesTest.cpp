#include <gtest/gtest.h>

#include "fakes/MemorySource.h"
#include "fakes/ZipBuilder.h"
#include "formats/epub/EpubArchive.h"
#include "formats/epub/EpubStyles.h"

namespace tovin {
namespace {

using P = CssProperty;

// An element of that name, id and class attribute, null for one it does not have, opens.
void Enter(EpubStyles& styles, std::string_view local, const char* id, const char* classes) {
  const char* attributes[5] = {};
  int k = 0;
  if (id) {
    attributes[k++] = "id";
    attributes[k++] = id;
  }
  if (classes) {
    attributes[k++] = "class";
    attributes[k++] = classes;
  }
  styles.Enter(local, attributes);
}

// A member's linked sheet and style element style its elements among those entered and not
// left; a new member starts with neither its sheets nor its open elements, and only styles that
// look at ids or ancestors say they depend on them.
TEST(EpubStylesTest, ElementsAreStyledAmongTheirMembersOpenElements) {
  auto file = testing::MemoryFile(
      testing::BuildZip(
          {{"OPS/s.css", "div.note p { text-align: center } #x { font-weight: bold }"},
           {"OPS/plain.css", "p { font-style: italic }"}}),
      512);
  EpubArchive archive(*file);
  ASSERT_TRUE(archive.Scan());
  EpubStyles styles(archive);
  const char* sheet[] = {"rel", "stylesheet", "href", "s.css", nullptr};
  const char* plain[] = {"rel", "stylesheet", "href", "plain.css", nullptr};
  const char* none[] = {nullptr};

  styles.StartMember();
  styles.Link("OPS/a.xhtml", plain);
  EXPECT_FALSE(styles.DependsOnContext());
  Enter(styles, "body", nullptr, nullptr);
  EXPECT_EQ(styles.ContextStamp(), 0u);
  styles.Link("OPS/a.xhtml", sheet);
  EXPECT_TRUE(styles.DependsOnContext());
  Enter(styles, "div", nullptr, "note");
  std::uint64_t inNote = styles.ContextStamp();
  EXPECT_NE(inNote, 0u);
  CssStyle p = styles.StyleOf("p", "x", "a", nullptr);
  EXPECT_EQ(p.Get(P::Align), 2);
  EXPECT_EQ(p.Get(P::Bold), 1);
  EXPECT_EQ(p.Get(P::Italic), 1);
  Enter(styles, "p", "x", "a");
  EXPECT_NE(styles.ContextStamp(), inNote);
  styles.Leave();
  EXPECT_EQ(styles.ContextStamp(), inNote);
  styles.Leave();
  EXPECT_EQ(styles.StyleOf("p", nullptr, nullptr, nullptr).Get(P::Align), kInherit);
  Enter(styles, "div", nullptr, "note");

  styles.StartMember();
  EXPECT_FALSE(styles.DependsOnContext());
  styles.StartStyleElement(none, 1);
  styles.Text("section > p { text-align: right }");
  styles.EndHidden(1);
  styles.Link("OPS/b.xhtml", sheet);
  EXPECT_EQ(styles.StyleOf("p", nullptr, nullptr, nullptr).Get(P::Align), kInherit);
  Enter(styles, "section", nullptr, nullptr);
  EXPECT_EQ(styles.StyleOf("p", nullptr, nullptr, "font-style: normal").Get(P::Align), 1);
  EXPECT_EQ(styles.StyleOf("p", nullptr, nullptr, "font-style: normal").Get(P::Italic), 0);

  // A sheet that comes after elements past the root and body opened sees those as * alone.
  styles.StartMember();
  Enter(styles, "html", nullptr, nullptr);
  Enter(styles, "body", nullptr, "book");
  Enter(styles, "div", nullptr, "note");
  styles.StartStyleElement(none, 1);
  styles.Text(
      "body.book p { text-align: right } div.note p { font-weight: bold }"
      "html > .book > * > p { font-style: italic }");
  styles.EndHidden(1);
  CssStyle late = styles.StyleOf("p", nullptr, nullptr, nullptr);
  EXPECT_EQ(late.Get(P::Align), 1);
  EXPECT_EQ(late.Get(P::Bold), kInherit);
  EXPECT_EQ(late.Get(P::Italic), 1);
  styles.Leave();
  Enter(styles, "div", nullptr, "note");
  EXPECT_EQ(styles.StyleOf("p", nullptr, nullptr, nullptr).Get(P::Bold), 1);
}

}  // namespace
}  // namespace tovin
