#include "layout/CompiledPatterns.h"

#include <hyphen.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/ByteReader.h"
#include "platform/LittleEndian.h"
#include "platform/WholeFile.h"

namespace tovin {

namespace {

constexpr std::uint32_t kMagic = 0x50487654;  // "TvHP"
constexpr std::uint32_t kVersion = 1;
// Magic, version and the checksum of all that follows them.
constexpr std::size_t kHeaderBytes = 12;
// Bounds no dictionary of the library comes near: past them the copy is damaged.
constexpr std::uint32_t kMaxLevels = 8;
constexpr std::uint32_t kMaxStates = 1u << 24;
constexpr std::uint32_t kMaxNoHyphen = 1024;
constexpr std::uint32_t kMaxTransitions = 256;  // one for each byte at most
constexpr std::uint32_t kMaxText = 4096;        // a path at most
// The fewest bytes a compiled state takes: two absent texts, the replacement bytes, the
// fallback and the transition count.
constexpr std::size_t kStateBytes = 4 + 4 + 2 + 4 + 4;

// The dictionary file as it is now.
struct Source {
  std::string path;
  std::uint64_t size = 0;
  std::uint64_t changed = 0;
};

std::optional<Source> SourceOf(const std::filesystem::path& file) {
  std::error_code error;
  const std::uint64_t size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  const auto changed = std::filesystem::last_write_time(file, error);
  if (error) return std::nullopt;
  return Source{file.string(), size,
                static_cast<std::uint64_t>(changed.time_since_epoch().count())};
}

class Writer {
 public:
  void U8(std::uint8_t value) { bytes_.push_back(value); }
  void U32(std::uint32_t value) {
    std::uint8_t at[4];
    WriteLe32(at, value);
    bytes_.insert(bytes_.end(), at, at + 4);
  }
  void U64(std::uint64_t value) {
    U32(static_cast<std::uint32_t>(value));
    U32(static_cast<std::uint32_t>(value >> 32));
  }
  void Raw(const char* text, std::size_t length) {
    bytes_.insert(bytes_.end(), text, text + length);
  }
  // Its length plus one, then its bytes; 0 for none.
  void Text(const char* text) {
    if (!text) return U32(0);
    const std::size_t length = std::strlen(text);
    U32(static_cast<std::uint32_t>(length + 1));
    Raw(text, length);
  }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Of the bytes after the header, so that a copy changed anywhere is built again.
std::uint32_t Checksum(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderBytes) return 0;
  std::uint32_t sum = static_cast<std::uint32_t>(::crc32(0, nullptr, 0));
  return static_cast<std::uint32_t>(
      ::crc32_z(sum, bytes.data() + kHeaderBytes, bytes.size() - kHeaderBytes));
}

std::vector<std::uint8_t> Compile(const HyphenDict* dict, const Source& source) {
  Writer out;
  out.U32(kMagic);
  out.U32(kVersion);
  out.U32(0);  // the checksum, once the rest is written
  out.Text(source.path.c_str());
  out.U64(source.size);
  out.U64(source.changed);
  std::uint32_t levels = 0;
  for (const HyphenDict* level = dict; level; level = level->nextlevel) ++levels;
  out.U32(levels);
  for (const HyphenDict* level = dict; level; level = level->nextlevel) {
    for (char minimum : {level->lhmin, level->rhmin, level->clhmin, level->crhmin})
      out.U8(static_cast<std::uint8_t>(minimum));
    // The characters that forbid a point, their commas made string ends: one more than the
    // count the library keeps.
    const std::uint32_t entries =
        level->nohyphen ? static_cast<std::uint32_t>(level->nohyphenl) + 1 : 0;
    out.U32(entries);
    const char* entry = level->nohyphen;
    for (std::uint32_t k = 0; k < entries; ++k, entry += std::strlen(entry) + 1) out.Text(entry);
    out.U32(static_cast<std::uint32_t>(level->num_states));
    out.Raw(level->cset, MAX_NAME);
    out.U32(static_cast<std::uint32_t>(level->utf8));
    for (int s = 0; s < level->num_states; ++s) {
      const HyphenState& state = level->states[s];
      out.Text(state.match);
      out.Text(state.repl);
      // The library leaves these unset without a replacement.
      out.U8(state.repl ? static_cast<std::uint8_t>(state.replindex) : 0);
      out.U8(state.repl ? static_cast<std::uint8_t>(state.replcut) : 0);
      out.U32(static_cast<std::uint32_t>(state.fallback_state));
      out.U32(static_cast<std::uint32_t>(state.num_trans));
      for (int t = 0; t < state.num_trans; ++t) {
        out.U8(static_cast<std::uint8_t>(state.trans[t].ch));
        out.U32(static_cast<std::uint32_t>(state.trans[t].new_state));
      }
    }
  }
  std::vector<std::uint8_t>& bytes = out.Bytes();
  WriteLe32(bytes.data() + 8, Checksum(bytes));
  return std::move(bytes);
}

// Reads a compiled copy back into the library's own structures, allocated as it allocates
// them, so that hnj_hyphen_free frees them.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : in_(bytes), sum_(Checksum(bytes)) {}

  HyphenDict* Read(const Source& source) {
    if (in_.Le32() != kMagic || in_.Le32() != kVersion || in_.Le32() != sum_) return nullptr;
    std::optional<std::string> path = Text();
    if (!path || *path != source.path || U64() != source.size || U64() != source.changed)
      return nullptr;
    const std::uint32_t levels = in_.Le32();
    if (levels == 0 || levels > kMaxLevels) return nullptr;
    HyphenDict* first = nullptr;
    HyphenDict** link = &first;
    for (std::uint32_t k = 0; k < levels && in_.Ok(); ++k) {
      *link = static_cast<HyphenDict*>(std::calloc(1, sizeof(HyphenDict)));
      if (!*link) break;
      if (!Level(**link)) Damaged();
      link = &(*link)->nextlevel;
    }
    if (!*link && in_.Ok() && in_.Remaining() == 0) return first;
    hnj_hyphen_free(first);
    return nullptr;
  }

 private:
  // Fails the reader, as a read past the end does.
  void Damaged() { in_.SeekTo(SIZE_MAX); }

  std::uint64_t U64() {
    const std::uint64_t low = in_.Le32();
    return low | static_cast<std::uint64_t>(in_.Le32()) << 32;
  }

  // The bytes of a text of at most kMaxText bytes; nothing when absent or damaged (then the
  // reader fails).
  std::optional<std::span<const std::uint8_t>> TextBytes() {
    const std::uint32_t stored = in_.Le32();
    if (stored == 0) return std::nullopt;
    if (stored > kMaxText + 1) {
      Damaged();
      return std::nullopt;
    }
    return in_.Bytes(stored - 1);
  }

  std::optional<std::string> Text() {
    std::optional<std::span<const std::uint8_t>> bytes = TextBytes();
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
  }

  // The text in memory of the library's allocator, or null when absent.
  char* OwnedText() {
    std::optional<std::span<const std::uint8_t>> bytes = TextBytes();
    if (!bytes) return nullptr;
    char* owned = static_cast<char*>(std::malloc(bytes->size() + 1));
    if (!owned) return nullptr;
    if (!bytes->empty()) std::memcpy(owned, bytes->data(), bytes->size());
    owned[bytes->size()] = '\0';
    return owned;
  }

  bool Level(HyphenDict& level) {
    level.lhmin = static_cast<char>(in_.U8());
    level.rhmin = static_cast<char>(in_.U8());
    level.clhmin = static_cast<char>(in_.U8());
    level.crhmin = static_cast<char>(in_.U8());
    const std::uint32_t entries = in_.Le32();
    if (entries > kMaxNoHyphen) return false;
    if (entries > 0) {
      std::string joined;
      for (std::uint32_t k = 0; k < entries; ++k) {
        std::optional<std::string> entry = Text();
        if (!entry) return false;
        joined += *entry;
        joined += '\0';
      }
      level.nohyphen = static_cast<char*>(std::malloc(joined.size()));
      if (!level.nohyphen) return false;
      std::memcpy(level.nohyphen, joined.data(), joined.size());
      level.nohyphenl = static_cast<int>(entries - 1);
    }
    const std::uint32_t states = in_.Le32();
    if (states == 0 || states > kMaxStates || states > in_.Remaining() / kStateBytes) return false;
    std::span<const std::uint8_t> cset = in_.Bytes(MAX_NAME);
    if (cset.empty()) return false;
    std::memcpy(level.cset, cset.data(), MAX_NAME);
    level.cset[MAX_NAME - 1] = '\0';
    level.utf8 = in_.Le32() != 0;
    level.states = static_cast<HyphenState*>(std::calloc(states, sizeof(HyphenState)));
    if (!level.states) return false;
    level.num_states = static_cast<int>(states);
    for (std::uint32_t s = 0; s < states && in_.Ok(); ++s)
      if (!State(level.states[s], static_cast<int>(states))) return false;
    return in_.Ok();
  }

  bool State(HyphenState& state, int states) {
    state.match = OwnedText();
    state.repl = OwnedText();
    state.replindex = static_cast<signed char>(in_.U8());
    state.replcut = static_cast<signed char>(in_.U8());
    state.fallback_state = static_cast<int>(in_.Le32());
    const std::uint32_t transitions = in_.Le32();
    if (state.fallback_state < -1 || state.fallback_state >= states ||
        transitions > kMaxTransitions)
      return false;
    if (state.repl) {
      // A replacement lies within its pattern.
      const int length = state.match ? static_cast<int>(std::strlen(state.match)) : 0;
      if (state.replindex < -length || state.replindex > length || state.replcut < 0 ||
          state.replcut > length)
        return false;
    }
    if (transitions == 0) return true;
    state.trans = static_cast<HyphenTrans*>(std::malloc(transitions * sizeof(HyphenTrans)));
    if (!state.trans) return false;
    state.num_trans = static_cast<int>(transitions);
    for (std::uint32_t t = 0; t < transitions; ++t) {
      state.trans[t].ch = static_cast<char>(in_.U8());
      state.trans[t].new_state = static_cast<int>(in_.Le32());
      if (state.trans[t].new_state < 0 || state.trans[t].new_state >= states) return false;
    }
    return in_.Ok();
  }

  ByteReader in_;
  std::uint32_t sum_;
};

}  // namespace

std::filesystem::path CompiledPatternsPath(const std::filesystem::path& file,
                                           const std::filesystem::path& cacheFolder) {
  return cacheFolder / "hyphen" / (file.filename().string() + ".compiled");
}

HyphenDict* LoadPatterns(const std::filesystem::path& file,
                         const std::filesystem::path& cacheFolder) {
  const std::optional<Source> source = SourceOf(file);
  if (!source) return nullptr;
  const std::filesystem::path compiled = CompiledPatternsPath(file, cacheFolder);
  if (std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(compiled))
    if (HyphenDict* dict = Reader(*bytes).Read(*source)) return dict;
  HyphenDict* dict = hnj_hyphen_load(file.c_str());
  if (dict) {
    // A folder that cannot take the copy leaves the dictionary uncompiled.
    std::error_code error;
    std::filesystem::create_directories(compiled.parent_path(), error);
    WriteWholeFile(compiled, Compile(dict, *source));
  }
  return dict;
}

}  // namespace tovin
