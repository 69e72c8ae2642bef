/*
 * Feeds arbitrary bytes to the dictionary reader and aborts when its answers contradict each
 * other. Bytes that DicFile finds invalid end the run; otherwise a DictionaryText takes the
 * dictionary over and serves lookups, anchor searches and a walk over its lines.
 */
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "dict/DictionaryText.h"
#include "fakes/MemorySource.h"
#include "platform/ErrorReport.h"

namespace {

// Lines are paragraphs: a line's article begins at or before it.
void CheckLines(tovin::DictionaryText& text) {
  tovin::DicFile& dic = text.Dictionary();
  // The cap bounds the work one input can cause.
  const int lines = std::min(text.ParagraphCount(0), 4096);
  for (int line = 0; line < lines; ++line) {
    text.GetParagraph(0, line);
    const std::uint32_t word = dic.WordAtLine(static_cast<std::uint32_t>(line));
    // A word with an empty article is exempt: its first line may lie after this one.
    if (dic.FirstLine(word) > static_cast<std::uint32_t>(line) && !dic.ArticleText(word).empty())
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto config = std::filesystem::temp_directory_path() / "tovin-fuzz-config";
  std::filesystem::create_directories(config);
  setenv("TOVIN_CONFIG_DIR", config.c_str(), 1);
  tovin::SetErrorSink([](const std::u16string&) {});
  return 0;
}

// The first byte picks the block size; the rest is the dictionary file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // From 16 to 8192 bytes: a first byte of 13 gives 16 << 3 = 128.
  const int blockSize = 16 << (data[0] % 10);
  auto dic = std::make_unique<tovin::DicFile>(tovin::testing::MemoryFile(
      std::string(reinterpret_cast<const char*>(data + 1), size - 1), blockSize));
  if (!dic->IsValid()) return 0;
  tovin::DictionaryText text(std::move(dic));
  for (const char16_t* word : {u"a", u"stopped", u"zzzz", u"hoping", u""}) {
    const tovin::DicMatch match = text.Dictionary().Lookup(word);
    // The word index is held to the range only when a match is reported.
    if (match.found && match.word >= text.Dictionary().WordCount()) std::abort();
    tovin::FilePos pos;
    text.FindAnchor(word, pos);
  }
  CheckLines(text);
  return 0;
}
