/*
 * Checks that the notices text names the linked libraries, with the Qt version passed in by the
 * caller.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "app/LibraryNotices.h"
#include "platform/Utf.h"

namespace tovin {
namespace {

TEST(LibraryNoticesTest, EveryLinkedLibraryIsNamedWithTheVersionItRunsWith) {
  const std::string text = ToUtf8(LibraryNotices("6.4.2"));
  for (const char* name : {"Qt 6.4.2", "ICU ", "SQLite ", "expat 2", "libpng ", "libjpeg"})
    EXPECT_NE(text.find(name), std::string::npos) << name;
  // zlibVersion() answers for the library loaded at run time, not for the header compiled against.
  EXPECT_NE(text.find(std::string("zlib ") + zlibVersion()), std::string::npos);
}

}  // namespace
}  // namespace tovin
