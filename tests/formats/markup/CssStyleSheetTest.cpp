#include "formats/markup/CssStyleSheet.h"

#include <gtest/gtest.h>

namespace tovin {
namespace {

using P = CssProperty;

CssStyle StyleOf(const CssStyleSheet& sheet, std::string_view element, std::string_view classes,
                 std::string_view inlineStyle = {}) {
  CssCascade cascade;
  cascade.Add(&sheet);
  return cascade.StyleOf(element, classes, inlineStyle);
}

// Each declaration this reader knows, its values and units; what it does not know is ignored.
TEST(CssStyleSheetTest, DeclarationsBecomeTheTableFields) {
  struct Case {
    const char* declarations;
    P property;
    int value;
  };
  const Case cases[] = {
      {"text-align: center", P::Align, 2},      {"text-align:RIGHT", P::Align, 1},
      {"text-align: justify", P::Align, 4},     {"text-align: left", P::Align, 0},
      {"text-align: inherit", P::Align, kInherit},
      {"font-weight: bold", P::Bold, 1},        {"font-weight: 700", P::Bold, 1},
      {"font-weight: 400", P::Bold, 0},         {"font-weight: normal", P::Bold, 0},
      {"font-style: italic", P::Italic, 1},     {"font-style: oblique", P::Italic, 1},
      {"font-style: normal", P::Italic, 0},
      {"text-indent: 1em", P::TextIndent, 4},   {"text-indent: 1in", P::TextIndent, 25},
      {"text-indent: 36pt", P::TextIndent, 13}, {"text-indent: 96px", P::TextIndent, 25},
      {"text-indent: 2.54cm", P::TextIndent, 25}, {"text-indent: 0", P::TextIndent, 0},
      {"text-indent: -1.5em", P::TextIndent, 0}, {"text-indent: 5", P::TextIndent, kInherit},
      {"text-indent: 1furlong", P::TextIndent, kInherit},
      {"text-indent: 1e9in", P::TextIndent, 500},
      {"margin-left: 2em", P::MarginLeft, 8},   {"margin-right: 10%", P::MarginRight, 13},
      {"margin: 0 1em 0 2em", P::MarginLeft, 8}, {"margin: 0 1em 0 2em", P::MarginRight, 4},
      {"margin: 1in", P::MarginLeft, 25},       {"margin: 0 auto", P::MarginRight, 0},
      {"margin: 1 2 3 4 5", P::MarginLeft, kInherit},
      {"display: none", P::Hidden, 1},          {"display: block", P::Hidden, 0},
      {"page-break-before: always", P::BreakBefore, 1}, {"break-before: page", P::BreakBefore, 1},
      {"page-break-before: avoid", P::BreakBefore, 0}, {"page-break-after: right", P::BreakAfter, 1},
      {"break-after: auto", P::BreakAfter, 0},
      {"color: red; text-align: center", P::Align, 2},
      {"text-align /* why */ : center /* not */", P::Align, 2},
      {"text-align: center !important; text-align: left", P::Align, 2},
      {"text-align: center ! important", P::Align, 2},
      {"text-align: center !weird", P::Align, kInherit},
      {"font: bold 12pt serif", P::Bold, kInherit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declarations);
    CssStyleSheet sheet(std::string("p {") + c.declarations + "}");
    EXPECT_EQ(StyleOf(sheet, "p", "").Get(c.property), c.value);
    EXPECT_EQ(CssStyleSheet::ParseInline(c.declarations).style.Get(c.property), c.value);
  }
}

// Element, class and element.class selectors match; the more specific wins, then the later;
// any other selector is skipped without losing the rest of its rule's selector list.
TEST(CssStyleSheetTest, SelectorsMatchByElementAndClass) {
  CssStyleSheet sheet(
      "P { text-align: right; font-weight: bold }\n"
      "p.lead { text-align: center }\n"
      ".lead { text-align: justify; font-style: italic }\n"
      ".quiet, div > p, a:hover, #id, [lang], p.a.b, h2 { font-weight: normal }\n"
      ".late { font-style: normal }\n"
      "@media screen { p { text-align: left } }\n"
      "@import url('x.css');\n"
      "p { text-indent: 2em }\n");
  CssStyle plain = StyleOf(sheet, "p", "");
  EXPECT_EQ(plain.Get(P::Align), 1);
  EXPECT_EQ(plain.Get(P::Bold), 1);
  EXPECT_EQ(plain.Get(P::TextIndent), 8);
  CssStyle lead = StyleOf(sheet, "p", "lead");
  EXPECT_EQ(lead.Get(P::Align), 2);   // p.lead beats .lead, which beats p
  EXPECT_EQ(lead.Get(P::Italic), 1);
  EXPECT_EQ(StyleOf(sheet, "div", "lead").Get(P::Align), 4);
  EXPECT_EQ(StyleOf(sheet, "p", "quiet").Get(P::Bold), 0);
  EXPECT_EQ(StyleOf(sheet, "h2", "").Get(P::Bold), 0);
  EXPECT_EQ(StyleOf(sheet, "p", "lead late").Get(P::Italic), 0);  // later of equal weight
  EXPECT_EQ(StyleOf(sheet, "span", "").Get(P::Bold), kInherit);
  // The style attribute speaks last.
  EXPECT_EQ(StyleOf(sheet, "p", "lead", "text-align: left").Get(P::Align), 0);
  // A later sheet beats an earlier one of the same weight.
  CssStyleSheet later("p { text-align: center }");
  CssCascade cascade;
  cascade.Add(&sheet);
  cascade.Add(&later);
  EXPECT_EQ(cascade.StyleOf("p", "", "").Get(P::Align), 2);
  EXPECT_EQ(cascade.StyleOf("p", "lead", "").Get(P::Align), 2);
}

// Broken and hostile sheets read what they can and cost no more than their length.
TEST(CssStyleSheetTest, HostileSheetsStayBounded) {
  struct Case {
    const char* what;
    std::string text;
    int align;  // of p
  };
  std::string deep(200000, '{');
  std::string many;
  for (int k = 0; k < 30000; ++k) many += ".c" + std::to_string(k) + "{text-align:right}";
  const Case cases[] = {
      {"unterminated comment", "p { text-align: center } /* p { text-align: right }", 2},
      {"unterminated block", "p { text-align: center; ", 2},
      {"unterminated string", "p { text-align: center; content: 'x } q { }", 2},
      {"brace in a string", "p { content: '}'; text-align: center }", 2},
      {"stray braces", "}} ;; p { text-align: center } }", 2},
      {"nested rule", "p { span { text-align: right } ; text-align: center }", 2},
      {"deep braces", "p { text-align: center }" + deep, 2},
      {"deep braces first", deep + "p { text-align: center }", kInherit},
      {"binary", std::string("p {\0\xff; text-align: center}", 26), 2},
      {"many selectors", "p{text-align:center}" + many, 2},
      {"huge", "p { text-align: center }" + std::string(3u << 20, ' ') + "p { text-align: right }", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CssStyleSheet sheet(c.text);
    EXPECT_EQ(StyleOf(sheet, "p", "").Get(P::Align), c.align);
  }
  CssStyleSheet bounded(many);
  EXPECT_EQ(StyleOf(bounded, "div", "c19999").Get(P::Align), 1);
  EXPECT_EQ(StyleOf(bounded, "div", "c20000").Get(P::Align), kInherit);  // past the bound
}

}  // namespace
}  // namespace tovin
