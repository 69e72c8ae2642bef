/*
 * Reads articles from two kinds of source: a UTF-8 text file taken into memory at once, and a
 * dictd database whose index is parsed up front while article texts are fetched on request.
 * OpenDictdDatabase opens the text through DictText, turns the index lines into entries and hands
 * both to a DictdArticles. Its Text then fetches an entry's bytes with DictText::Read, sets the
 * headword apart and converts the result to wide text. Open settles how later reads go, so it must
 * succeed before Read. Reads share a file position and a buffer, so one source cannot serve two
 * threads at once.
 */
#include "dict/DicSources.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "formats/archive/InflateStream.h"
#include "platform/LittleEndian.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

constexpr std::string_view kDictdDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A path with none of the three endings comes back unchanged, which IsDictdDatabase uses to tell a
// bare name from a file name.
std::string DatabaseName(const std::string& path) {
  for (std::string_view extension : {".index", ".dict.dz", ".dict"})
    if (path.ends_with(extension)) return path.substr(0, path.size() - extension.size());
  return path;
}

// The most significant digit comes first: "BA" is 1 * 64 + 0 = 64. Eight digits carry 48 bits, so
// neither the value nor the sum of an offset and a length can overflow.
bool DecodeNumber(std::string_view digits, std::uint64_t& value) {
  value = 0;
  if (digits.empty() || digits.size() > 8) return false;
  for (char c : digits) {
    const std::size_t digit = kDictdDigits.find(c);
    if (digit == std::string_view::npos) return false;
    value = value * 64 + digit;
  }
  return true;
}

// A compressed text up to this size is inflated whole, which reads it once; a larger one is
// inflated an article at a time.
constexpr std::size_t kWholeText = 16u << 20;

// The bytes of NAME.dict, NAME.dict.dz inflated whole, or, once that grows past kWholeText,
// the deflate stream of NAME.dict.dz read at random through its inflate checkpoints.
class DictText {
 public:
  bool Open(const std::string& name, std::string& error) {
    path_ = name + ".dict.dz";
    if (!std::filesystem::exists(path_)) path_ = name + ".dict";
    file_.open(path_, std::ios::binary);
    if (!file_) {
      error = path_ + ": cannot be opened";
      return false;
    }
    char magic[2] = {};
    file_.read(magic, 2);
    // The gzip signature decides, not the extension: a file without it, or shorter than two bytes,
    // is read as plain text.
    if (file_.gcount() != 2 || magic[0] != '\x1F' || magic[1] != '\x8B') {
      file_.clear();
      plain_ = true;
      return true;
    }
    // InflateWhole leaves error untouched when the text is merely too large and sets it on other
    // failures; OpenStream goes on only in the first case. The caller must therefore pass error in
    // empty.
    return InflateWhole(error) || OpenStream(error);
  }

  // The length bytes at offset; false when the text ends before them.
  bool Read(std::uint64_t offset, std::uint64_t length, std::string& out) {
    out.clear();
    if (whole_) {
      // The offset is tested first so that the subtraction cannot go below zero.
      if (offset > text_.size() || length > text_.size() - offset) return false;
      out.assign(text_, offset, length);
      return true;
    }
    if (plain_) {
      out.resize(length);
      // A read that ran past the end leaves the fail bit set, and seekg would then do nothing;
      // clearing it keeps one bad entry from failing the later ones.
      file_.clear();
      file_.seekg(static_cast<std::streamoff>(offset));
      file_.read(out.data(), static_cast<std::streamsize>(length));
      return static_cast<std::uint64_t>(file_.gcount()) == length;
    }
    if (offset + length > stream_->Size()) return false;
    out.resize(length);
    stream_->MoveTo(static_cast<std::uint32_t>(offset));
    std::size_t got = 0;
    while (got < length) {
      // The count is an int, so a long article is asked for in steps of at most 1 MiB, and got
      // moves on by what each step gave.
      int n = stream_->Read(reinterpret_cast<std::uint8_t*>(out.data()) + got,
                            static_cast<int>(std::min<std::uint64_t>(length - got, 1 << 20)));
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  bool InflateWhole(std::string& error) {
    gzFile file = gzopen(path_.c_str(), "rb");
    if (!file) {
      error = path_ + ": cannot be opened";
      return false;
    }
    char chunk[1 << 16];
    int got = 0;
    bool fits = true;
    text_.reserve(kWholeText);
    // A chunk that would pass the limit is dropped and ends the loop with got above 0; otherwise
    // the loop ends with got at 0, or negative on an error.
    while (fits && (got = gzread(file, chunk, sizeof chunk)) > 0) {
      fits = text_.size() + static_cast<std::size_t>(got) <= kWholeText;
      if (fits) text_.append(chunk, static_cast<std::size_t>(got));
    }
    gzclose(file);
    whole_ = fits && got == 0;
    if (fits && got != 0) error = path_ + ": damaged compressed data";
    if (!whole_) text_ = std::string();
    return whole_;
  }

  // The deflate stream after the gzip header; its size is the trailer's.
  bool OpenStream(std::string& error) {
    if (!error.empty()) return false;
    file_.clear();
    file_.seekg(0, std::ios::end);
    const std::uint64_t fileSize = static_cast<std::uint64_t>(file_.tellg());
    std::uint8_t header[10] = {};
    // A failed read moves at to the file's end or past it, so the size test before the trailer
    // catches a cut header without a check at each step.
    std::uint64_t at = ReadAt(0, header, 10) == 10 ? 10 : fileSize;
    const std::uint8_t flags = header[3];
    std::uint8_t field[2] = {};
    // The extra field is a two-byte little-endian length followed by that many bytes: with a
    // length of 10, at goes from 10 to 22.
    if (flags & 4) at += 2 + (ReadAt(at, field, 2) == 2 ? (field[0] | field[1] << 8) : fileSize);
    // In a gzip header the file name (flag 8) comes before the comment (flag 16), so the order of
    // this list matters.
    for (std::uint8_t zeroEnded : {std::uint8_t{8}, std::uint8_t{16}}) {
      if (!(flags & zeroEnded)) continue;
      while (at < fileSize && ReadAt(at, field, 1) == 1 && field[0] != 0) ++at;
      ++at;
    }
    if (flags & 2) at += 2;
    std::uint8_t trailer[4] = {};
    if (fileSize < at + 8 || ReadAt(fileSize - 4, trailer, 4) != 4) {
      error = path_ + ": damaged compressed data";
      return false;
    }
    dataStart_ = at;
    // The callback holds this, so a DictText must stay at its address once opened; it is handed on
    // by unique_ptr.
    stream_ = std::make_unique<InflateStream>(
        1 << 16, [this](std::uint64_t offset, std::uint8_t* buffer, int n) {
          return ReadAt(dataStart_ + offset, buffer, n);
        });
    // The last 8 bytes are the checksum and the unpacked size, not deflate data: a file of 1000
    // bytes whose data starts at 22 has 970 bytes of it.
    stream_->Start(fileSize - 8 - at, ReadLe32(trailer));
    return true;
  }

  int ReadAt(std::uint64_t offset, std::uint8_t* buffer, int n) {
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(offset));
    file_.read(reinterpret_cast<char*>(buffer), n);
    return static_cast<int>(file_.gcount());
  }

  std::string path_;
  std::ifstream file_;
  // After a successful Open exactly one way of reading is set up: plain_, whole_ with text_
  // filled, or stream_.
  bool plain_ = false;
  bool whole_ = false;
  std::string text_;
  std::uint64_t dataStart_ = 0;
  std::unique_ptr<InflateStream> stream_;
};

// Under the headword "cat", "cat n. animal" becomes "cat  n. animal", and "A small animal" gets
// "cat" as a line of its own before it. Text that already has the two spaces keeps them.
std::string FirstLineApart(std::string_view headword, std::string article) {
  while (!article.empty() && (article.back() == '\n' || article.back() == '\r')) article.pop_back();
  if (article.starts_with(headword) && article.size() > headword.size() &&
      article[headword.size()] == ' ' && article.compare(headword.size(), 2, "  ") != 0)
    article = std::string(headword) + "  " + article.substr(headword.size() + 1);
  else if (!article.starts_with(headword))
    article = std::string(headword) + "\n" + article;
  return article;
}

}  // namespace

bool ReadArticleFile(const std::string& path, std::vector<DicArticle>& out, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot be opened";
    return false;
  }
  std::string line;
  std::string article;
  // Without two spaces the whole first line is the headword. A run of empty lines adds nothing, as
  // the article is then still empty.
  auto finish = [&] {
    if (article.empty()) return;
    article.pop_back();  // the last line's LF
    const std::size_t firstLine = article.find('\n');
    const std::string_view head = std::string_view(article).substr(0, firstLine);
    const std::size_t apart = head.find("  ");
    out.push_back({FromUtf8(head.substr(0, apart)), FromUtf8(article)});
    article.clear();
  };
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      finish();
      continue;
    }
    article.append(line).append("\n");
  }
  // The last article may have no empty line after it.
  finish();
  return true;
}

namespace {

class DictdArticles final : public DicArticleSource {
 public:
  struct Entry {
    std::u16string headword;
    // Kept in UTF-8 beside the wide form because the headword is matched against the article's
    // bytes before they are converted.
    std::string headwordBytes;
    std::uint64_t offset;
    std::uint64_t length;
    std::size_t line;
  };
  DictdArticles(std::string name, std::vector<Entry> entries, std::unique_ptr<DictText> text)
      : name_(std::move(name)), entries_(std::move(entries)), text_(std::move(text)) {}

  std::size_t Count() const override { return entries_.size(); }
  const std::u16string& Headword(std::size_t article) const override {
    return entries_[article].headword;
  }
  bool Text(std::size_t article, std::u16string& text, std::string& error) override {
    const Entry& entry = entries_[article];
    if (!text_->Read(entry.offset, entry.length, bytes_)) {
      error = name_ + ".index:" + std::to_string(entry.line) +
              ": the article lies beyond the end of " + name_ + ".dict";
      return false;
    }
    // Moving bytes_ out is harmless, since Read clears it before filling it again.
    text = FromUtf8(FirstLineApart(entry.headwordBytes, std::move(bytes_)));
    return true;
  }

 private:
  std::string name_;
  std::vector<Entry> entries_;
  std::unique_ptr<DictText> text_;
  std::string bytes_;
};

}  // namespace

std::unique_ptr<DicArticleSource> OpenDictdDatabase(const std::string& path, std::string& error) {
  const std::string name = DatabaseName(path);
  const std::string indexPath = name + ".index";
  std::ifstream index(indexPath, std::ios::binary);
  if (!index) {
    error = indexPath + ": cannot be opened";
    return nullptr;
  }
  auto text = std::make_unique<DictText>();
  if (!text->Open(name, error)) return nullptr;
  std::vector<DictdArticles::Entry> entries;
  std::string line;
  for (std::size_t number = 1; std::getline(index, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t tab1 = line.find('\t');
    // Without a first tab the search is skipped, as npos + 1 would wrap to 0 and start again at
    // the line's beginning.
    const std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    // A third tab ends the length, so further columns are ignored. "cat", "BA" and "U" between
    // tabs give offset 64 and length 20.
    const std::size_t end = tab2 == std::string::npos ? tab2 : line.find('\t', tab2 + 1);
    if (tab2 == std::string::npos ||
        !DecodeNumber(std::string_view(line).substr(tab1 + 1, tab2 - tab1 - 1), offset) ||
        !DecodeNumber(std::string_view(line).substr(tab2 + 1, end - tab2 - 1), length)) {
      error = indexPath + ":" + std::to_string(number) +
              ": expected a headword, an offset and a length separated by tabs";
      return nullptr;
    }
    // The numbers are checked before this skip, so a malformed line fails the database even when
    // its entry would be left out.
    const std::string_view headword = std::string_view(line).substr(0, tab1);
    if (headword.empty() || headword.starts_with("00-database-") ||
        headword.starts_with("00database"))
      continue;
    entries.push_back({FromUtf8(headword), std::string(headword), offset, length, number});
  }
  return std::make_unique<DictdArticles>(name, std::move(entries), std::move(text));
}

// A path with a known extension is accepted by its name alone; the disk is looked at only for a
// bare name.
bool IsDictdDatabase(const std::string& path) {
  const std::string name = DatabaseName(path);
  return name != path || std::filesystem::exists(name + ".index");
}

}  // namespace tovin
