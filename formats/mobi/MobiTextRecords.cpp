#include "formats/mobi/MobiTextRecords.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string_view>

#include "core/OrderedPool.h"
#include "formats/palm/PalmDocCompression.h"

namespace tovin {

namespace {

// Runs of records decoded at once: enough to keep a few processors busy on a large book.
constexpr std::size_t kRuns = 8;

std::uint32_t BigEndian32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

unsigned char* Copy(const std::uint8_t* bytes, std::size_t n) {
  // libmobi frees what it is handed.
  auto* copy = static_cast<unsigned char*>(std::malloc(n ? n : 1));
  if (!copy) throw std::bad_alloc();
  if (n) std::memcpy(copy, bytes, n);
  return copy;
}

// libmobi's type of flow number of the text: what the markup's link to it says it holds.
MOBIFiletype FlowType(std::string_view markup, std::size_t number) {
  char link[48];  // room for the widest number
  std::snprintf(link, sizeof link, "\"kindle:flow:%04zu?mime=", number);
  const void* found = memmem(markup.data(), markup.size(), link, std::strlen(link));
  if (!found) return T_UNKNOWN;
  const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(found) - markup.data());
  std::string_view value = markup.substr(at, 150);
  value = value.substr(0, value.find_first_of(" \t\n\v\f\r>"));
  if (value.find("text/css") != std::string_view::npos) return T_CSS;
  if (value.find("image/svg+xml") != std::string_view::npos) return T_SVG;
  return T_UNKNOWN;
}

}  // namespace

PalmDocText::~PalmDocText() {
  if (!data_) return;
  for (const Record& record : records_) {
    record.record->data = record.data;
    record.record->size = record.size;
  }
  data_->rh->compression_type = MOBI_COMPRESSION_PALMDOC;
  if (data_->mh->extra_flags) *data_->mh->extra_flags = extraFlags_;
}

bool PalmDocText::Lend(MOBIData& data) {
  if (data_ || !data.rh || !data.mh || data.rh->compression_type != MOBI_COMPRESSION_PALMDOC ||
      mobi_get_fileversion(&data) <= 3)
    return false;
  const std::uint16_t flags = data.mh->extra_flags ? *data.mh->extra_flags : 0;
  // One byte more than a record may hold tells a record that overflows from one that fills.
  const std::size_t room = mobi_get_textrecord_maxsize(&data) + std::size_t{1};
  struct Text {
    MOBIPdbRecord* record;
    std::size_t size = 0;
    bool whole = false;
    bool decoded = false;
  };
  std::vector<Text> texts;
  MOBIPdbRecord* record = mobi_get_record_by_seqnumber(&data, 1 + mobi_get_kf8offset(&data));
  for (std::size_t k = 0; k < data.rh->text_record_count && record; ++k, record = record->next)
    texts.push_back({record});
  // One block for all the rooms, its pages first met on the workers that fill them: a worker's own
  // heap grows a page at a time, each step a call that waits on every other thread's.
  auto text = std::make_unique_for_overwrite<unsigned char[]>(texts.size() * room);
  // Records decode on their own: a few runs of them at once on workers.
  auto decode = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      Text& each = texts[k];
      const std::size_t extra = flags ? mobi_get_record_extrasize(each.record, flags) : 0;
      if (extra == MOBI_NOTSET || extra > each.record->size) return;
      each.size = DecompressPalmDoc({each.record->data, each.record->size - extra},
                                    {text.get() + k * room, room}, each.whole);
      each.decoded = true;
    }
  };
  const int runs = static_cast<int>(std::min<std::size_t>(kRuns, texts.size()));
  const std::size_t perRun = runs > 0 ? (texts.size() + runs - 1) / runs : 0;
  auto run = [&](int k, int) {
    decode(perRun * static_cast<std::size_t>(k),
           std::min(texts.size(), perRun * static_cast<std::size_t>(k + 1)));
  };
  {
    OrderedPool pool(runs, std::min(runs, OrderedPool::DefaultWorkers()), runs, run);
    for (int k = 0; k < runs; ++k)
      if (!pool.Wait(k)) run(k, 0);
  }
  // A record too short for its trailing entries, or one that does not decode whole within its room,
  // leaves the book to libmobi.
  for (const Text& each : texts)
    if (!each.decoded || !each.whole || each.size == room) return false;
  records_.reserve(texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) {
    MOBIPdbRecord& lent = *texts[k].record;
    records_.push_back({&lent, lent.data, lent.size});
    lent.data = text.get() + k * room;
    lent.size = texts[k].size;
  }
  text_ = std::move(text);
  data_ = &data;
  extraFlags_ = flags;
  data.rh->compression_type = MOBI_COMPRESSION_NONE;
  if (data.mh->extra_flags) *data.mh->extra_flags = 0;
  return true;
}

bool Kf8Flows::Take(MOBIData& data) {
  sections_.clear();
  if (!mobi_exists_fdst(&data) || !mobi_exists_skel_indx(&data) || !mobi_exists_frag_indx(&data))
    return false;
  const std::size_t number = mobi_get_fdst_record_number(&data);
  const MOBIPdbRecord* table =
      number == MOBI_NOTSET ? nullptr : mobi_get_record_by_seqnumber(&data, number);
  if (!table || table->size < 12 || std::memcmp(table->data, "FDST", 4) != 0) return false;
  const std::uint32_t at = BigEndian32(table->data + 4);
  const std::uint32_t count = BigEndian32(table->data + 8);
  if (count <= 1 || count != *data.mh->fdst_section_count || at > table->size ||
      (table->size - at) / 8 < count)
    return false;
  for (std::uint32_t k = 0; k < count; ++k) {
    const unsigned char* entry = table->data + at + 8 * k;
    sections_.emplace_back(BigEndian32(entry), BigEndian32(entry + 4));
  }
  *data.mh->fdst_section_count = 1;
  return true;
}

void Kf8Flows::Attach(MOBIRawml& rawml) const {
  MOBIPart* text = rawml.flow;
  if (!text || !text->data || sections_.empty()) return;
  auto within = [&](std::pair<std::uint32_t, std::uint32_t> section) {
    return section.first <= section.second && section.second <= text->size;
  };
  if (!within(sections_[0])) return;
  const std::string_view markup(reinterpret_cast<const char*>(text->data) + sections_[0].first,
                                sections_[0].second - sections_[0].first);
  MOBIPart* last = text;
  // The flows share the text out: a table whose sections overlap copies no more than it.
  std::size_t copied = 0;
  for (std::size_t k = 1; k < sections_.size(); ++k) {
    if (!within(sections_[k])) continue;
    copied += sections_[k].second - sections_[k].first;
    if (copied > text->size) break;
    auto* flow = static_cast<MOBIPart*>(std::calloc(1, sizeof(MOBIPart)));
    if (!flow) throw std::bad_alloc();
    flow->uid = k;
    flow->type = FlowType(markup, k);
    flow->size = sections_[k].second - sections_[k].first;
    try {
      flow->data = Copy(text->data + sections_[k].first, flow->size);
    } catch (const std::bad_alloc&) {
      std::free(flow);
      throw;
    }
    last->next = flow;
    last = flow;
  }
}

}  // namespace tovin
