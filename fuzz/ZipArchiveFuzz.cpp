#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/archive/ZipArchive.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ErrorReport.h"

namespace {

// Lists every folder below the current one and reads every member of it, seeking back and forth.
void Walk(tovin::ZipArchive& archive, int depth, std::uint32_t seekSeed) {
  std::vector<std::u16string> folders, members;
  archive.BeginList();
  std::u16string name;
  bool isFolder = false;
  std::uint64_t size = 0;
  while (archive.NextEntry(name, isFolder, size)) (isFolder ? folders : members).push_back(name);
  std::vector<std::uint8_t> block(static_cast<std::size_t>(archive.BlockSizeOf()));
  for (const std::u16string& member : members) {
    if (!archive.SelectMember(member)) continue;
    archive.Describe();
    std::uint32_t total = 0;
    // Bounded: a member may claim 2 GB; a few megabytes show how it behaves.
    while (total < (4u << 20)) {
      int n = archive.ReadBlock(block.data());
      if (n <= 0) break;
      total += static_cast<std::uint32_t>(n);
    }
    archive.Seek(seekSeed % (total + 1));
    archive.ReadBlock(block.data());
    archive.Seek(0);
    archive.ReadBlock(block.data());
  }
  if (depth > 8) return;
  for (const std::u16string& folder : folders) {
    if (!archive.ChangeFolder(folder)) continue;
    Walk(archive, depth + 1, seekSeed * 31 + 7);
    archive.ChangeFolder(u"..");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto dir = std::filesystem::temp_directory_path() / "tovin-fuzz-zip";
  std::filesystem::create_directories(dir);
  setenv("TOVIN_CONFIG_DIR", (dir / "config").c_str(), 1);
  tovin::SetErrorSink([](const std::u16string&) {});
  return 0;
}

// The first byte picks the block size; the rest is the archive, read in memory.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  tovin::ZipArchive archive(
      std::make_unique<tovin::fuzz::MemorySource>(data + 1, size - 1, 64 << (data[0] % 12)));
  if (!archive.ScanArchive()) return 0;
  std::u16string single;
  archive.SingleMemberName(single);
  Walk(archive, 0, data[0]);
  return 0;
}
