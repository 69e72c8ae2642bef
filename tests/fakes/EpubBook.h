#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/BufferedFile.h"
#include "core/TextFile.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "fakes/ZipBuilder.h"
#include "records/BookState.h"

namespace tovin::testing {

// The members of an EPUB book of the given spine members (name, XHTML body, or head and body),
// with a container naming its package; extra goes into the manifest.
std::vector<ZipMember> Package(const std::vector<std::pair<std::string, std::string>>& chapters,
                               const std::string& extra = {});

// Opens EPUB books as the reader does, with their contents in state and their messages in errors.
class EpubReadingTest : public ::testing::Test {
 protected:
  std::unique_ptr<TextFile> Open(const std::filesystem::path& path, int blockSize = 16384,
                                 int workers = 0);
  std::unique_ptr<TextFile> OpenBytes(const std::string& bytes);
  static std::vector<std::u16string> Texts(TextFile& book, int body);

  ScopedSettings settings;
  BookState state = BookState::Load(u"book.epub");
  std::unique_ptr<BufferedFile> file;
  RecordingErrorSink errors;
  int made = 0;
};

}  // namespace tovin::testing
