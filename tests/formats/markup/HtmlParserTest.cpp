/*
 * Drives HtmlParser with HTML, XHTML, encoded and broken documents and compares the events it
 * reports with expected ones. The events go into a Recorder, which flattens them into one string,
 * so a whole run is checked by one comparison. Parse feeds a document whole or in pieces, while
 * ParseXml sends XHTML through expat for a reference. An encoding is set before the first Feed,
 * the last Feed carries the end flag, and the handler is declared before the parser so that it
 * outlives it.
 */
#include <expat.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "core/CodePages.h"
#include "formats/markup/HtmlParser.h"
#include "platform/Utf.h"

namespace tovin {
namespace {

constexpr std::string_view kXhtml = "http://www.w3.org/1999/xhtml|";

// The events as one line: <name attr=value>, </name>, text between; XHTML names without their
// namespace, names of no namespace marked ~.
class Recorder : public MarkupHandler {
 public:
  // The array holds names and values by turns and ends with a null pointer. Attribute names are
  // written as they come, so they keep their namespace and get no ~.
  void StartElement(std::string_view name, const char** attributes) override {
    ++starts;
    record += '<' + Name(name);
    for (const char** a = attributes; *a; a += 2) record += ' ' + std::string(a[0]) + '=' + a[1];
    record += '>';
  }
  void EndElement(const char* name) override { record += "</" + Name(name) + '>'; }
  // Adds no mark where calls meet, so text reported in several calls gives the same record as text
  // in one. The comparisons between piece sizes and with expat, which may split character data,
  // depend on this.
  void Text(std::string_view text) override { record += text; }

  std::string record;
  int starts = 0;

 private:
  // A name in another namespace is kept whole, so an SVG image cannot pass for an XHTML one, and q
  // under an empty default namespace becomes ~q.
  static std::string Name(std::string_view name) {
    if (name.starts_with(kXhtml)) return std::string(name.substr(kXhtml.size()));
    return name.find('|') == std::string_view::npos ? '~' + std::string(name) : std::string(name);
  }
};

const std::uint8_t* Bytes(std::string_view text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

// The record of the document fed in pieces of at most piece bytes (0: in one piece).
std::string Parse(std::string_view document, std::string_view encoding = {},
                  std::size_t piece = 0) {
  Recorder recorder;
  HtmlParser parser(recorder);
  parser.SetEncoding(encoding);
  if (piece == 0) piece = document.size() + 1;
  for (std::size_t at = 0;; at += piece) {
    std::size_t size = std::min(piece, document.size() - std::min(at, document.size()));
    // The end flag travels with the last bytes, not in an empty call after them: 14 bytes in
    // pieces of 7 make two calls, the second with last set. An empty document still gets one call,
    // of size 0.
    bool last = at + size >= document.size();
    EXPECT_TRUE(parser.Feed(Bytes(document.substr(std::min(at, document.size()))), size, last))
        << parser.Error();
    if (last) break;
  }
  return recorder.record;
}

// The expected strings hold tags the documents lack, such as html and body around a lone
// paragraph. Each start has its end, even for br, because the two are separate events.
TEST(HtmlParserTest, DocumentsThatAreNotXmlReadAsHtml) {
  struct Case {
    const char* what;
    std::string_view document;
    std::string_view events;
  } cases[] = {
      {"a bare ampersand is text", "<p>Tom & Jerry</p>",
       "<html><body><p>Tom & Jerry</p></body></html>"},
      // libxml2 reads the tag's name up to the @, drops the rest of the tag as a broken
      // attribute, and the unknown element stays open until its paragraph ends.
      {"an unknown tag keeps the text around it",
       "<p>Write to <debian-live@lists.debian.org> today.</p><p>Next</p>",
       "<html><body><p>Write to <debian-live> today.</debian-live></p><p>Next</p></body></html>"},
      {"unclosed paragraphs and list items", "<p>one<p>two<ul><li>a<li>b</ul>",
       "<html><body><p>one</p><p>two</p><ul><li>a</li><li>b</li></ul></body></html>"},
      {"a line break without a slash", "<p>a<br>b</p>",
       "<html><body><p>a<br></br>b</p></body></html>"},
      {"named and numeric references", "<p>&nbsp;&mdash;&eacute;&#233;&#x2014;&amp;&lt;</p>",
       "<html><body><p>\u00A0\u2014\u00E9\u00E9\u2014&<</p></body></html>"},
      {"names are lower case", "<P CLASS=Big>x</P>",
       "<html><body><p class=Big>x</p></body></html>"},
      {"elements open at the end of input end", "<html><body><div><p>text",
       "<html><body><div><p>text</p></div></body></html>"},
      {"an end tag that closes nothing is dropped", "<p>a</b>b</p>",
       "<html><body><p>ab</p></body></html>"},
      {"a stray end of an outer element closes the inner ones", "<div><p><i>x</div>y",
       "<html><body><div><p><i>x</i></p></div>y</body></html>"},
      {"script text is text", "<head><script>if (a < b && c) x();</script></head>",
       "<html><head><script>if (a < b && c) x();</script></head></html>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Parse(c.document), c.events);
  }
}

// What expat with namespace processing gives for a well-formed document.
std::string ParseXml(std::string_view document) {
  Recorder recorder;
  // Given '|', expat reports a name as namespace, '|' and local name, and leaves xmlns
  // declarations out of the attributes. That is the form HtmlParser must match.
  XML_Parser parser = XML_ParserCreateNS(nullptr, '|');
  XML_SetUserData(parser, &recorder);
  XML_SetElementHandler(
      parser,
      [](void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<Recorder*>(self)->StartElement(name, attributes);
      },
      [](void* self, const XML_Char* name) { static_cast<Recorder*>(self)->EndElement(name); });
  XML_SetCharacterDataHandler(parser, [](void* self, const XML_Char* text, int length) {
    static_cast<Recorder*>(self)->Text(std::string_view(text, static_cast<std::size_t>(length)));
  });
  EXPECT_EQ(XML_Parse(parser, document.data(), static_cast<int>(document.size()), XML_TRUE),
            XML_STATUS_OK);
  XML_ParserFree(parser);
  return recorder.record;
}

TEST(HtmlParserTest, WellFormedXhtmlGivesTheEventsOfXml) {
  // These documents use forms that HTML and XML read differently. By HTML rules the slash in an
  // empty div tag is ignored and the element stays open; equality with expat demands that it end
  // at once. White space between tags counts too, since it is recorded as text.
  const char* documents[] = {
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n<title>T</title>\n"
      "<link rel=\"stylesheet\" href=\"s.css\"/>\n</head>\n<body>\n"
      "<h1 id=\"c\">One &amp; two &#8212; &lt;3</h1>\n"
      "<p><a id=\"n\"/>A<br/>C<img src=\"i.png\" alt=\"\"/></p>\n<div/><p>after</p>\n"
      "<ul>\n  <li><p>loose</p></li>\n</ul><pre>\n  a\n  b</pre>\n"
      "<p>x<![CDATA[a<b && c]]>y</p><style>/*<![CDATA[*/ p > a { } /*]]>*/</style>"
      "</body>\n</html>\n",
      "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" xml:lang=\"en\"><body>"
      "<section epub:type=\"chapter\"><p>x<a epub:type=\"noteref\" href=\"#n1\">1</a></p>"
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><image xlink:href=\"c.png\"/></svg>"
      "<aside epub:type=\"footnote\" id=\"n1\"><p>note</p></aside></section></body></html>",
  };
  for (const char* document : documents) {
    SCOPED_TRACE(document);
    EXPECT_EQ(Parse(document), ParseXml(document));
  }
}

// The first document declares neither q nor xlink. The attribute xlink:href expands all the same,
// q:y keeps its prefix as written, and the element q:z loses its prefix and becomes an XHTML z,
// shown without ~.
TEST(HtmlParserTest, NamesExpandAsNamespaceProcessingExpandsThem) {
  std::string_view document =
      "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
      "xmlns:svg=\"http://www.w3.org/2000/svg\" xmlns:m=\"urn:mine\"><body>"
      "<section epub:type=\"chapter\" xml:lang=\"en\" m:x=\"1\" q:y=\"2\" id=\"s\">"
      "<svg:svg><svg:image xlink:href=\"a.png\"/></svg:svg>"
      "<epub:switch><q:z/></epub:switch></section></body></html>";
  Recorder recorder;
  HtmlParser parser(recorder);
  ASSERT_TRUE(parser.Feed(Bytes(document), document.size(), true));
  EXPECT_EQ(recorder.record,
            "<html><body><section http://www.idpf.org/2007/ops|type=chapter "
            "http://www.w3.org/XML/1998/namespace|lang=en urn:mine|x=1 q:y=2 id=s>"
            "<http://www.w3.org/2000/svg|svg><http://www.w3.org/2000/svg|image "
            "http://www.w3.org/1999/xlink|href=a.png></http://www.w3.org/2000/svg|image>"
            "</http://www.w3.org/2000/svg|svg>"
            "<http://www.idpf.org/2007/ops|switch><z></z></http://www.idpf.org/2007/ops|switch>"
            "</section></body></html>");

  // Undeclared, epub: still names the EPUB namespace.
  EXPECT_EQ(Parse("<p epub:type=noteref>n</p>"),
            "<html><body><p http://www.idpf.org/2007/ops|type=noteref>n</p></body></html>");
  // A default namespace of its own, and none.
  EXPECT_EQ(Parse("<p><math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math>"
                  "<q xmlns=\"\">y</q></p>"),
            "<html><body><p><http://www.w3.org/1998/Math/MathML|math>"
            "<http://www.w3.org/1998/Math/MathML|mi>x</http://www.w3.org/1998/Math/MathML|mi>"
            "</http://www.w3.org/1998/Math/MathML|math><~q>y</~q></p></body></html>");
  // A prefix declared empty is no namespace of its own; a name with nothing before or after its
  // colon has no prefix.
  EXPECT_EQ(Parse("<p xmlns:m=\"\" m:a=\"1\" :b=\"2\"><m:x>a</m:x><m:>b</m:></p>"),
            "<html><body><p m:a=1 :b=2><x>a</x><m:>b</m:></p></body></html>");
}

TEST(HtmlParserTest, EncodingsAsNamedOrAsTheDocumentSays) {
  struct Case {
    const char* what;
    std::string_view encoding;
    // A view can hold zero bytes, and the cases that have them give their length, 10, explicitly.
    // For UTF-16 that is two bytes of mark, six for the tag and two for U+041F, without the
    // literal's trailing zeros.
    std::string_view document;
    std::string_view text;
  } cases[] = {
      {"windows-1251 named", "windows-1251", "<p>\xCF\xF0\xE8\xE2\xE5\xF2</p>", "Привет"},
      {"KOI8-R named", "KOI8-R", "<p>\xF0\xD2\xC9\xD7\xC5\xD4</p>", "Привет"},
      {"a meta charset", "",
       "<head><meta charset=\"windows-1251\"></head><p>\xCF\xF0\xE8\xE2\xE5\xF2</p>", "Привет"},
      {"a meta content type", "",
       "<head><meta http-equiv=Content-Type content='text/html; charset=koi8-r'></head>"
       "<p>\xF0\xD2\xC9\xD7\xC5\xD4</p>",
       "Привет"},
      {"an XML declaration", "",
       "<?xml version=\"1.0\" encoding=\"windows-1251\"?><p>\xCF\xF0\xE8\xE2\xE5\xF2</p>",
       "Привет"},
      {"a named encoding overrides the meta", "utf-8",
       "<head><meta charset=\"windows-1251\"></head><p>Привет</p>", "Привет"},
      {"a UTF-8 byte-order mark", "", "\xEF\xBB\xBF<p>caf\xC3\xA9</p>", "café"},
      {"a UTF-16 byte-order mark", "", std::string_view("\xFF\xFE<\0p\0>\0\x1F\x04\0\0", 10), "П"},
      {"bytes that are not UTF-8 read as windows-1252", "", "<p>caf\xE9 \x93q\x94 \xF0\x9F</p>",
       "café “q” ðŸ"},
      {"a U+0000 is a replacement character", "", std::string_view("<p>a\0b</p>", 10), "a\uFFFDb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string record = Parse(c.document, c.encoding);
    // Cuts out the text of the first paragraph, because some cases have a head before it; 3 is the
    // length of the start tag.
    std::size_t start = record.find("<p>") + 3;
    EXPECT_EQ(record.substr(start, record.find("</p>") - start), c.text) << record;
  }
}

// Every single-byte code page of the table reads as the table decodes it, its markup too (an
// EBCDIC document is EBCDIC throughout).
TEST(HtmlParserTest, EverySingleBytePageOfTheTable) {
  int pages = 0;
  for (int index = 0; index < CodePageCount(); ++index) {
    if (!DecodeTable(index)) continue;
    std::u16string name(*CodePageName(index));
    SCOPED_TRACE(ToUtf8(name));
    // The parser is told only the name, so the table to compare with is the one the name resolves
    // to, which may differ from index if pages share a name.
    int found = FindCodePageByName(name);
    const ByteToWide& table = ByteTable(found) ? *ByteTable(found) : *DecodeTable(found);
    // Inverts the table, taking the lowest byte that decodes to each character. A character the
    // page lacks adds no byte.
    auto encode = [&](std::u16string_view text) {
      std::string bytes;
      for (char16_t c : text)
        for (int b = 0; b < 256; ++b)
          if (table[b] == c) {
            bytes += static_cast<char>(b);
            break;
          }
      return bytes;
    };
    std::string start = encode(u"<p>"), end = encode(u"</p>"), bytes;
    // Fewer bytes than characters mean that the page cannot spell the tags, so no document can be
    // written in it.
    if (start.size() != 3 || end.size() != 4) continue;
    std::u16string wide;
    for (int b = 1; b < 256; ++b) {
      char16_t c = table[b];
      // Leaves out control characters, including bytes the table maps to zero, and the two
      // characters that could start markup inside the paragraph.
      if (c < 0x20 || c == u'<' || c == u'&' || (c >= 0x7F && c < 0xA0)) continue;
      bytes += static_cast<char>(b);
      wide += c;
    }
    EXPECT_EQ(Parse(start + bytes + end, ToUtf8(name)),
              "<html><body><p>" + ToUtf8(wide) + "</p></body></html>");
    ++pages;
  }
  EXPECT_GT(pages, 10);
}

TEST(HtmlParserTest, AnySplitGivesTheSameEvents) {
  std::string utf8, cyrillic, sniffed, tooLate;
  for (int i = 0; i < 1000; ++i) {
    utf8 += "<p class=c" + std::to_string(i) +
            ">caf\xC3\xA9 &eacute;&#x2014; \xF0\x9F\x93\x96 "
            "\xE9 & <b>bold<i>it</b> <br>";
    cyrillic += "<li>\xCF\xF0\xE8\xE2\xE5\xF2 &mdash; <!-- note --> x";
  }
  // The meta tag begins at byte 28 + 900 = 928 and ends before 1024. In tooLate it begins at byte
  // 12 + 1100 = 1112, past the first kilobyte.
  sniffed = "<html><head><title>t</title>" + std::string(900, ' ') +
            "<meta charset=windows-1251></head><body>" + cyrillic;
  tooLate =
      "<html><head>" + std::string(1100, ' ') + "<meta charset=windows-1251></head>" + cyrillic;
  struct Case {
    const char* what;
    std::string document;
    std::string_view encoding;
  } cases[] = {
      {"UTF-8 with bytes that are not", utf8, ""},
      {"windows-1251 named", cyrillic, "windows-1251"},
      {"a meta charset late in the first kilobyte", sniffed, ""},
      {"a meta charset after the first kilobyte", tooLate, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string whole = Parse(c.document, c.encoding);
    // Without this, two empty or badly shortened records would count as equal.
    EXPECT_GT(whole.size(), c.document.size() / 2);
    for (std::size_t piece : {1, 7, 4096}) {
      SCOPED_TRACE(piece);
      EXPECT_EQ(Parse(c.document, c.encoding, piece), whole);
    }
  }
  // The same bytes show which encoding was used: the early meta turns CF into П, while the late
  // one has no effect and CF reads as Ï, its windows-1252 meaning.
  EXPECT_NE(Parse(sniffed).find("Привет"), std::string::npos);
  EXPECT_NE(Parse(tooLate).find("Ïðèâåò"), std::string::npos);
}

TEST(HtmlParserTest, DeepNestingEndsEveryElement) {
  std::string document;
  for (int i = 0; i < 20000; ++i) document += "<div>";
  document += "x";
  Recorder recorder;
  HtmlParser parser(recorder);
  ASSERT_TRUE(parser.Feed(Bytes(document), document.size(), true));
  std::string expected;
  // The count comes from the recorder and not from the 20000 tags written, so a parser that
  // reports fewer elements passes as long as each one ends. The 2 are html and body, whose ends
  // are spelled out below.
  for (int i = 0; i < recorder.starts - 2; ++i) expected += "</div>";
  EXPECT_GT(recorder.starts, 2);
  EXPECT_TRUE(recorder.record.ends_with("x" + expected + "</body></html>"));
}

// Records as its base does, then ends the parse at a b element by throwing or by calling Stop. The
// start is recorded first, so that tag is the last thing in the record.
class Stopper : public Recorder {
 public:
  explicit Stopper(bool throws) : throws_(throws) {}
  void StartElement(std::string_view name, const char** attributes) override {
    Recorder::StartElement(name, attributes);
    if (name == std::string(kXhtml) + "b") {
      if (throws_) throw std::runtime_error("enough");
      parser->Stop();
    }
  }
  // Set after construction, since the parser's constructor needs the handler first. The Stop path
  // dereferences it, so it must be set before feeding.
  HtmlParser* parser = nullptr;

 private:
  bool throws_;
};

TEST(HtmlParserTest, StopAndExceptionsEndTheEvents) {
  std::string_view document = "<p>a<b>b</b>c</p><p>d</p>";
  for (bool throws : {false, true}) {
    SCOPED_TRACE(throws);
    Stopper stopper(throws);
    HtmlParser parser(stopper);
    stopper.parser = &parser;
    int thrown = 0;
    // Feeding goes on after the stop or the exception. The later calls must return true, throw
    // nothing more and report no events, not even the ends of the elements still open when the
    // last byte arrives.
    for (std::size_t at = 0; at < document.size(); ++at) {
      try {
        EXPECT_TRUE(parser.Feed(Bytes(document.substr(at)), 1, at + 1 == document.size()));
      } catch (const std::runtime_error&) {
        ++thrown;
      }
    }
    EXPECT_EQ(thrown, throws ? 1 : 0);
    EXPECT_EQ(stopper.record, "<html><body><p>a<b>");
  }
}

TEST(HtmlParserTest, AnEncodingThatCannotBeReadFails) {
  Recorder recorder;
  HtmlParser parser(recorder);
  parser.SetEncoding("no-such-encoding");
  EXPECT_FALSE(parser.Feed(Bytes("<p>x</p>"), 8, true));
  EXPECT_NE(parser.Error().find("no-such-encoding"), std::string::npos);
  EXPECT_EQ(recorder.record, "");
}

TEST(HtmlParserTest, PrintsNothingAndLoadsNothing) {
  std::string_view document =
      "<!DOCTYPE html SYSTEM \"file:///etc/passwd\"><html><body><p>&bogus; <x y=>"
      "<img src=\"http://example.invalid/a.png\"></td></tr><?pi x?><![CDATA[c]]>&#0;&#xD800;"
      "<p <p>";
  // By default libxml2 writes parse errors to stderr, so the capture has to start before Parse
  // runs.
  testing::internal::CaptureStderr();
  std::string record = Parse(document);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(record.find("root:"), std::string::npos);
  EXPECT_NE(record.find("&bogus;"), std::string::npos);
}

TEST(HtmlParserTest, ParsersOnTwoThreadsAtOnce) {
  std::string document;
  for (int i = 0; i < 2000; ++i) document += "<p>caf\xE9 &mdash; <b>x</b>";
  std::string expected = Parse(document);
  std::string records[2];
  // Pieces of 7 and 13 bytes cut the document at different places. Each thread has its own parser
  // and writes its own slot, read only after both joins.
  std::thread first([&] { records[0] = Parse(document, "", 7); });
  std::thread second([&] { records[1] = Parse(document, "", 13); });
  first.join();
  second.join();
  EXPECT_EQ(records[0], expected);
  EXPECT_EQ(records[1], expected);
}

}  // namespace
}  // namespace tovin
