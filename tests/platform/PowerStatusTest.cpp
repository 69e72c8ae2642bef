/*
 * Builds small imitation power-supply folders on disk and checks the battery status read from
 * them. Each supply is a subfolder whose files, such as type, online and capacity, hold one line
 * of text. The result is a charge level, or one of two constants for mains power and for no usable
 * reading.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fakes/TempDir.h"
#include "platform/PowerStatus.h"

namespace tovin {
namespace {

using Supply = std::map<std::string, std::string>;  // file name -> contents

struct PowerCase {
  const char* name;
  // A vector, not a map, keeps supplies in the order listed, so a case can create BAT1 before BAT0
  // and still expect BAT0's 90.
  std::vector<std::pair<std::string, Supply>> supplies;
  int expected;
};

TEST(PowerStatusTest, ReadsMainsBatteryOrNothing) {
  const PowerCase cases[] = {
      {"no supplies", {}, kBatteryUnknown},
      {"battery", {{"BAT0", {{"type", "Battery\n"}, {"capacity", "57\n"}}}}, 57},
      {"mains online wins",
       {{"AC", {{"type", "Mains\n"}, {"online", "1\n"}}},
        {"BAT0", {{"type", "Battery\n"}, {"capacity", "80\n"}}}},
       kBatteryOnMains},
      {"mains offline",
       {{"AC", {{"type", "Mains\n"}, {"online", "0\n"}}},
        {"BAT0", {{"type", "Battery\n"}, {"capacity", "12\n"}}}},
       12},
      {"first battery in name order",
       {{"BAT1", {{"type", "Battery\n"}, {"capacity", "30\n"}}},
        {"BAT0", {{"type", "Battery\n"}, {"capacity", "90\n"}}}},
       90},
      {"capacity out of range",
       {{"BAT0", {{"type", "Battery\n"}, {"capacity", "255\n"}}}},
       kBatteryUnknown},
      {"capacity missing", {{"BAT0", {{"type", "Battery\n"}}}}, kBatteryUnknown},
      {"capacity garbage",
       {{"BAT0", {{"type", "Battery\n"}, {"capacity", "-4\n"}}}},
       kBatteryUnknown},
      {"usb supply ignored", {{"usb", {{"type", "USB\n"}, {"online", "1\n"}}}}, kBatteryUnknown},
  };
  for (const PowerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps supplies of earlier cases from being read.
    testing::TempDir dir;
    for (const auto& [supplyName, files] : c.supplies) {
      std::filesystem::create_directory(dir.File(supplyName));
      for (const auto& [file, contents] : files)
        std::ofstream(dir.File(supplyName) / file) << contents;
    }
    EXPECT_EQ(ReadBatteryStatus(dir.Path()), c.expected);
  }
}

TEST(PowerStatusTest, MissingFolderIsUnknown) {
  EXPECT_EQ(ReadBatteryStatus("/nonexistent/power_supply"), kBatteryUnknown);
}

}  // namespace
}  // namespace tovin
