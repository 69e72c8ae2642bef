/*
 * Checks stepping from one picture to the next or previous one in the same folder. The order is
 * the one in which the file system lists the folder, so the fixture reads that order back and the
 * tests compare against it instead of against sorted names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fakes/TempDir.h"
#include "platform/Utf.h"
#include "view/PictureSiblings.h"

namespace tovin {
namespace {

class PictureSiblingsTest : public ::testing::Test {
 protected:
  PictureSiblingsTest() {
    // Three names count as pictures, whatever the case of the extension. The others must be
    // skipped: a wrong extension, a bare "png" without a dot, and below them a directory with a
    // picture's name.
    for (const char* name : {"a.png", "b.JPG", "c.jpeg", "notes.txt", "png", "e.gif"})
      std::ofstream(dir.File(name)) << "x";
    std::filesystem::create_directory(dir.File("folder.png"));
    // The pictures in the order the file system lists them.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      const std::string name = entry.path().filename().string();
      if (name == "a.png" || name == "b.JPG" || name == "c.jpeg") listed.push_back(name);
    }
  }
  std::u16string Path(const std::string& name) const { return FromUtf8(dir.File(name).string()); }

  testing::TempDir dir;
  std::vector<std::string> listed;
};

TEST_F(PictureSiblingsTest, NextWrapsAroundPreviousStopsAtTheFirst) {
  // The lines below index up to 2, so the test has to stop here if a picture is absent.
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(SiblingPicture(Path(listed[0]), true), Path(listed[1]));
  EXPECT_EQ(SiblingPicture(Path(listed[1]), true), Path(listed[2]));
  EXPECT_EQ(SiblingPicture(Path(listed[2]), true), Path(listed[0]));
  EXPECT_EQ(SiblingPicture(Path(listed[2]), false), Path(listed[1]));
  EXPECT_EQ(SiblingPicture(Path(listed[1]), false), Path(listed[0]));
  EXPECT_FALSE(SiblingPicture(Path(listed[0]), false));
}

TEST_F(PictureSiblingsTest, AFileNotListedGoesToTheEnds) {
  // With no place in the list to step from, forward starts at the first picture and backward at
  // the last.
  EXPECT_EQ(SiblingPicture(Path("gone.png"), true), Path(listed.front()));
  EXPECT_EQ(SiblingPicture(Path("gone.png"), false), Path(listed.back()));
}

TEST(PictureSiblingsEmptyTest, FolderWithoutPicturesHasNoSibling) {
  testing::TempDir dir;
  std::ofstream(dir.File("a.txt")) << "x";
  EXPECT_FALSE(SiblingPicture(FromUtf8(dir.File("a.txt").string()), true));
  EXPECT_FALSE(SiblingPicture(u"/nonexistent/folder/a.png", true));
}

}  // namespace
}  // namespace tovin
