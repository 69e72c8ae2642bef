/*
 * Compares the throughput of the HTML parser with that of expat on generated documents of one
 * shape. Html feeds a new parser per pass in pieces of 64 KB, as UTF-8 or as windows-1251, while
 * the expat benchmark hands over the whole UTF-8 document in one call. Both report to a Counter,
 * and the bytes processed turn the times into a rate.
 */
#include <benchmark/benchmark.h>
#include <expat.h>

#include <string>

#include "formats/markup/HtmlParser.h"
#include "formats/markup/MarkupHandler.h"

namespace {

// A spine document of about 4 MB, well-formed, so that the HTML parser and expat read the same.
std::string Document(bool cyrillic) {
  // The Cyrillic bytes are windows-1251, one a letter, and must match the encoding that Html names
  // to the parser.
  std::string paragraph =
      cyrillic ? "<p class=\"text\">\xCF\xF0\xE8\xE2\xE5\xF2, <i>\xEC\xE8\xF0</i> &#8212; "
                 "\xF1\xF2\xE0\xF0\xFB\xE9 \xEF\xE0\xF0\xEE\xEC\xF9\xE8\xEA.</p>\n"
               : "<p class=\"text\">The lighthouse stood at the end of a <i>narrow</i> spit "
                 "of rock &#8212; caf\xC3\xA9.</p>\n";
  std::string document =
      "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head><body>\n";
  while (document.size() < (4 << 20)) document += paragraph;
  return document + "</body></html>\n";
}

class Counter : public tovin::MarkupHandler {
 public:
  void StartElement(std::string_view, const char**) override { ++events; }
  void EndElement(std::string_view) override { ++events; }
  void Text(std::string_view text) override { events += text.size(); }
  // One for each start and end of an element plus the bytes of text: "<i>narrow</i>" adds 1 + 6 +
  // 1 = 8.
  std::size_t events = 0;
};

void Html(benchmark::State& state, bool cyrillic) {
  std::string document = Document(cyrillic);
  for (auto _ : state) {
    Counter counter;
    tovin::HtmlParser parser(counter);
    parser.SetEncoding(cyrillic ? "windows-1251" : "utf-8");
    for (std::size_t at = 0; at < document.size(); at += 65536) {
      std::size_t size = std::min<std::size_t>(65536, document.size() - at);
      // The last piece carries the end flag itself, with no empty call after it. The document is
      // slightly over 4 MB, so 64 full pieces are followed by a short 65th with the flag set.
      parser.Feed(reinterpret_cast<const std::uint8_t*>(document.data() + at), size,
                  at + size == document.size());
    }
    benchmark::DoNotOptimize(counter.events);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}

void BM_HtmlParserUtf8(benchmark::State& state) { Html(state, false); }
BENCHMARK(BM_HtmlParserUtf8)->Unit(benchmark::kMillisecond);

void BM_HtmlParser1251(benchmark::State& state) { Html(state, true); }
BENCHMARK(BM_HtmlParser1251)->Unit(benchmark::kMillisecond);

// The same document through expat with namespace processing, for scale.
void BM_ExpatUtf8(benchmark::State& state) {
  std::string document = Document(false);
  for (auto _ : state) {
    Counter counter;
    // Expat joins the namespace and the local name with this character. With no encoding given and
    // none declared in the document, it reads UTF-8.
    XML_Parser parser = XML_ParserCreateNS(nullptr, '|');
    XML_SetUserData(parser, &counter);
    XML_SetElementHandler(
        parser,
        [](void* self, const XML_Char* name, const XML_Char** attributes) {
          static_cast<Counter*>(self)->StartElement(name, attributes);
        },
        [](void* self, const XML_Char* name) { static_cast<Counter*>(self)->EndElement(name); });
    XML_SetCharacterDataHandler(parser, [](void* self, const XML_Char* text, int length) {
      static_cast<Counter*>(self)->Text(std::string_view(text, static_cast<std::size_t>(length)));
    });
    XML_Parse(parser, document.data(), static_cast<int>(document.size()), XML_TRUE);
    XML_ParserFree(parser);
    benchmark::DoNotOptimize(counter.events);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_ExpatUtf8)->Unit(benchmark::kMillisecond);

}  // namespace
