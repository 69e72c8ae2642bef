#include "formats/mobi/MobiBook.h"

#include <mobi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "core/BufferedFile.h"
#include "formats/mobi/Kf8Assembly.h"
#include "formats/mobi/MobiTextRecords.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

constexpr int kPdbHeader = 78;
constexpr int kRecordEntry = 8;
// More authors than a book has are a damaged header's.
constexpr std::size_t kMaxAuthors = 64;

std::uint32_t BigEndian(const std::uint8_t* bytes, int n) {
  std::uint32_t value = 0;
  for (int k = 0; k < n; ++k) value = value << 8 | bytes[k];
  return value;
}

// Whether the database's record list lies in the file in order, so that libmobi allocates no
// record larger than the file.
bool RecordsLieInFile(BufferedFile& file) {
  std::uint8_t header[kPdbHeader];
  file.Seek(0);
  if (file.Read(header, kPdbHeader) != kPdbHeader) return false;
  std::uint32_t count = BigEndian(header + 76, 2);
  std::uint32_t size = file.Size();
  std::uint32_t previous = kPdbHeader + count * kRecordEntry;
  if (count == 0 || previous > size) return false;
  for (std::uint32_t k = 0; k < count; ++k) {
    std::uint8_t entry[kRecordEntry];
    if (file.Read(entry, kRecordEntry) != kRecordEntry) return false;
    std::uint32_t offset = BigEndian(entry, 4);
    if (offset < previous || offset > size) return false;
    previous = offset;
  }
  return true;
}

// libmobi reads a FILE: this one reads the book's own source, whatever it is (a file, a member
// of an archive), without a copy of its bytes.
struct FileCookie {
  BufferedFile* file;
  std::uint64_t position;
  std::uint64_t size;
};

ssize_t CookieRead(void* cookie, char* buffer, std::size_t n) {
  auto& at = *static_cast<FileCookie*>(cookie);
  if (at.position >= at.size) return 0;
  std::uint64_t wanted = std::min<std::uint64_t>({n, at.size - at.position, 1u << 30});
  at.file->Seek(static_cast<std::uint32_t>(at.position));
  int got = std::max(at.file->Read(buffer, static_cast<int>(wanted)), 0);
  at.position += static_cast<std::uint64_t>(got);
  return got;
}

int CookieSeek(void* cookie, off64_t* offset, int whence) {
  auto& at = *static_cast<FileCookie*>(cookie);
  std::int64_t base = whence == SEEK_SET   ? 0
                      : whence == SEEK_CUR ? static_cast<std::int64_t>(at.position)
                                           : static_cast<std::int64_t>(at.size);
  std::int64_t target = base + *offset;
  if (target < 0) return -1;
  at.position = static_cast<std::uint64_t>(target);
  *offset = target;
  return 0;
}

int CookieClose(void*) { return 0; }

std::u16string Taken(char* text) {
  if (!text) return {};
  std::u16string wide = FromUtf8(text);
  std::free(text);
  return wide;
}

std::string PartName(const char* stem, const MOBIPart& part) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%05zu.%s", stem, part.uid,
                mobi_get_filemeta_by_type(part.type).extension);
  return name;
}

std::span<const std::uint8_t> Bytes(const MOBIPart& part) {
  return {part.data, part.data ? part.size : 0};
}

// Whether the HUFF and CDIC records a book compressed that way names are records of the book:
// libmobi sizes its tables by their count before it looks at them.
bool HuffRecordsLieInBook(const MOBIData& data) {
  if (data.rh->compression_type != MOBI_COMPRESSION_HUFFCDIC) return true;
  if (!data.mh || !data.mh->huff_rec_index || !data.mh->huff_rec_count) return false;
  std::uint64_t first = *data.mh->huff_rec_index;
  std::uint64_t count = *data.mh->huff_rec_count;
  return count > 0 && first + count <= data.ph->rec_count;
}

// Whether each index libmobi reads (contents, KF8 skeleton, fragments, guide) holds room in its
// records for the entries its first record counts: libmobi sizes its table by that count before
// it reads an entry, and every entry has an offset of two bytes in a record of the index.
bool IndexesFitTheirRecords(const MOBIData& data) {
  if (!data.mh) return true;
  for (const std::uint32_t* index : {data.mh->ncx_index, data.mh->skeleton_index,
                                     data.mh->fragment_index, data.mh->guide_index}) {
    if (!index || *index == MOBI_NOTSET) continue;
    const MOBIPdbRecord* meta =
        mobi_get_record_by_seqnumber(&data, *index + mobi_get_kf8offset(&data));
    if (!meta || meta->size < 40 || std::memcmp(meta->data, "INDX", 4) != 0) continue;
    std::uint32_t records = BigEndian(meta->data + 24, 4);
    std::uint64_t total = BigEndian(meta->data + 36, 4);
    std::uint64_t room = 0;
    const MOBIPdbRecord* record = meta->next;
    for (std::uint32_t k = 0; k < records && record; ++k, record = record->next)
      room += record->size;
    if (total * 2 > room) return false;
  }
  return true;
}

}  // namespace

struct MobiBook::Loaded {
  MOBIData* data = nullptr;
  MOBIRawml* rawml = nullptr;

  ~Loaded() {
    if (rawml) mobi_free_rawml(rawml);
    if (data) mobi_free(data);
  }
};

MobiBook::MobiBook() = default;

MobiBook::~MobiBook() = default;

void MobiBook::Release() {
  documents_.clear();
  files_.clear();
  cover_.clear();
  ncxName_.clear();
  contents_.clear();
  loaded_.reset();
}

bool MobiBook::IsMobi(BufferedFile& file) {
  std::uint8_t header[kPdbHeader];
  file.Seek(0);
  return file.Read(header, kPdbHeader) == kPdbHeader &&
         std::memcmp(header + 60, "BOOKMOBI", 8) == 0;
}

MobiBook::Problem MobiBook::LoadRecords(BufferedFile& file) {
  Release();
  if (!RecordsLieInFile(file)) return Problem::Damaged;
  // What is made goes with loaded when the book fails.
  auto loaded = std::make_unique<Loaded>();
  MOBIData* data = loaded->data = mobi_init();
  if (!data) throw std::bad_alloc();
  FileCookie cookie{&file, 0, file.Size()};
  FILE* stream = fopencookie(&cookie, "rb", {CookieRead, nullptr, CookieSeek, CookieClose});
  if (!stream) throw std::bad_alloc();
  MOBI_RET read = mobi_load_file(data, stream);
  std::fclose(stream);
  if (read == MOBI_MALLOC_FAILED) throw std::bad_alloc();
  if (read != MOBI_SUCCESS || !data->rh || data->rh->text_record_count == 0 ||
      mobi_is_replica(data) || !HuffRecordsLieInBook(*data) || !IndexesFitTheirRecords(*data))
    return Problem::Damaged;
  if (mobi_is_encrypted(data)) return Problem::Encrypted;
  compression_ = data->rh->compression_type;
  loaded_ = std::move(loaded);
  return Problem::None;
}

MobiBook::Problem MobiBook::Load(BufferedFile& file) {
  if (Problem problem = LoadRecords(file); problem != Problem::None) return problem;
  MOBIData* data = loaded_->data;
  // The decompressed text is held whole: a book that says it holds more is refused for memory.
  std::size_t text = mobi_get_text_maxsize(data);
  if (text == MOBI_NOTSET || text > kMaxText) {
    Release();
    throw std::bad_alloc();
  }
  Problem problem = Problem::Damaged;
  try {
    problem = ReadText();
  } catch (const std::bad_alloc&) {
    Release();
    throw;
  }
  if (problem != Problem::None) Release();
  return problem;
}

MobiBook::Problem MobiBook::ReadText() {
  MOBIData* data = loaded_->data;
  MOBIRawml* rawml = loaded_->rawml = mobi_init_rawml(data);
  if (!rawml) throw std::bad_alloc();
  // libmobi's own pass over a KF8 book's links takes longer than the rest of its reading; the
  // links are named here instead. Its decoding of the text and its typing of the style flows
  // are slow too: both are done here before it reads the rest.
  const bool kf8 = mobi_is_kf8(data);
  PalmDocText text;
  text.Lend(*data);
  Kf8Flows flows;
  const bool flowsTaken = kf8 && flows.Take(*data);
  MOBI_RET parsed = mobi_parse_rawml_opt(rawml, data, true, false, !kf8);
  if (parsed == MOBI_MALLOC_FAILED) throw std::bad_alloc();
  if (parsed != MOBI_SUCCESS || !rawml->markup) return Problem::Damaged;
  if (flowsTaken) flows.Attach(*rawml);
  if (kf8) AssembleKf8(*rawml, contents_);
  kf8_ = kf8;
  NameParts();
  return Problem::None;
}

void MobiBook::NameParts() {
  const MOBIData* data = loaded_->data;
  const MOBIRawml* rawml = loaded_->rawml;
  for (const MOBIPart* part = rawml->markup; part; part = part->next) {
    std::string name = PartName("part", *part);
    documents_.push_back({name, Bytes(*part)});
    files_.emplace(std::move(name), Bytes(*part));
  }
  // The first flow is the text the documents were made of; the others are their sheets.
  for (const MOBIPart* part = rawml->flow; part; part = part->next)
    if (part->uid > 0) files_.emplace(PartName("flow", *part), Bytes(*part));
  for (const MOBIPart* part = rawml->resources; part; part = part->next) {
    std::string name = PartName("resource", *part);
    if (part->type == T_NCX) ncxName_ = name;
    files_.emplace(std::move(name), Bytes(*part));
  }
  if (const MOBIExthHeader* offset = mobi_get_exthrecord_by_tag(data, EXTH_COVEROFFSET)) {
    std::uint32_t uid =
        mobi_decode_exthvalue(static_cast<const unsigned char*>(offset->data), offset->size);
    if (const MOBIPart* cover = mobi_get_resource_by_uid(rawml, uid))
      if (cover->type == T_JPG || cover->type == T_PNG) cover_ = PartName("resource", *cover);
  }
}

void MobiBook::ReadContents(std::vector<EpubTocEntry>& toc) {
  toc.clear();
  if (kf8_)
    toc = contents_;
  else
    ReadNcx(*this, ncxName_, toc);
}

std::u16string MobiBook::Title() const {
  return loaded_ ? Taken(mobi_meta_get_title(loaded_->data)) : u"";
}
std::u16string MobiBook::Author() const {
  return loaded_ ? Taken(mobi_meta_get_author(loaded_->data)) : u"";
}
std::u16string MobiBook::Language() const {
  return loaded_ ? Taken(mobi_meta_get_language(loaded_->data)) : u"";
}
std::u16string MobiBook::Publisher() const {
  return loaded_ ? Taken(mobi_meta_get_publisher(loaded_->data)) : u"";
}

std::vector<std::u16string> MobiBook::Authors() const {
  std::vector<std::u16string> authors;
  if (!loaded_) return authors;
  MOBIExthHeader* at = nullptr;
  while (const MOBIExthHeader* author =
             mobi_next_exthrecord_by_tag(loaded_->data, EXTH_AUTHOR, &at)) {
    authors.push_back(Taken(mobi_decode_exthstring(
        loaded_->data, static_cast<const unsigned char*>(author->data), author->size)));
    if (!at || authors.size() >= kMaxAuthors) break;
  }
  return authors;
}

std::u16string MobiBook::Compression() const {
  switch (compression_) {
    case MOBI_COMPRESSION_PALMDOC:
      return u"PalmDOC";
    case MOBI_COMPRESSION_HUFFCDIC:
      return u"HUFF/CDIC";
  }
  return u"None";
}

std::span<const std::uint8_t> MobiBook::CoverRecord() const {
  if (!loaded_) return {};
  const MOBIExthHeader* offset = mobi_get_exthrecord_by_tag(loaded_->data, EXTH_COVEROFFSET);
  const std::size_t first = mobi_get_first_resource_record(loaded_->data);
  if (!offset || first == MOBI_NOTSET) return {};
  const std::uint32_t uid =
      mobi_decode_exthvalue(static_cast<const unsigned char*>(offset->data), offset->size);
  const MOBIPdbRecord* record = mobi_get_record_by_seqnumber(loaded_->data, first + uid);
  if (!record || !record->data) return {};
  std::span<const std::uint8_t> bytes(record->data, record->size);
  // Pictures the reader draws: JPEG and PNG.
  const bool jpeg = bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
  const bool png = bytes.size() > 8 && std::memcmp(bytes.data(), "\x89PNG", 4) == 0;
  return jpeg || png ? bytes : std::span<const std::uint8_t>();
}

bool MobiBook::Read(std::string_view path, std::uint32_t limit, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  auto file = files_.find(std::string(path));
  if (file == files_.end() || file->second.size() > limit) return false;
  bytes.assign(file->second.begin(), file->second.end());
  return true;
}

}  // namespace tovin
