/*
 * Drives style sheets from their text to the numbers a cascade gives for an element. A
 * CssStyleSheet parses the text, a CssCascade takes sheets in order of weight, and StyleOf answers
 * for an element by its name, id and classes, its style attribute and, in one form, the
 * CssAncestors open around it. Most tests are tables that build a fresh sheet for each row and
 * read one property, where kInherit means that nothing set it. The later tests cover what changes
 * between calls, such as entering and leaving ancestors, and the limits that keep huge input
 * cheap.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/markup/CssStyleSheet.h"

namespace tovin {
namespace {

using P = CssProperty;

// Asks a cascade of this one sheet, built anew for the call, so nothing carries over from an
// earlier question. No id or ancestor is passed, so selectors that need one cannot match here;
// StyleInChain is for those.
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
    // The stored number, after units are converted, rounded and clamped, or kInherit when the
    // declaration must leave the property untouched.
    int value;
  };
  // Indents, margins and padding share a scale where 1em is 4 and 1in is 25, so 36pt, half an
  // inch, rounds to 13. Negative indents become 0 and huge ones 500. Border widths and spacing
  // count in pixels instead: 0.5em is 8, a width of 0.5px still gives 1, 100px stops at 16 and a
  // spacing of 1in at 32. Percent widths are stored negative to tell them from lengths, with 250%
  // held to -100. Colours carry an extra bit above the six hex digits, so black would still differ
  // from 0.
  const Case cases[] = {
      {"text-align: center", P::Align, 2},
      {"text-align:RIGHT", P::Align, 1},
      {"text-align: justify", P::Align, 4},
      {"text-align: left", P::Align, 0},
      {"text-align: inherit", P::Align, kInherit},
      {"font-weight: bold", P::Bold, 1},
      {"font-weight: 700", P::Bold, 1},
      {"font-weight: 400", P::Bold, 0},
      {"font-weight: normal", P::Bold, 0},
      {"font-style: italic", P::Italic, 1},
      {"font-style: oblique", P::Italic, 1},
      {"font-style: normal", P::Italic, 0},
      {"text-indent: 1em", P::TextIndent, 4},
      {"text-indent: 1in", P::TextIndent, 25},
      {"text-indent: 36pt", P::TextIndent, 13},
      {"text-indent: 96px", P::TextIndent, 25},
      {"text-indent: 2.54cm", P::TextIndent, 25},
      {"text-indent: 0", P::TextIndent, 0},
      {"text-indent: -1.5em", P::TextIndent, 0},
      {"text-indent: 5", P::TextIndent, kInherit},
      {"text-indent: 1furlong", P::TextIndent, kInherit},
      {"text-indent: 1e9in", P::TextIndent, 500},
      {"margin-left: 2em", P::MarginLeft, 8},
      {"margin-right: 10%", P::MarginRight, 13},
      {"margin: 0 1em 0 2em", P::MarginLeft, 8},
      {"margin: 0 1em 0 2em", P::MarginRight, 4},
      {"margin: 1in", P::MarginLeft, 25},
      {"margin: 0 auto", P::MarginRight, 0},
      {"margin: 1 2 3 4 5", P::MarginLeft, kInherit},
      {"display: none", P::Hidden, 1},
      {"display: block", P::Hidden, 0},
      {"page-break-before: always", P::BreakBefore, 1},
      {"break-before: page", P::BreakBefore, 1},
      {"page-break-before: avoid", P::BreakBefore, 2},
      {"break-after: avoid-page", P::BreakAfter, 2},
      {"page-break-after: right", P::BreakAfter, 1},
      {"break-after: auto", P::BreakAfter, 0},
      {"color: red; text-align: center", P::Align, 2},
      {"text-align /* why */ : center /* not */", P::Align, 2},
      {"text-align: center !important; text-align: left", P::Align, 2},
      {"text-align: center ! important", P::Align, 2},
      {"text-align: center !weird", P::Align, kInherit},
      {"font: bold 12pt serif", P::Bold, kInherit},
      {"visibility: hidden", P::Visibility, 1},
      {"visibility: collapse", P::Visibility, 1},
      {"visibility: visible", P::Visibility, 0},
      {"visibility: faint", P::Visibility, kInherit},
      {"display: none", P::Visibility, kInherit},
      {"border: 1px solid #1a1a1a", P::BorderLeft, 1},
      {"border: 1px", P::BorderTop, kInherit},
      {"border: none", P::BorderBottom, 0},
      {"border: 0", P::BorderRight, 0},
      {"border-top: #1a1a1a solid 1px", P::BorderTop, 1},
      {"border-top: #1a1a1a solid 1px", P::BorderBottom, kInherit},
      {"border-bottom: thin dotted", P::BorderBottom, 3},
      {"border-bottom: thin dotted", P::BorderBottomWidth, 1},
      {"border-bottom: thin dotted", P::BorderTopWidth, kInherit},
      {"border: double", P::BorderLeft, 2},
      {"border: double", P::BorderLeftWidth, 3},  // a shorthand's width is medium unless said
      {"border: thick dashed", P::BorderRight, 4},
      {"border: thick dashed", P::BorderRightWidth, 5},
      {"border: 2px groove", P::BorderTop, 1},
      {"border: 0.5px solid", P::BorderTopWidth, 1},
      {"border: 1pt solid", P::BorderTopWidth, 1},
      {"border: 100px solid", P::BorderTopWidth, 16},
      {"border-width: 2px", P::BorderTopWidth, 2},
      {"border-width: 2px", P::BorderTop, kInherit},
      {"border-width: 1px 4px", P::BorderLeftWidth, 4},
      {"border-left-width: 0", P::BorderLeft, 0},
      {"border-top-width: medium", P::BorderTopWidth, 3},
      {"border-top-style: dotted", P::BorderTop, 3},
      {"border-top-style: dotted", P::BorderTopWidth, kInherit},
      {"border: 1px solid #1a2b3c", P::BorderColour, 0x11A2B3C},
      {"border: 1px solid #abc", P::BorderColour, 0x1AABBCC},
      {"border-color: red", P::BorderColour, 0x1FF0000},
      {"border-left-color: rgb(0, 128, 255)", P::BorderColour, 0x10080FF},
      {"border-color: #12", P::BorderColour, kInherit},
      {"border: 1px solid", P::BorderColour, kInherit},
      {"border-collapse: separate", P::BorderCollapse, 1},
      {"border-collapse: collapse", P::BorderCollapse, 0},
      {"border-spacing: 3px", P::SpacingDown, 3},
      {"border-spacing: 3px 0.5em", P::SpacingAcross, 3},
      {"border-spacing: 3px 0.5em", P::SpacingDown, 8},
      {"border-spacing: 1in", P::SpacingAcross, 32},
      {"border-spacing: 1px 2px 3px", P::SpacingAcross, kInherit},
      {"border-style: solid none", P::BorderTop, 1},
      {"border-style: solid none", P::BorderRight, 0},
      {"border-style: none none solid", P::BorderBottom, 1},
      {"border-style: none none solid", P::BorderLeft, 0},
      {"border-width: 0", P::BorderLeft, 0},
      {"padding: 0.25em 0.5em", P::PaddingTop, 1},
      {"padding: 0.25em 0.5em", P::PaddingBottom, 1},
      {"padding: 0.25em 0.5em", P::PaddingLeft, 2},
      {"padding: 1in 0 2in", P::PaddingBottom, 50},
      {"padding: 1in 0 2in 0.5in", P::PaddingLeft, 13},
      {"padding-left: 1in", P::PaddingLeft, 25},
      {"padding-left: 1in", P::PaddingRight, kInherit},
      {"padding-top: 1in", P::PaddingTop, 25},
      {"vertical-align: middle", P::CellAlign, 1},
      {"vertical-align: bottom", P::CellAlign, 2},
      {"vertical-align: inherit", P::CellAlign, 3},
      {"vertical-align: super", P::CellAlign, kInherit},
      {"vertical-align: super", P::VerticalAlign, 1},
      {"vertical-align: top", P::VerticalAlign, kInherit},
      {"vertical-align: baseline", P::CellAlign, 0},
      {"vertical-align: baseline", P::VerticalAlign, 0},
      {"width: 100%", P::Width, -100},
      {"width: 250%", P::Width, -100},
      {"width: 2in", P::Width, 50},
      {"width: auto", P::Width, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declarations);
    // The same declarations go in twice, once as a rule for p and once as a style attribute, so
    // that the two ways of reading them cannot drift apart.
    CssStyleSheet sheet(std::string("p {") + c.declarations + "}");
    EXPECT_EQ(StyleOf(sheet, "p", "").Get(c.property), c.value);
    EXPECT_EQ(CssStyleSheet::ParseInline(c.declarations).style.Get(c.property), c.value);
  }
}

// Every list-style-type keyword, and the type word of the list-style shorthand, which resets the
// type to disc when it names none.
TEST(CssStyleSheetTest, ListStyleTypesAndTheShorthand) {
  using L = ListStyle;
  // A bad keyword and a shorthand that is refused both expect kInherit, which differs from a valid
  // shorthand without a type: that one expects disc.
  struct Case {
    const char* declaration;
    int value;
  };
  auto is = [](L style) { return static_cast<int>(style); };
  // In the shorthand, none may stand for the image or the type: "none square" leaves the type
  // square, while an image followed by none gives the type none. Two types, an unknown word or an
  // empty value drop the whole shorthand, so "lower-greek inside" does not even reset to disc. The
  // last row shows the reset overriding a circle set just before it.
  const Case cases[] = {
      {"list-style-type: decimal", is(L::Decimal)},
      {"list-style-type: lower-alpha", is(L::LowerAlpha)},
      {"list-style-type: lower-latin", is(L::LowerAlpha)},
      {"list-style-type: upper-alpha", is(L::UpperAlpha)},
      {"list-style-type: Upper-Latin", is(L::UpperAlpha)},
      {"list-style-type: lower-roman", is(L::LowerRoman)},
      {"list-style-type: upper-roman", is(L::UpperRoman)},
      {"list-style-type: disc", is(L::Disc)},
      {"list-style-type: circle", is(L::Circle)},
      {"list-style-type: square", is(L::Square)},
      {"list-style-type: none", is(L::None)},
      {"list-style-type: lower-greek", kInherit},
      {"list-style-type: decimal !important; list-style-type: none", is(L::Decimal)},
      {"list-style: upper-roman", is(L::UpperRoman)},
      {"list-style: inside lower-alpha", is(L::LowerAlpha)},
      {"list-style: square url(dot.png) outside", is(L::Square)},
      {"list-style: none", is(L::None)},
      {"list-style: url('a b.png') none", is(L::None)},
      {"list-style: none square", is(L::Square)},
      {"list-style: inside", is(L::Disc)},
      {"list-style: disc circle", kInherit},
      {"list-style: lower-greek inside", kInherit},
      {"list-style: ", kInherit},
      {"list-style-type: circle; list-style: inside", is(L::Disc)},
  };
  // With no other rule in the sheet, a kInherit here can only mean that the declaration was
  // dropped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declaration);
    CssStyleSheet sheet(std::string("ol {") + c.declaration + "}");
    EXPECT_EQ(StyleOf(sheet, "ol", "").Get(P::ListStyle), c.value);
  }
}

// Element, class and element.class selectors match; the more specific wins, then the later;
// any other selector is skipped without losing the rest of its rule's selector list.
TEST(CssStyleSheetTest, SelectorsMatchByElementAndClass) {
  // The upper-case P has to match the element p. The group with .quiet and h2 mixes selectors that
  // are followed with ones that are skipped or need more context. The @media block would turn p to
  // left if it were applied, and the final rule shows that reading resumes after the @import.
  CssStyleSheet sheet(
      "P { text-align: right; font-weight: bold }\n"
      "p.lead { text-align: center }\n"
      ".lead { text-align: justify; font-style: italic }\n"
      ".quiet, div > p, a:hover, #id, [lang], p.a.b, h2 { font-weight: normal }\n"
      ".late { font-style: normal }\n"
      "@media screen { p { text-align: left } }\n"
      "@import url('x.css');\n"
      "p { text-indent: 2em }\n");
  // Right and bold come from the first rule, since the left inside @media is not taken. The indent
  // of 2em gives 8 and comes from the last rule, which adds to the first without clearing what
  // that one set.
  CssStyle plain = StyleOf(sheet, "p", "");
  EXPECT_EQ(plain.Get(P::Align), 1);
  EXPECT_EQ(plain.Get(P::Bold), 1);
  EXPECT_EQ(plain.Get(P::TextIndent), 8);
  // Three rules speak about alignment here: p says 1, .lead says 4 and p.lead says 2. The italic
  // comes from .lead alone, so a property falls back to a weaker rule when the strongest one is
  // silent on it.
  CssStyle lead = StyleOf(sheet, "p", "lead");
  EXPECT_EQ(lead.Get(P::Align), 2);  // p.lead beats .lead, which beats p
  EXPECT_EQ(lead.Get(P::Italic), 1);
  // A div is matched by .lead but not by p.lead, so the 4 that lost above now shows.
  EXPECT_EQ(StyleOf(sheet, "div", "lead").Get(P::Align), 4);
  EXPECT_EQ(StyleOf(sheet, "p", "quiet").Get(P::Bold), 0);
  EXPECT_EQ(StyleOf(sheet, "h2", "").Get(P::Bold), 0);
  EXPECT_EQ(StyleOf(sheet, "p", "lead late").Get(P::Italic), 0);  // later of equal weight
  // No selector in the sheet fits a span, so the property stays unset instead of becoming 0, which
  // would mean normal weight.
  EXPECT_EQ(StyleOf(sheet, "span", "").Get(P::Bold), kInherit);
  // The style attribute speaks last.
  EXPECT_EQ(StyleOf(sheet, "p", "lead", "text-align: left").Get(P::Align), 0);
  // A later sheet beats an earlier one of the same weight.
  CssStyleSheet later("p { text-align: center }");
  // For a plain p the first sheet gives 1 and the second 2, both from a selector of one element.
  // The order of the Add calls settles it, so swapping them would give 1.
  CssCascade cascade;
  cascade.Add(&sheet);
  cascade.Add(&later);
  EXPECT_EQ(cascade.StyleOf("p", "", "").Get(P::Align), 2);
  EXPECT_EQ(cascade.StyleOf("p", "lead", "").Get(P::Align), 2);
}

// An element written as a selector names it ("p", "div#x.a.b"), with views of its own text.
struct Written {
  std::string local, id, classes;
  // One pass appends each character to the part that the latest # or . chose. For "p#x.z.y" that
  // gives local "p", id "x" and classes "z y"; the space goes in only before a second class, so
  // the list matches the form of a class attribute.
  explicit Written(std::string_view text) {
    std::string* into = &local;
    for (char c : text) {
      if (c == '#' || c == '.') {
        into = c == '#' ? &id : &classes;
        if (c == '.' && !classes.empty()) classes += ' ';
      } else {
        *into += c;
      }
    }
  }
  // The element returned refers to the strings held here, so it must not outlive this object or be
  // used after the object has moved.
  CssElement View() const { return {local, id, classes}; }
};

// The style of the last element of chain ("body div.note p"), the others open around it.
CssStyle StyleInChain(const CssStyleSheet& sheet, std::string_view chain) {
  // The whole vector is filled before any View is taken. Growing it moves the strings, and a view
  // taken earlier could be left pointing at freed storage.
  std::vector<Written> elements;
  std::size_t i = 0;
  while (i < chain.size()) {
    // When no space is left, find returns npos, the largest size, and min turns that into the end
    // of the text. For "div p" the pieces are 0 to 3 and 4 to 5, after which i is 6 and the loop
    // ends. Names must be parted by single spaces, or an element with an empty name appears.
    std::size_t space = std::min(chain.find(' ', i), chain.size());
    elements.emplace_back(chain.substr(i, space - i));
    i = space + 1;
  }
  CssCascade cascade;
  cascade.Add(&sheet);
  CssAncestors ancestors;
  // Ancestors are entered outermost first, and the last element is left out because it is the one
  // being styled. The chain must name at least one element, since back() on an empty vector is
  // undefined.
  for (std::size_t k = 0; k + 1 < elements.size(); ++k) ancestors.Enter(elements[k].View());
  return cascade.StyleOf(elements.back().View(), ancestors, {});
}

// Selectors of ancestors, ids and compounds match as CSS has them; the more specific wins by
// ids, then classes, then elements, then the later rule; a selector this reader does not follow
// is skipped and the rest of its group still holds.
TEST(CssStyleSheetTest, SelectorsMatchAmongAncestors) {
  struct Case {
    const char* sheet;
    const char* chain;
    // Rows about matching use 2 for a hit and kInherit for a miss; rows about specificity set 1
    // and 2 in competing rules, so the number tells which rule won.
    int align;
  };
  // Eight compounds are the most a selector may have. Each of the two is tried on a chain with
  // just enough a elements to match it, so the one with nine fails because of its length and not
  // for want of ancestors. The table keeps pointers into these strings, so they must stay alive
  // and unchanged while it is used.
  const std::string nine = "a a a a a a a a p { text-align: center }";
  const std::string eight = "a a a a a a a p { text-align: center }";
  // Element names match in any case but classes must match exactly, as "DIV P" and "p.A" show. In
  // the specificity rows, one class beats three elements and one id beats eleven classes. "div p"
  // and "body p" weigh the same, so the later rule wins and gives 2.
  const Case cases[] = {
      {"div.note p { text-align: center }", "body div.note section p", 2},
      {"div.note p { text-align: center }", "body div.other p", kInherit},
      {"div.note p { text-align: center }", "div.note", kInherit},
      {"div.note p { text-align: center }", "p.note div p.x", kInherit},
      {"div > p { text-align: center }", "body div p", 2},
      {"div > p { text-align: center }", "div span p", kInherit},
      {"div>p { text-align: center }", "div p", 2},
      {"body > div ul > li { text-align: center }", "body div ul ol ul li", 2},
      {"body > div ul > li { text-align: center }", "body section div ol li", kInherit},
      // The nearest section's div does not fit; the one under the outer section does.
      {"section > div p { text-align: center }", "section div div p", 2},
      {"section > div > p { text-align: center }", "section div div p", kInherit},
      {"#x { text-align: center }", "body p#x", 2},
      {"#x { text-align: center }", "body p#y", kInherit},
      {"p#x.y { text-align: center }", "p#x.z.y", 2},
      {"p#x.y { text-align: center }", "p#x.z", kInherit},
      {"p#x.y { text-align: center }", "span#x.y", kInherit},
      {"div#box > .a.b { text-align: center }", "div#box span.b.a", 2},
      {"div#box > .a.b { text-align: center }", "div#box span.a", kInherit},
      {"* { text-align: center }", "p", 2},
      {"div * { text-align: center }", "div p", 2},
      {"div * { text-align: center }", "p", kInherit},
      {"*.a { text-align: center }", "p.a", 2},
      {"DIV P { text-align: center }", "div p", 2},
      {"p.A { text-align: center }", "p.a", kInherit},
      {eight.c_str(), "a a a a a a a p", 2},
      {nine.c_str(), "a a a a a a a a p", kInherit},
      // Skipped: each of these, never the rest of its group.
      {"a:hover, p[lang], p::first-line, div ~ p, div + p, svg|p, p\\31, > p, div >, #1, p.,"
       "p:first-child, p { text-align: center }",
       "div p", 2},
      {"div + p, div ~ p, p:first-child, div >> p { text-align: center }", "div p", kInherit},
      // Specificity before order, ids over any number of classes, !important over both.
      {"div p { text-align: right } p { text-align: center }", "div p", 1},
      {"div p { text-align: right } body p { text-align: center }", "body div p", 2},
      {".a { text-align: right } div p p { text-align: center }", "div p p.a", 1},
      {"#x { text-align: right } .a.b.c.d.e.f.g.h .a.b.c { text-align: center }",
       "div.a.b.c.d.e.f.g.h p#x.a.b.c", 1},
      {"p#x { text-align: right } #x { text-align: center }", "p#x", 1},
      {"div p { text-align: right !important } #x { text-align: center }", "div p#x", 1},
      {"p.a { text-align: right } div .a { text-align: center }", "div p.a", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sheet) + " on " + c.chain);
    CssStyleSheet sheet(c.sheet);
    EXPECT_EQ(StyleInChain(sheet, c.chain).Get(P::Align), c.align);
  }
}

// Only selectors of ids or ancestors make elements of the same name and classes differ.
TEST(CssStyleSheetTest, ContextIsSaidOnlyForSelectorsOfIdsAndAncestors) {
  struct Case {
    const char* sheet;
    // Whether the answer for an element may depend on its id or on what is open around it. If this
    // were wrongly false, a caller that reuses styles by name and classes alone would get stale
    // ones.
    bool context;
  };
  // Skipped selectors such as "div + p" do not count, as they can never match, and neither does a
  // rule without declarations, as it can change nothing. Several classes on one element are no
  // context either.
  const Case cases[] = {
      {"p, .a, p.a.b, * { font-weight: bold }", false},
      {"a:hover, div + p, p[x] { font-weight: bold }", false},
      {"div p { font-weight: bold }", true},
      {"div > p { font-weight: bold }", true},
      {"#x { font-weight: bold }", true},
      {"div p { }", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    CssStyleSheet sheet(c.sheet);
    EXPECT_EQ(sheet.DependsOnContext(), c.context);
    // A cascade holding a single sheet must give the same answer as that sheet.
    CssCascade cascade;
    cascade.Add(&sheet);
    EXPECT_EQ(cascade.DependsOnContext(), c.context);
  }
}

// Past the ancestors kept, descendant rules still see the outer ones and child rules of an
// unkept parent do not match; leaving brings the kept parent back.
TEST(CssStyleSheetTest, DeepChainsKeepTheirOuterAncestors) {
  // The two rules tell the two kinds of relation apart: the first needs body anywhere above p, the
  // second needs the direct parent to be known.
  CssStyleSheet sheet("body p { text-align: center } div > p { font-weight: bold }");
  CssCascade cascade;
  cascade.Add(&sheet);
  CssAncestors ancestors;
  ancestors.Enter({"body", {}, {}});
  const std::size_t deep = 100000;
  for (std::size_t k = 0; k < deep; ++k) ancestors.Enter({"div", {}, {}});
  // Depth counts the elements that were entered but not kept as well, which is what lets each
  // Leave be paired with its Enter later on.
  EXPECT_EQ(ancestors.Depth(), deep + 1);
  CssStyle style = cascade.StyleOf({"p", {}, {}}, ancestors, {});
  EXPECT_EQ(style.Get(P::Align), 2);
  EXPECT_EQ(style.Get(P::Bold), kInherit);
  // This leaves all but two of the divs, so body and two divs remain. The parent of p is now one
  // of the kept ancestors, and the child rule matches again.
  for (std::size_t k = 0; k + 2 < deep; ++k) ancestors.Leave();
  style = cascade.StyleOf({"p", {}, {}}, ancestors, {});
  EXPECT_EQ(style.Get(P::Align), 2);
  EXPECT_EQ(style.Get(P::Bold), 1);
  // Only three elements are still open, so nearly all of these calls find nothing to leave. Depth
  // has to stop at 0, since an unsigned count taken below that would wrap to a huge number.
  for (std::size_t k = 0; k < deep; ++k) ancestors.Leave();  // more than entered
  EXPECT_EQ(ancestors.Depth(), 0u);
  EXPECT_EQ(cascade.StyleOf({"p", {}, {}}, ancestors, {}).Get(P::Bold), kInherit);
}

// The style found for an element is not taken for the same element among other ancestors, of
// the same chain later or of another chain, and the stamp tells the moments apart.
TEST(CssStyleSheetTest, TheSameElementAmongOtherAncestorsIsStyledAnew) {
  CssStyleSheet sheet("div.note p { text-align: center }");
  CssCascade cascade;
  cascade.Add(&sheet);
  // The same element is asked about throughout, so only the ancestors can account for a different
  // answer. A cascade that remembered results by element alone would fail here.
  const CssElement p{"p", {}, "text"};
  CssAncestors chain;
  chain.Enter({"div", {}, "note"});
  std::uint64_t inNote = chain.Stamp();
  EXPECT_EQ(cascade.StyleOf(p, chain, {}).Get(P::Align), 2);
  chain.Leave();
  // The new div stands at the same depth as the one just left, so comparing depths would not
  // reveal the change; the stamp does.
  chain.Enter({"div", {}, "other"});
  EXPECT_NE(chain.Stamp(), inNote);
  EXPECT_EQ(cascade.StyleOf(p, chain, {}).Get(P::Align), kInherit);
  // Leaving a span and entering an equal one must also give a new stamp. The stamp marks a moment
  // in the chain, not its contents, so unequal stamps do not prove that the ancestors differ.
  chain.Enter({"span", {}, {}});
  std::uint64_t inSpan = chain.Stamp();
  chain.Leave();
  chain.Enter({"span", {}, {}});
  EXPECT_NE(chain.Stamp(), inSpan);
  chain.Leave();
  EXPECT_EQ(cascade.StyleOf(p, chain, {}).Get(P::Align), kInherit);
  // A second chain with the contents the first one began with must get 2, and going back to the
  // first must still give kInherit. Results may not leak between chains in either direction.
  CssAncestors other;
  other.Enter({"div", {}, "note"});
  EXPECT_EQ(cascade.StyleOf(p, other, {}).Get(P::Align), 2);
  EXPECT_EQ(cascade.StyleOf(p, chain, {}).Get(P::Align), kInherit);
}

// Broken and hostile sheets read what they can and cost no more than their length.
TEST(CssStyleSheetTest, HostileSheetsStayBounded) {
  struct Case {
    const char* what;
    std::string text;
    int align;  // of p
  };
  // These are built at run time because of their size: 200000 open braces would exhaust the stack
  // of a reader that recursed for each one, and 30000 rules go past the number of selectors kept.
  std::string deep(200000, '{');
  std::string many;
  for (int k = 0; k < 30000; ++k) many += ".c" + std::to_string(k) + "{text-align:right}";
  // Braces ahead of the rule leave p inside blocks that never close, so it is not read as a rule.
  // The binary text is given its length of 26 because the zero byte would otherwise end the string
  // early. In the huge text, three mebibytes of spaces push the second rule beyond what is read,
  // so the first one stands.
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
      {"huge", "p { text-align: center }" + std::string(3u << 20, ' ') + "p { text-align: right }",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CssStyleSheet sheet(c.text);
    EXPECT_EQ(StyleOf(sheet, "p", "").Get(P::Align), c.align);
  }
  // Of the 30000 rules the first 20000 are kept, numbered 0 to 19999, so c19999 is the last class
  // that matches.
  CssStyleSheet bounded(many);
  EXPECT_EQ(StyleOf(bounded, "div", "c19999").Get(P::Align), 1);
  EXPECT_EQ(StyleOf(bounded, "div", "c20000").Get(P::Align), kInherit);  // past the bound
}

// Many selectors of many compounds among a deep chain: each element costs a bounded number of
// comparisons, past which the rest do not match, and selectors of too many compounds are not
// kept at all.
TEST(CssStyleSheetTest, HostileSelectorsAmongDeepChainsStayBounded) {
  // Each selector in long50 has 49 a and a p, 50 compounds in all, and a rule closes after each
  // hundred selectors. Those in long8 have six div, a span and a p, which is the longest form
  // still kept. It stops at 19999 selectors so that the one added below is number 20000 and still
  // fits.
  std::string long50, long8;
  for (int k = 0; k < 20000; ++k) {
    for (int c = 0; c < 49; ++c) long50 += "a ";
    long50 += k % 100 == 99 ? "p { text-align: right }" : "p,";
    if (k < 19999) long8 += "div div div div div div span.c" + std::to_string(k) + " p,";
  }
  EXPECT_TRUE(CssStyleSheet(long50).Empty());
  // long8 ends in a comma, so "body p" joins the same group and shares its one declaration. An
  // answer of 2 therefore means that the last selector was reached.
  CssStyleSheet eight(long8 + "body p { text-align: center }");
  CssCascade cascade;
  cascade.Add(&eight);
  CssAncestors ancestors;
  ancestors.Enter({"body", {}, {}});
  for (int k = 0; k < 100000; ++k) ancestors.Enter({"div", {}, {}});
  // The body is still known at this depth, so "body p" would match if it were tried. The selectors
  // before it use up the comparisons allowed for one element, and repeating the question shows
  // that the cost stays bounded for each.
  for (int k = 0; k < 100; ++k)
    EXPECT_EQ(cascade.StyleOf({"p", {}, {}}, ancestors, {}).Get(P::Align), kInherit);
  // Near the body the same sheet is cheap enough to be read to its end.
  CssAncestors shallow;
  // With one ancestor there is little to compare for each long selector, so the allowance lasts
  // until "body p".
  shallow.Enter({"body", {}, {}});
  EXPECT_EQ(cascade.StyleOf({"p", {}, {}}, shallow, {}).Get(P::Align), 2);
}

}  // namespace
}  // namespace tovin
