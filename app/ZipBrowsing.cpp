/*
 * Lets the file browser walk a ZIP archive. OpenBrowsedArchive opens and scans the file and hands
 * it to a BrowsedZip, which passes the browser's calls on, so a BrowsedZip always holds an archive
 * whose scan succeeded.
 */
#include "app/ZipBrowsing.h"

#include "formats/archive/ZipArchive.h"

namespace tovin {

namespace {

class BrowsedZip final : public BrowsedArchive {
 public:
  explicit BrowsedZip(std::unique_ptr<ZipArchive> zip) : zip_(std::move(zip)) {}

  std::optional<std::u16string> SingleMemberName() override {
    std::u16string name;
    if (!zip_->SingleMemberName(name)) return std::nullopt;
    return name;
  }
  std::vector<Entry> List() override {
    std::vector<Entry> entries;
    Entry entry;
    zip_->BeginList();
    while (zip_->NextEntry(entry.name, entry.folder, entry.size)) entries.push_back(entry);
    // Entries the archive skipped follow the others as files of size 0 with the reason, so the
    // person sees that they exist.
    for (const ZipArchive::SkippedEntry& skipped : zip_->SkippedEntries())
      entries.push_back({skipped.name, false, 0, skipped.reason});
    return entries;
  }
  bool ChangeFolder(std::u16string_view name) override {
    // A listed name is one folder of the current one, never a path from the top.
    if (name != u".." && name.find(u'/') != std::u16string_view::npos) return false;
    return zip_->ChangeFolder(name);
  }

 private:
  std::unique_ptr<ZipArchive> zip_;
};

}  // namespace

std::unique_ptr<BrowsedArchive> OpenBrowsedArchive(const std::u16string& path,
                                                   ArchiveFailure& why) {
  std::unique_ptr<ZipArchive> zip = OpenZipFile(path);
  // The reason is written only on failure; after a success why keeps its earlier value.
  if (!zip) {
    why = ArchiveFailure::CantOpen;
    return nullptr;
  }
  if (!zip->ScanArchive()) {
    why = ArchiveFailure::Invalid;
    return nullptr;
  }
  return std::make_unique<BrowsedZip>(std::move(zip));
}

}  // namespace tovin
