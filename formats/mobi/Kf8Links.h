#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovin {

// What a KF8 part's "kindle:" links lead to, named as the book's own files.
class Kf8LinkTargets {
 public:
  virtual ~Kf8LinkTargets() = default;
  // The place kindle:pos:fid:F:off:O names, "part00001.html#id" (the part alone when O is 0);
  // empty when it names none.
  virtual std::string Position(std::uint32_t fragment, std::uint32_t offset) = 0;
  // The style flow kindle:flow:XXXX names by its four base-32 digits ("flow00001.css").
  virtual std::string Flow(std::string_view digits) = 0;
  // The resource kindle:embed:XXXX names by its number from 1 ("resource00000.jpg").
  virtual std::string Embed(std::uint32_t number) = 0;
};

// How a part marks where its links stand: in the tags of markup (whose "aid" attributes are
// only the book's own bookkeeping and are dropped) or other XML, or in a style sheet's blocks.
enum class Kf8PartKind { Markup, Xml, Style };

// One change to a part: its bytes from up to to become with.
struct Kf8Edit {
  std::size_t from;
  std::size_t to;
  std::string with;
};

// The changes that make each link of the part that leads somewhere in the book the name of
// what it leads to, and drop its markup's "aid" attributes, in the order they stand. The first
// "kindle:" value of each tag (or style block) is a link, as the books' readers have always
// taken it.
std::vector<Kf8Edit> FindKf8Edits(std::span<const std::uint8_t> part, Kf8PartKind kind,
                                  Kf8LinkTargets& targets);
// Whether the edits never make what is written pass what is still to be read, so that they can
// be made over the part's own bytes.
bool Kf8EditsFitInPlace(const std::vector<Kf8Edit>& edits);
std::size_t Kf8EditedSize(std::size_t size, const std::vector<Kf8Edit>& edits);
// Writes the part with the edits made to out (Kf8EditedSize bytes; the part's own bytes when
// the edits fit in place) and answers how many bytes that is.
std::size_t ApplyKf8Edits(std::span<const std::uint8_t> part, const std::vector<Kf8Edit>& edits,
                          std::uint8_t* out);

// The number of base-32 digits ("0"-"9", "A"-"V") of at most six significant places.
bool DecodeKf8Number(std::string_view digits, std::uint32_t& value);

// The value of the first quoted "id" attribute at or after offset of a KF8 part (empty when there
// is none), which kindle:pos links lead to.
class Kf8Ids {
 public:
  explicit Kf8Ids(std::span<const std::uint8_t> part);
  std::string After(std::size_t offset) const;

 private:
  struct Candidate {
    std::uint32_t at;              // where "id=" starts
    bool inText = false;           // the last '<' or '>' before it is a '>'
    bool startsAttribute = false;  // after a space or '<'
    bool quoted = false;
    std::pair<std::uint32_t, std::uint32_t> value;  // where its value lies
  };
  std::span<const std::uint8_t> part_;
  std::vector<std::uint32_t> borders_;  // where each '<' and '>' stands
  std::vector<Candidate> candidates_;
  std::vector<std::uint32_t> nextTaken_;
};

}  // namespace tovin
