/*
 * Feeds a CdataUnwrapper the same text in pieces of each length from one byte to the whole, and
 * expects the same output each time. Markers such as "<![CDATA[" are thus cut at each of their
 * bytes, so the unwrapper has to carry its state from call to call.
 */
#include <gtest/gtest.h>

#include <string>

#include "formats/markup/CdataUnwrapper.h"

namespace tovin {
namespace {

// The piece length must be above zero, or the loop never advances. Ten bytes in pieces of four go
// in as 4, 4 and 2, the last one flagged, so that an unfinished "<![CDAT" still comes out as text.
std::string Unwrap(std::string_view text, std::size_t piece) {
  CdataUnwrapper unwrapper;
  std::string out;
  for (std::size_t at = 0;; at += piece) {
    std::string_view part = text.substr(std::min(at, text.size()), piece);
    bool last = at + piece >= text.size();
    unwrapper.Unwrap(part, last, out);
    if (last) return out;
  }
}

TEST(CdataUnwrapperTest, SectionsBecomeTheirTextAtAnySplit) {
  struct Case {
    std::string_view text;
    std::string_view unwrapped;
  } cases[] = {
      {"<p>a<![CDATA[x<y & z>]]>b</p>", "<p>ax&lt;y &amp; z>b</p>"},
      {"<![CDATA[]]><![CDATA[<]]>", "&lt;"},
      {"<!-- <![CDATA[ --><p>a</p>", "<!-- <![CDATA[ --><p>a</p>"},
      {"<![CDATA[<!-- ]]>x-->", "&lt;!-- x-->"},
      {"<style>/*<![CDATA[*/ p { } /*]]>*/</style>", "<style>/**/ p { } /**/</style>"},
      {"a<![CDATA[unended <b>", "aunended &lt;b>"},
      {"a <![CDAT", "a <![CDAT"},
      {"<!-- unended ]]>", "<!-- unended ]]>"},
      {"]]> <!- <![CDATA]", "]]> <!- <![CDATA]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (std::size_t piece = 1; piece <= c.text.size(); ++piece) {
      SCOPED_TRACE(piece);
      EXPECT_EQ(Unwrap(c.text, piece), c.unwrapped);
    }
  }
}

}  // namespace
}  // namespace tovin
