/*
 * Finishes a KF8 book in the memory libmobi holds it in: reads its table of contents from the NCX
 * index and rewrites the links inside its parts. Targets turns a place, flow or resource number
 * into a file name, for the contents and for the link search alike. The order matters: contents
 * and edits are worked out from the untouched bytes, and the parts change only in a last pass. The
 * id lists Targets keeps describe those untouched bytes, so it must not be asked for a place
 * afterwards.
 */
#include "formats/mobi/Kf8Assembly.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#include "core/CodePages.h"
#include "core/OrderedPool.h"
#include "core/TextHelpers.h"
#include "formats/epub/EpubArchive.h"
#include "formats/mobi/Kf8Links.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

// Tags of the skeleton, fragment and NCX index entries.
constexpr std::size_t kSkeletonPosition = 6;
constexpr std::size_t kFragmentFile = 3;
constexpr std::size_t kNcxText = 3;
constexpr std::size_t kNcxLevel = 4;
constexpr std::size_t kNcxPosition = 6;
constexpr std::size_t kNcxParent = 21;
constexpr std::size_t kNcxFirstChild = 22;
constexpr std::size_t kNcxLastChild = 23;

// Deeper contents, or more entries than this many a book's index holds, are a hostile index's.
constexpr std::size_t kMaxDepth = 64;
constexpr std::size_t kMaxEntriesPerIndexEntry = 4;

// Stands for an absent tag: TagValue leaves its output alone when it fails, so a field set to this
// beforehand still holds it.
constexpr std::uint32_t kNone = 0xFFFFFFFF;

// The first tag with the wanted id decides, even when it has too few values; a later one of the
// same id is not tried.
bool TagValue(const MOBIIndexEntry& entry, std::size_t tag, std::size_t index,
              std::uint32_t& value) {
  for (std::size_t k = 0; k < entry.tags_count; ++k) {
    if (entry.tags[k].tagid != tag) continue;
    if (index >= entry.tags[k].tagvalues_count || !entry.tags[k].tagvalues) return false;
    value = entry.tags[k].tagvalues[index];
    return true;
  }
  return false;
}

std::span<const std::uint8_t> Bytes(const MOBIPart& part) {
  return {part.data, part.data ? part.size : 0};
}

std::string Named(const char* stem, std::size_t uid, MOBIFiletype type) {
  char name[64];
  // The number is padded to five digits, so part 7 is named "part00007" plus the extension libmobi
  // gives for its type.
  std::snprintf(name, sizeof name, "%s%05zu.%s", stem, uid,
                mobi_get_filemeta_by_type(type).extension);
  return name;
}

// The index's compiled string at offset: a length in the forward variable-length form, then
// the bytes; empty where it would reach past the record.
std::u16string CncxText(const MOBIIndx& index, std::uint32_t offset) {
  const MOBIPdbRecord* record = index.cncx_record;
  if (!record || !record->data) return {};
  std::size_t at = offset;
  std::size_t length = 0;
  for (int k = 0; k < 4; ++k) {
    if (at >= record->size) return {};
    std::uint8_t byte = record->data[at++];
    // Seven bits a byte, highest first, the set top bit marking the last: 01 85 gives 1 * 128 + 5
    // = 133. Four bytes at most are read.
    length = length << 7 | (byte & 0x7F);
    if (byte & 0x80) break;
  }
  // Here at is never past the record's size, so the subtraction cannot wrap, as adding length to
  // at might.
  if (length > record->size - at) return {};
  const auto* text = reinterpret_cast<const char*>(record->data + at);
  if (index.encoding != MOBI_CP1252) return FromUtf8(std::string_view(text, length));
  std::u16string wide(length, u'\0');
  wide.resize(ConvertToWide(FindCodePage(1252), text, length, wide.data(), wide.size()));
  return wide;
}

// Answers with an empty string when a target does not exist. Workers share one object; the id
// cache is the only thing it changes, and that is guarded by the mutex.
class Targets final : public Kf8LinkTargets {
 public:
  explicit Targets(const MOBIRawml& rawml) : rawml_(rawml) {}

  std::string Position(std::uint32_t fragment, std::uint32_t offset) override {
    const MOBIIndx* fragments = rawml_.frag;
    const MOBIIndx* skeletons = rawml_.skel;
    if (!fragments || !skeletons || fragment >= fragments->entries_count) return {};
    const MOBIIndexEntry& entry = fragments->entries[fragment];
    std::uint32_t file = 0;
    std::uint32_t start = 0;
    if (!entry.label || !TagValue(entry, kFragmentFile, 0, file) ||
        file >= skeletons->entries_count ||
        !TagValue(skeletons->entries[file], kSkeletonPosition, 0, start))
      return {};
    // The label is the fragment's place in the whole text, the skeleton's value where its file
    // begins there. Label 500, start 300 and offset 20 give byte 220 of the part.
    std::size_t at = std::strtoul(entry.label, nullptr, 10) - start + offset;
    const MOBIPart* part = mobi_get_part_by_uid(&rawml_, file);
    if (!part || at > part->size) return {};
    std::string name = Named("part", file, T_HTML);
    if (offset == 0) return name;
    return name + "#" + IdsOf(file, *part).After(at);
  }

  std::string Flow(std::string_view digits) override {
    std::string fid(digits);
    const MOBIPart* flow = mobi_get_flow_by_fid(&rawml_, fid.c_str());
    return flow ? Named("flow", flow->uid, flow->type) : std::string();
  }

  std::string Embed(std::uint32_t number) override {
    // Links count resources from one, libmobi's uids from zero: number 1 is resource00000.
    const MOBIPart* resource = mobi_get_resource_by_uid(&rawml_, number - 1);
    return resource ? Named("resource", number - 1, resource->type) : std::string();
  }

 private:
  // Parts are read for links on several threads at once: each part's ids are made once, by the
  // first that needs them.
  const Kf8Ids& IdsOf(std::uint32_t file, const MOBIPart& part) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (auto ids = ids_.find(file); ids != ids_.end()) return *ids->second;
    }
    // Made outside the lock, so that a long part does not hold up threads asking for others. Two
    // threads may both make the same list; emplace keeps the first and the other is dropped.
    auto made = std::make_unique<Kf8Ids>(Bytes(part));
    std::lock_guard<std::mutex> lock(mutex_);
    // The list lives behind its own pointer, so the reference stays good when the map grows.
    return *ids_.emplace(file, std::move(made)).first->second;
  }

  const MOBIRawml& rawml_;
  std::mutex mutex_;
  std::unordered_map<std::uint32_t, std::unique_ptr<Kf8Ids>> ids_;
};

// One NCX entry, kept at its index even when not usable, because child ranges name entries by
// index.
struct NcxEntry {
  bool usable = false;
  std::uint32_t level = 0;
  std::uint32_t firstChild = kNone;
  std::uint32_t lastChild = kNone;
  std::u16string label;
  std::string target;
};

// Entries of that level from first up to (not with) end, each followed by its children (the
// entries from its first to its last child), as libmobi's NCX document nests them.
void AppendLevel(const std::vector<NcxEntry>& entries, std::uint32_t level, std::size_t first,
                 std::size_t end, std::vector<EpubTocEntry>& contents) {
  if (level >= kMaxDepth) return;
  for (std::size_t k = first; k < end && k < entries.size(); ++k) {
    const NcxEntry& entry = entries[k];
    // A child range may also span deeper entries; those are reached through their own parent.
    if (entry.level != level) continue;
    // Overlapping child ranges can list an entry repeatedly; 100 index entries yield at most 400
    // lines of contents.
    if (contents.size() >= entries.size() * kMaxEntriesPerIndexEntry) return;
    if (entry.usable) contents.push_back({static_cast<int>(level) + 1, entry.label, entry.target});
    // Both ends are included: children 3 to 5 are walked as 3 up to 6. The sum is made in size_t
    // so that it cannot wrap.
    if (entry.firstChild != kNone && entry.lastChild != kNone)
      AppendLevel(entries, level + 1, entry.firstChild, std::size_t{entry.lastChild} + 1, contents);
  }
}

void ReadContents(const MOBIRawml& rawml, Targets& targets, std::vector<EpubTocEntry>& contents) {
  const MOBIIndx* ncx = rawml.ncx;
  if (!ncx || !ncx->cncx_record || !ncx->entries) return;
  std::vector<NcxEntry> entries(ncx->entries_count);
  for (std::size_t k = 0; k < ncx->entries_count; ++k) {
    const MOBIIndexEntry& from = ncx->entries[k];
    NcxEntry& entry = entries[k];
    std::uint32_t text = 0;
    std::uint32_t fragment = 0;
    std::uint32_t offset = 0;
    // The position tag carries two values, the fragment and the offset within it. An entry without
    // these or its text or level is left out, and its children are not followed from it.
    if (!TagValue(from, kNcxText, 0, text) || !TagValue(from, kNcxPosition, 0, fragment) ||
        !TagValue(from, kNcxPosition, 1, offset) || !TagValue(from, kNcxLevel, 0, entry.level))
      continue;
    std::uint32_t parent = kNone;
    // The parent is only checked for range; the nesting comes from the child ranges alone.
    TagValue(from, kNcxParent, 0, parent);
    TagValue(from, kNcxFirstChild, 0, entry.firstChild);
    TagValue(from, kNcxLastChild, 0, entry.lastChild);
    auto outside = [&](std::uint32_t index) {
      return index != kNone && index > ncx->entries_count;
    };
    if (outside(parent) || outside(entry.firstChild) || outside(entry.lastChild)) {
      entry.firstChild = entry.lastChild = kNone;
      continue;
    }
    std::string src = targets.Position(fragment, offset);
    // The child range is already set, so an entry that leads nowhere is left out while its
    // children are still listed.
    if (src.empty()) continue;
    std::string id;
    entry.target = ResolveHref("", src, &id);
    if (entry.target.empty()) continue;
    if (!id.empty()) entry.target += "#" + id;
    entry.label = CollapseSpaces(CncxText(*ncx, text));
    entry.usable = true;
  }
  AppendLevel(entries, 0, 0, entries.size(), contents);
}

// The part with its edits made: over its own bytes where they fit, else in memory libmobi frees
// with the part.
void Apply(MOBIPart& part, const std::vector<Kf8Edit>& edits) {
  // Fitting is judged edit by edit, not by the total: shrinking by 10 and then growing by 6 fits,
  // the reverse does not, since writing would overtake the bytes still to be read.
  if (Kf8EditsFitInPlace(edits)) {
    part.size = ApplyKf8Edits(Bytes(part), edits, part.data);
    return;
  }
  const std::size_t size = Kf8EditedSize(part.size, edits);
  // One byte is asked for when nothing remains, because malloc(0) may answer null, which would
  // pass for want of memory.
  auto* data = static_cast<unsigned char*>(std::malloc(size ? size : 1));
  if (!data) throw std::bad_alloc();
  part.size = ApplyKf8Edits(Bytes(part), edits, data);
  // The old bytes are the source of the copy, so they go only once it is complete.
  std::free(part.data);
  part.data = data;
}

}  // namespace

void AssembleKf8(MOBIRawml& rawml, std::vector<EpubTocEntry>& contents) {
  contents.clear();
  Targets targets(rawml);
  ReadContents(rawml, targets, contents);
  struct Edited {
    MOBIPart* part;
    Kf8PartKind kind;
    std::vector<Kf8Edit> edits;
    bool outOfMemory = false;
  };
  std::vector<Edited> parts;
  for (MOBIPart* part = rawml.markup; part; part = part->next)
    parts.push_back({part, part->type == T_HTML ? Kf8PartKind::Markup : Kf8PartKind::Xml});
  // Starts at the second flow part; the first is neither searched nor changed.
  for (MOBIPart* part = rawml.flow ? rawml.flow->next : nullptr; part; part = part->next)
    parts.push_back({part, part->type == T_CSS    ? Kf8PartKind::Style
                           : part->type == T_HTML ? Kf8PartKind::Markup
                                                  : Kf8PartKind::Xml});
  // Parts are read on workers: every link is named from the parts as they were, so each part
  // changes only after all were read.
  auto each = [&parts](const std::function<void(Edited&)>& task) {
    const int count = static_cast<int>(parts.size());
    auto run = [&](int k, int) {
      // A failure is noted on the part itself and thrown again on the calling thread. Each task
      // touches only its own element, so the flags need no lock.
      try {
        task(parts[static_cast<std::size_t>(k)]);
      } catch (const std::bad_alloc&) {
        parts[static_cast<std::size_t>(k)].outOfMemory = true;
      }
    };
    {
      OrderedPool pool(count, std::min(count, OrderedPool::DefaultWorkers()), count, run);
      for (int k = 0; k < count; ++k)
        if (!pool.Wait(k)) run(k, 0);
    }
    for (const Edited& part : parts)
      if (part.outOfMemory) throw std::bad_alloc();
  };
  each([&targets](Edited& part) {
    if (part.part->data) part.edits = FindKf8Edits(Bytes(*part.part), part.kind, targets);
  });
  // Parts without edits keep their bytes untouched. The tasks need no order among themselves, as
  // each one reads and writes a single part.
  each([](Edited& part) {
    if (!part.edits.empty()) Apply(*part.part, part.edits);
  });
}

}  // namespace tovin
