/*
 * Builds a dictionary file from a source and looks a word up in a finished one. Wrong arguments
 * throw UsageError; failures in the work itself print a message to standard error and give status
 * 1.
 */
#include <cstdio>

#include "dict/DicSources.h"
#include "dict/DicWriter.h"
#include "dict/OpenDictionary.h"
#include "platform/Utf.h"
#include "platform/WholeFile.h"
#include "tools/BookFile.h"
#include "tools/ToolCommand.h"

namespace tovin::tool {

int RunMakedic(const Arguments& args) {
  std::vector<std::string> files;
  DicWriterOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--lcid" || arg == "--codepage" || arg == "--block-words") {
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      // Steps i onto the value, so the loop does not take it for a file name. Options may
      // therefore stand before, between or after the two files.
      const int value = ParseIntOption(arg, args[++i]);
      if (value <= 0) throw UsageError(arg + " must be above 0");
      if (arg == "--lcid")
        options.lcid = static_cast<std::uint32_t>(value);
      else if (arg == "--codepage")
        options.codePage = value;
      else
        options.blockWords = static_cast<std::uint32_t>(value);
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2) throw UsageError("makedic needs SOURCE and OUT.dic");
  std::string error;
  std::vector<std::uint8_t> bytes;
  // A dictd database is handed to the writer as an article source, while an article file is first
  // read whole into a vector.
  if (IsDictdDatabase(files[0])) {
    if (std::unique_ptr<DicArticleSource> articles = OpenDictdDatabase(files[0], error))
      bytes = MakeDictionary(*articles, options, error);
  } else {
    std::vector<DicArticle> articles;
    if (ReadArticleFile(files[0], articles, error))
      bytes = MakeDictionary(std::move(articles), options, error);
  }
  // Empty bytes are the one sign of failure for both branches: a source that did not open or read
  // leaves them empty, and error then holds the reason.
  if (bytes.empty()) {
    std::fprintf(stderr, "tovin: %s\n", error.c_str());
    return 1;
  }
  if (!WriteWholeFile(files[1], bytes)) {
    std::fprintf(stderr, "tovin: %s: cannot be written\n", files[1].c_str());
    return 1;
  }
  return 0;
}

int RunLookup(const Arguments& args) {
  if (args.size() != 2) throw UsageError("lookup needs DICT and WORD");
  std::u16string error;
  std::unique_ptr<DictionaryText> text = OpenDictionary(FromUtf8(args[0]), error);
  if (!text) {
    std::fprintf(stderr, "tovin: %s\n", ToUtf8(error).c_str());
    return 1;
  }
  DicFile& dic = text->Dictionary();
  const DicMatch match = dic.Lookup(FromUtf8(args[1]));
  // No match at all is treated as a failed read, not as an unknown word.
  if (!match.found) {
    std::fprintf(stderr, "tovin: the dictionary could not be read\n");
    return 1;
  }
  std::printf("kind %d word %u\n%s\n", match.kind, match.word,
              ToUtf8(dic.ArticleText(match.word)).c_str());
  return 0;
}

}  // namespace tovin::tool
