/*
 * Finds the neighbouring picture in a folder and opens the first one that works. The folder is
 * listed afresh for each step, so files added or removed between steps are noticed. SiblingPicture
 * only picks a path; OpenPictureSibling repeats it from each failed candidate.
 */
#include "view/PictureSiblings.h"

#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "layout/DecodeImage.h"
#include "platform/Utf.h"
#include "records/Book.h"

namespace tovin {

namespace {

bool IsPictureName(std::u16string_view name) {
  const std::size_t dot = name.rfind(u'.');
  if (dot == std::u16string_view::npos) return false;
  std::u16string extension(name.substr(dot + 1));
  // Folds ASCII capitals only, so "A.JPG" matches.
  for (char16_t& c : extension)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return extension == u"jpg" || extension == u"png" || extension == u"jpeg";
}

std::vector<std::u16string> ListPictures(const std::u16string& folder) {
  std::vector<std::u16string> names;
  std::error_code error;
  // With the error code a folder that can't be read gives an empty list instead of an exception.
  std::filesystem::directory_iterator it(ToUtf8Bytes(folder.empty() ? u"/" : folder), error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    // An error set here does not end the walk, because increment sets the code anew.
    if (it->is_directory(error)) continue;
    std::u16string name = FromUtf8Bytes(it->path().filename().string());
    if (IsPictureName(name)) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

std::optional<std::u16string> SiblingPicture(std::u16string_view path, bool next) {
  const std::size_t cut = path.find_last_of(u"/\\");
  const std::u16string folder(cut == std::u16string_view::npos ? u"" : path.substr(0, cut));
  const std::u16string_view current =
      cut == std::u16string_view::npos ? path : path.substr(cut + 1);
  const std::vector<std::u16string> pictures = ListPictures(folder);
  if (pictures.empty()) return std::nullopt;
  // The size stands for "not listed".
  std::size_t found = pictures.size();
  for (std::size_t i = 0; i < pictures.size(); ++i)
    if (pictures[i] == current) {
      found = i;
      break;
    }
  std::size_t chosen;
  if (next) {
    // With three pictures, index 2 and the unlisted 3 both fail the test and give 0.
    chosen = found + 1 < pictures.size() ? found + 1 : 0;
  } else if (found == pictures.size()) {
    chosen = pictures.size() - 1;
  } else if (found == 0) {
    return std::nullopt;
  } else {
    chosen = found - 1;
  }
  // Reuses the path's own slash or backslash, so the answer keeps its style.
  const std::u16string separator =
      cut == std::u16string_view::npos ? u"" : std::u16string(1, path[cut]);
  return folder + separator + pictures[chosen];
}

std::unique_ptr<Book> OpenPictureSibling(std::u16string_view start, bool next,
                                         std::u16string& path) {
  // A folder whose pictures all fail to open (or that no longer holds the book) would otherwise
  // be walked round for ever.
  std::set<std::u16string, std::less<>> tried{std::u16string(start)};
  std::u16string current(start);
  while (auto sibling = SiblingPicture(current, next)) {
    // Meeting a path again means the walk has come round; path is then left unchanged.
    if (!tried.insert(*sibling).second) return nullptr;
    if (auto opened = Book::Open(*sibling, {}, &ScreenImageDecoder())) {
      path = *sibling;
      return opened;
    }
    current = *sibling;
  }
  return nullptr;
}

}  // namespace tovin
