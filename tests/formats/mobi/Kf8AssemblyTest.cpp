#include <gtest/gtest.h>
#include <mobi.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/BufferedFile.h"
#include "core/FileSource.h"
#include "formats/epub/EpubPackage.h"
#include "formats/mobi/Kf8Links.h"
#include "formats/mobi/MobiBook.h"

namespace tovin {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(TOVIN_FIXTURES);

std::span<const std::uint8_t> Span(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A book libmobi read whole, with its own pass over the links.
struct Read {
  explicit Read(const std::filesystem::path& path) {
    data = mobi_init();
    if (mobi_load_filename(data, path.c_str()) != MOBI_SUCCESS) return;
    rawml = mobi_init_rawml(data);
    parsed = mobi_parse_rawml(rawml, data) == MOBI_SUCCESS;
  }
  ~Read() {
    if (rawml) mobi_free_rawml(rawml);
    mobi_free(data);
  }
  // Every markup part and style flow by the name links give it, with its text.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    auto add = [&files](const char* stem, const MOBIPart& part) {
      char name[64];
      std::snprintf(name, sizeof name, "%s%05zu.%s", stem, part.uid,
                    mobi_get_filemeta_by_type(part.type).extension);
      files[name].assign(reinterpret_cast<const char*>(part.data), part.size);
    };
    for (const MOBIPart* part = rawml->markup; part; part = part->next) add("part", *part);
    for (const MOBIPart* part = rawml->flow->next; part; part = part->next) add("flow", *part);
    return files;
  }
  MOBIData* data = nullptr;
  MOBIRawml* rawml = nullptr;
  bool parsed = false;
};

// The NCX document libmobi writes, read as the book's contents are read.
class NcxOf final : public ResourceReader {
 public:
  explicit NcxOf(const MOBIRawml& rawml) {
    for (const MOBIPart* part = rawml.resources; part; part = part->next)
      if (part->type == T_NCX) ncx_.assign(part->data, part->data + part->size);
  }
  bool Read(std::string_view path, std::uint32_t, std::vector<std::uint8_t>& bytes) override {
    bytes = ncx_;
    return path == "book.ncx" && !ncx_.empty();
  }

 private:
  std::vector<std::uint8_t> ncx_;
};

std::vector<std::tuple<int, std::u16string, std::string>> Entries(
    const std::vector<EpubTocEntry>& toc) {
  std::vector<std::tuple<int, std::u16string, std::string>> entries;
  for (const EpubTocEntry& entry : toc)
    entries.emplace_back(entry.level, entry.label, entry.target);
  return entries;
}

// Books calibre writes (KF8, a joint book's KF8 part, Mobipocket) come out of the reader's own
// decoding, flows and assembly as out of libmobi's whole reading with its own pass over their
// links, part by part and flow by flow, with the same contents as libmobi's NCX gives.
TEST(Kf8AssemblyTest, BooksComeOutAsLibmobisOwnPassLeavesThem) {
  for (const char* name : {"tale.azw3", "tale-both.mobi", "tale-plain.azw3", "pictures.azw3",
                           "tale-old.mobi", "pictures-old.mobi"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path path = kFixtures / "mobi" / name;
    Read full(path);
    ASSERT_TRUE(full.parsed);
    auto source = std::make_unique<FileSource>(path.u16string(), 16384);
    ASSERT_TRUE(source->OpenFile());
    BufferedFile file(std::move(source));
    MobiBook book;
    ASSERT_EQ(book.Load(file), MobiBook::Problem::None);
    const std::map<std::string, std::string> expected = full.Files();
    std::map<std::string, std::string> files;
    for (const MobiBook::Document& document : book.Documents())
      files[document.name].assign(document.bytes.begin(), document.bytes.end());
    for (const auto& [file, bytes] : expected) {
      std::vector<std::uint8_t> read;
      if (file.starts_with("flow") && book.Read(file, 1u << 30, read))
        files[file].assign(read.begin(), read.end());
    }
    EXPECT_EQ(files, expected);
    std::vector<EpubTocEntry> contents;
    book.ReadContents(contents);
    std::vector<EpubTocEntry> ncx;
    NcxOf written(*full.rawml);
    ReadNcx(written, "book.ncx", ncx);
    EXPECT_FALSE(ncx.empty());
    EXPECT_EQ(Entries(contents), Entries(ncx));
  }
}

class FakeTargets final : public Kf8LinkTargets {
 public:
  std::string Position(std::uint32_t fragment, std::uint32_t offset) override {
    if (fragment == 2) return "part00004.html#a-name-longer-than-the-link-it-stands-for";
    if (fragment != 1) return {};
    return offset ? "part00003.html#at" + std::to_string(offset) : "part00003.html";
  }
  std::string Flow(std::string_view digits) override {
    return digits == "0001" ? "flow00001.css" : "";
  }
  std::string Embed(std::uint32_t number) override {
    return number >= 1 && number <= 3 ? "resource0000" + std::to_string(number - 1) + ".jpg" : "";
  }
};

// Each tag's first "kindle:" value that leads somewhere becomes the name of what it leads to
// (a style sheet's url() unquoted), markup loses its aid attributes, and everything else stays
// as it was, byte for byte.
TEST(Kf8AssemblyTest, LinksBecomeNamesAndAidsAreDropped) {
  struct Case {
    const char* what;
    Kf8PartKind kind;
    const char* in;
    const char* out;  // null: nothing changes
  };
  const Case cases[] = {
      {"a place", Kf8PartKind::Markup, R"(<a href="kindle:pos:fid:0001:off:000000000A">x</a>)",
       R"(<a href="part00003.html#at10">x</a>)"},
      {"the top of a part", Kf8PartKind::Markup,
       R"(<a href="kindle:pos:fid:0001:off:0000000000">x</a>)",
       R"(<a href="part00003.html">x</a>)"},
      {"a picture in a tag that closes itself", Kf8PartKind::Markup,
       R"(<img src="kindle:embed:0002?mime=image/jpeg"/>)", R"(<img src="resource00001.jpg"/>)"},
      {"a name longer than its link", Kf8PartKind::Markup,
       R"(<a href="kindle:pos:fid:0002:off:0000000001">x</a><p aid="1">y</p>)",
       R"(<a href="part00004.html#a-name-longer-than-the-link-it-stands-for">x</a><p >y</p>)"},
      {"a style flow", Kf8PartKind::Markup,
       R"(<link href="kindle:flow:0001?mime=text/css" rel="stylesheet"/>)",
       R"(<link href="flow00001.css" rel="stylesheet"/>)"},
      {"a style sheet's url", Kf8PartKind::Style, "@font-face { src: url(kindle:embed:0003) }",
       "@font-face { src: url(resource00002.jpg) }"},
      {"aid attributes", Kf8PartKind::Markup, R"(<p aid="0Q" class="t">a</p><br aid="1"/>)",
       R"(<p  class="t">a</p><br />)"},
      {"an aid and a link in one tag", Kf8PartKind::Markup,
       R"(<a aid="7" href="kindle:embed:0001?mime=image/jpeg" id="x">)",
       R"(<a  href="resource00000.jpg" id="x">)"},
      {"a second link in a tag", Kf8PartKind::Markup,
       R"(<a href="kindle:embed:0001?mime=image/jpeg" data-x="kindle:embed:0002?mime=a/b">)",
       R"(<a href="resource00000.jpg" data-x="kindle:embed:0002?mime=a/b">)"},
      {"aid in other XML stays", Kf8PartKind::Xml, R"(<svg aid="3"/>)", nullptr},
      {"links in the text", Kf8PartKind::Markup, "<p>kindle:embed:0001?mime=image/jpeg</p>",
       nullptr},
      {"a fragment the index lacks", Kf8PartKind::Markup,
       R"(<a href="kindle:pos:fid:0009:off:0000000000">)", nullptr},
      {"digits that are not base 32", Kf8PartKind::Markup,
       R"(<a href="kindle:pos:fid:00W1:off:0000000000">)", nullptr},
      {"a link too short", Kf8PartKind::Markup, R"(<a href="kindle:pos:fid:0001:off:00">)",
       nullptr},
      {"a resource numbered 0", Kf8PartKind::Markup, R"(<img src="kindle:embed:0000"/>)", nullptr},
      {"names like aid that are not", Kf8PartKind::Markup, R"(<p data-aid="1" aid='2'>)", nullptr},
      {"a tag left open", Kf8PartKind::Markup, R"(<img src="kindle:embed:0001)",
       R"(<img src="resource00000.jpg")"},
  };
  FakeTargets targets;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string in = c.in;
    std::vector<Kf8Edit> edits = FindKf8Edits(Span(in), c.kind, targets);
    EXPECT_EQ(edits.empty(), c.out == nullptr);
    const std::string expected = c.out ? c.out : c.in;
    std::string out(Kf8EditedSize(in.size(), edits), '?');
    auto* bytes = reinterpret_cast<std::uint8_t*>(out.data());
    EXPECT_EQ(ApplyKf8Edits(Span(in), edits, bytes), expected.size());
    EXPECT_EQ(out, expected);
    // Made over the part's own bytes where they fit.
    if (Kf8EditsFitInPlace(edits)) {
      std::string own = in;
      own.resize(ApplyKf8Edits(Span(own), edits, reinterpret_cast<std::uint8_t*>(own.data())));
      EXPECT_EQ(own, expected);
    }
  }
}

// A place a kindle:pos link names is found by the first quoted id attribute at or after it,
// never by an id written in the text, an unquoted one or another attribute ending in "id".
TEST(Kf8AssemblyTest, PlacesAreTheIdsAfterThem) {
  const std::string part =
      R"(<p id="a">one</p><p>id="text" <b data-id="no" aid="0">two</b></p>)"
      R"(<h2 id=bare class="c">t</h2><span class="s" id='b'>x</span><br id="c"/>)";
  struct Case {
    std::size_t offset;
    const char* id;
  };
  const Case cases[] = {
      {0, "a"},
      {3, "a"},
      {4, "b"},
      {part.find("<h2"), "b"},
      {part.find("id='b'"), "b"},
      {part.find("id='b'") + 1, "c"},
      {part.size() - 2, ""},
  };
  Kf8Ids ids(Span(part));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(ids.After(c.offset), c.id);
  }
}

// Hostile parts are looked through once, however many attributes and places they hold: a
// megabyte of aid attributes outside any tag, or inside one tag that never ends, and places
// looked for all over a megabyte of ids that are not quite ids.
TEST(Kf8AssemblyTest, HostilePartsAreReadInOnePass) {
  std::string bare;
  while (bare.size() < (1u << 20)) bare += " aid=\"1\"";
  FakeTargets targets;
  EXPECT_TRUE(FindKf8Edits(Span(bare), Kf8PartKind::Markup, targets).empty());
  const std::string open = "<p" + bare;
  EXPECT_EQ(FindKf8Edits(Span(open), Kf8PartKind::Markup, targets).size(), 1u);
  std::string ids;
  while (ids.size() < (1u << 20)) ids += "xid='a' ";
  Kf8Ids places(Span(ids));
  for (std::size_t offset = 1; offset < ids.size(); offset += 97)
    EXPECT_EQ(places.After(offset), offset % 8 == 1 ? "a" : "") << offset;
}

// Base 32 digits as KF8 links write them: "0"-"9" and "A"-"V", leading zeros free.
TEST(Kf8AssemblyTest, NumbersAreBase32) {
  struct Case {
    const char* digits;
    bool valid;
    std::uint32_t value;
  };
  const Case cases[] = {{"0000", true, 0},     {"000A", true, 10},
                        {"00V0", true, 992},   {"0000VVVVVV", true, 0x3FFFFFFF},
                        {"1000000", false, 0}, {"00a1", false, 0},
                        {"00W1", false, 0},    {"", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    std::uint32_t value = 7;
    EXPECT_EQ(DecodeKf8Number(c.digits, value), c.valid);
    if (c.valid) {
      EXPECT_EQ(value, c.value);
    }
  }
}

}  // namespace
}  // namespace tovin
