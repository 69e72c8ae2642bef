#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tovin {

// Images of the shared image list that the browser shows.
inline constexpr int kImageTextPage = 2;
inline constexpr int kImageFolder = 3;
inline constexpr int kImageZippedFolder = 4;
inline constexpr int kImageOtherFile = 5;
inline constexpr int kImageOpenBook = 6;
inline constexpr int kImagePicture = 8;

// Item data of a row; the list sorts by it first, so ".." comes first, then folders, then files,
// then the entries of an archive it skips, which never open.
enum BrowserRowKind : int { kRowParent = 0, kRowFolder = 1, kRowFile = 2, kRowSkipped = 3 };

// One row of the open-file browser's list.
struct BrowserRow {
  std::u16string text;
  std::u16string second;  // a file's size text, or why it is skipped
  int image = kImageFolder;
  int kind = kRowFolder;

  friend bool operator==(const BrowserRow&, const BrowserRow&) = default;
};

// A file's size as the browser shows it: "999", "0.98k", "10.0k", "100k", "1.00m", ... "2g".
std::u16string SizeText(std::uint64_t bytes);

// What the browser makes of a file by the ending of its name (case ignored): its image, and
// whether the reader opens it (a book, a picture, a dictionary, or an archive to look into).
// ".zip" is a zipped folder only outside an archive; names of four characters or fewer are
// other files.
struct FileKind {
  int image = kImageOtherFile;
  bool opened = false;
};
FileKind KindOfFile(std::u16string_view name, bool insideArchive);
inline int FileImage(std::u16string_view name, bool insideArchive) {
  return KindOfFile(name, insideArchive).image;
}

}  // namespace tovin
