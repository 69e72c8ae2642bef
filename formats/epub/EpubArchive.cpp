/*
 * Opens a book's ZIP archive, finds members by full path and turns links between them into such
 * paths. Nothing can be selected until a scan has succeeded. Every lookup goes through Select,
 * which moves the one ZipArchive's folder and selection, so reading a member displaces the one
 * selected before it.
 */
#include "formats/epub/EpubArchive.h"

#include <algorithm>

#include "core/BufferedFile.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes in one pass, so "%2541" gives "%41". A "%" without two hex digits after it is kept as
// written.
std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '%' && k + 2 < text.size()) {
      int high = HexValue(text[k + 1]);
      int low = HexValue(text[k + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        k += 2;
        continue;
      }
    }
    out += text[k];
  }
  return out;
}

// A colon counts only before the first slash: "mailto:x" has a scheme, "a/b:c" has none.
bool HasScheme(std::string_view href) {
  std::size_t colon = href.find(':');
  return colon != std::string_view::npos &&
         href.substr(0, colon).find('/') == std::string_view::npos;
}

}  // namespace

EpubArchive::EpubArchive(BufferedFile& book) {
  FileSource& source = book.Source();
  if (source.IsPlainFile())
    Open(source.Name(), source.BlockSizeOf());
  else
    zip_ = std::make_unique<ZipArchive>(book, source.BlockSizeOf());
}

EpubArchive::EpubArchive(const std::u16string& path) { Open(path, BlockSize()); }

void EpubArchive::Open(const std::u16string& path, int blockSize) {
  auto file = std::make_unique<FileSource>(path, blockSize);
  file->OpenFile();  // one that cannot be opened reads as nothing, and the scan fails
  zip_ = std::make_unique<ZipArchive>(std::move(file));
}

bool EpubArchive::Select(std::string_view path) {
  if (!scanned_ || path.empty()) return false;
  std::u16string wide = FromUtf8(path);
  std::size_t slash = wide.rfind(u'/');
  // The leading "/" makes the lookup start at the top, whatever folder an earlier call left
  // current.
  std::u16string folder = u"/" + (slash == std::u16string::npos ? u"" : wide.substr(0, slash));
  std::u16string name = slash == std::u16string::npos ? wide : wide.substr(slash + 1);
  return zip_->ChangeFolder(folder) && zip_->SelectMember(name);
}

bool EpubArchive::Read(std::string_view path, std::uint32_t limit,
                       std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (!Select(path)) return false;
  std::uint32_t size = zip_->Size();
  if (size > limit) return false;
  // ReadBlock is given no length, so a spare block leaves room for a full one written just before
  // size.
  bytes.resize(size + static_cast<std::size_t>(zip_->BlockSizeOf()));
  std::uint32_t got = 0;
  while (got < size) {
    int n = zip_->ReadBlock(bytes.data() + got);
    if (n <= 0) break;
    got += static_cast<std::uint32_t>(n);
  }
  // A member that ends early still succeeds, with only the bytes that were read.
  bytes.resize(std::min(got, size));
  return true;
}

// From "OEBPS/text/a.xhtml", "../img/b%20c.png#x" gives "OEBPS/img/b c.png" and fragment "x".
std::string ResolveHref(std::string_view base, std::string_view href, std::string* fragment) {
  if (fragment) fragment->clear();
  std::size_t hash = href.find('#');
  if (fragment && hash != std::string_view::npos) *fragment = Unescape(href.substr(hash + 1));
  std::string_view path = href.substr(0, hash);
  if (HasScheme(path) || path.starts_with("//")) return {};
  std::vector<std::string> parts;
  auto split = [&parts](std::string_view text) {
    while (!text.empty()) {
      std::size_t slash = text.find('/');
      std::string_view part = text.substr(0, slash);
      text = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        if (parts.empty()) return false;
        parts.pop_back();
        continue;
      }
      parts.emplace_back(part);
    }
    return true;
  };
  // A bare "#n1" points into the base member itself, so its whole path is kept.
  if (path.empty()) {
    if (!split(base)) return {};
  } else {
    if (!path.starts_with('/')) {
      std::size_t slash = base.rfind('/');
      if (slash != std::string_view::npos && !split(base.substr(0, slash))) return {};
    }
    // Decoding waits until the fragment is cut and the scheme tested, so "%23" stays part of a
    // name, but precedes splitting, so an escaped ".." is still resolved and cannot climb above
    // the top.
    if (!split(Unescape(path))) return {};
  }
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += '/';
    out += part;
  }
  return out;
}

}  // namespace tovin
