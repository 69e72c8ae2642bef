/*
 * Opens a path in layers, file source, buffered file, DicFile and text, each handed over to the
 * next. A failure at either check gives null and sets error; success leaves error untouched.
 */
#include "dict/OpenDictionary.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "core/BufferedFile.h"
#include "core/FileSource.h"
#include "platform/Format.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

// Why a path did not open as a file: the system's message, or that it is a folder.
std::u16string OpenFailure(std::u16string_view path, int error) {
  struct stat info {};
  // What stat finds overrides the error from opening: a folder reports EISDIR, other special files
  // except character devices EINVAL.
  if (::stat(ToUtf8(path).c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISCHR(info.st_mode))
    error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  return FromUtf8(std::strerror(error != 0 ? error : EINVAL));
}

}  // namespace

std::unique_ptr<DictionaryText> OpenDictionary(std::u16string_view path, std::u16string& error) {
  auto source = std::make_unique<FileSource>(std::u16string(path));
  // Cleared so that a failure that sets no errno is reported as EINVAL, not as some earlier error.
  errno = 0;
  if (!source->OpenFile()) {
    error = std::u16string(path) + u": " + OpenFailure(path, errno);
    return nullptr;
  }
  auto dic = std::make_unique<DicFile>(std::make_unique<BufferedFile>(std::move(source)));
  if (!dic->IsValid()) {
    error = FormatText(u"%s: Invalid dictionary file", {FormatArg(path)});
    return nullptr;
  }
  return std::make_unique<DictionaryText>(std::move(dic));
}

}  // namespace tovin
