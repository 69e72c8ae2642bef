/*
 * Checks LooksLikeXml on one well-formed page, on cuts of that page, and on short heads that are
 * each refused for one reason. The function gets the start of a page as a string and answers yes
 * or no, so a head that merely stops midway must not count as broken. The loop runs the table
 * under a trace that names the failing case.
 */
#include <gtest/gtest.h>

#include <string>

#include "formats/html/XmlLikeHead.h"

namespace tovin {
namespace {

// Pages whose start reads as XML are read as XML first; whatever the XML reader would read
// otherwise than the HTML parser, or refuse, keeps a page with the HTML parser.
TEST(XmlLikeHeadTest, OnlyWellFormedStartsReadAsXml) {
  // Holds the harder things that must still pass: both kinds of quotes, void elements closed with
  // a slash, numeric references, and a tag-like word inside a comment.
  const std::string page =
      "<!DOCTYPE html>\n<html lang='en'><head><meta charset='utf-8'/>"
      "<title>T &amp; U</title><style>p { margin: 0 }</style></head>"
      "<body class=\"b\"><!-- a <note> --><p>One&#160;two &#x2014;</p>"
      "<img src='a.png' alt=\"x\"/><br/></body></html>";
  struct Case {
    const char* what;
    std::string head;
    bool xml;
  };
  // A cut is forgiven once a tag has ended: the page cut before alt= stops inside the img tag and
  // passes, while "<html" fails. The lone paragraph is well formed but has no html element.
  const Case cases[] = {
      {"a careful page", page, true},
      {"with a byte-order mark", "\xEF\xBB\xBF" + page, true},
      {"cut inside a tag", page.substr(0, page.find("alt=")), true},
      {"cut inside an element", page.substr(0, page.find("two")), true},
      {"no html element", "<p>Just a paragraph.</p>", false},
      {"no tag ends", "<html", false},
      {"a void element left open", "<html><body><p>a<br>b</p></body></html>", false},
      {"another element closed by itself", "<html><body><a name='x'/>b</body></html>", false},
      {"an unquoted attribute", "<html><body class=b><p>x</p></body></html>", false},
      {"an attribute without a value", "<html><body><input hidden/></body></html>", false},
      {"upper-case tags", "<HTML><BODY><P>x</P></BODY></HTML>", false},
      {"a tag closed out of order", "<html><body><b><i>x</b></i></body></html>", false},
      {"a paragraph closing where another opened", "<html><body><p>one<p>two</p></body></html>",
       false},
      {"an entity of HTML's", "<html><body><p>a&nbsp;b</p></body></html>", false},
      {"a bare ampersand", "<html><body><p>fish & chips</p></body></html>", false},
      {"an entity in a value", "<html><body><a href='?a=1&b=2'>x</a></body></html>", false},
      {"a script with markup", "<html><head><script>if (a < b) go()</script></head></html>", false},
      {"a script with an ampersand", "<html><head><script>if (a && b) go()</script></head></html>",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LooksLikeXml(c.head), c.xml);
  }
}

}  // namespace
}  // namespace tovin
