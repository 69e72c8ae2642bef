/*
 * Reads what an EPUB archive says about its book into an EpubPackage. The path runs from
 * container.xml to the package document, whose manifest maps ids to member paths, and on to the
 * spine, the metadata and the contents. ReadEpubMetadata stops after the package document, while
 * ReadEpubPackage goes on to the encryption check and the table of contents, from the nav document
 * or else the NCX. The parsers work by callbacks that keep their state in locals of the reading
 * function.
 */
#include "formats/epub/EpubPackage.h"

#include <string_view>
#include <unordered_set>

#include "core/TextHelpers.h"
#include "formats/markup/SmallXml.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

constexpr std::string_view kContainerPath = "META-INF/container.xml";
constexpr std::string_view kEncryptionPath = "META-INF/encryption.xml";
constexpr std::string_view kOpsType = "http://www.idpf.org/2007/ops|type";
constexpr std::size_t kMaxCreators = 16;

// The last position is inclusive, hence the + 1: " a b\n" has start 1 and end 3, which gives 3
// characters. Text of white space alone gives an empty view.
std::string_view Trimmed(std::string_view text) {
  std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return {};
  std::size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(start, end - start + 1);
}

// Labels lose their line breaks and runs of white space.
std::u16string Label(std::string_view text) { return CollapseSpaces(FromUtf8(text)); }

// Takes the first rootfile that resolves to a path and whose media type is the package type or is
// not given. An empty answer becomes NoContainer in ReadMetadata. Paths here count from the
// archive's root, hence the empty base.
std::string PackagePath(EpubArchive& archive) {
  std::vector<std::uint8_t> bytes;
  if (!archive.Read(kContainerPath, kEpubMetaLimit, bytes)) return {};
  std::string path;
  SmallXmlHandlers handlers;
  handlers.start = [&](std::string_view name, const char** attributes) {
    if (!path.empty() || LocalPart(name) != "rootfile") return;
    const char* type = FindAttribute(attributes, "media-type");
    const char* full = FindAttribute(attributes, "full-path");
    if (full && (!type || std::string_view(type) == "application/oebps-package+xml"))
      path = ResolveHref("", full, nullptr);
  };
  ParseSmallXml(bytes, handlers);
  return path;
}

bool IsFontPath(std::string_view path) {
  for (std::string_view end : {".ttf", ".otf", ".woff", ".woff2", ".TTF", ".OTF", ".WOFF"})
    if (path.ends_with(end)) return true;
  return false;
}

// An encryption document that names anything but fonts: the book's text is locked.
bool IsEncrypted(EpubArchive& archive, const EpubPackage& package) {
  std::vector<std::uint8_t> bytes;
  if (!archive.Read(kEncryptionPath, kEpubMetaLimit, bytes)) return false;
  bool locked = false;
  SmallXmlHandlers handlers;
  handlers.start = [&](std::string_view name, const char** attributes) {
    if (LocalPart(name) != "CipherReference") return;
    const char* uri = FindAttribute(attributes, "URI");
    if (!uri) return;
    // A reference to OEBPS/ch1.xhtml locks the book. One to OEBPS/a.ttf does not, nor one to a
    // member without a font ending whose manifest type is, say, font/woff2. The types come from
    // ReadOpf, which must have run before.
    std::string path = ResolveHref("", uri, nullptr);
    auto type = package.mediaTypes.find(path);
    bool font = IsFontPath(path) || (type != package.mediaTypes.end() &&
                                     (type->second.find("font") != std::string::npos ||
                                      type->second.find("opentype") != std::string::npos));
    if (!font) locked = true;
  };
  // An encryption document that cannot be read says nothing is locked: the content then shows
  // for itself whether it can be read.
  ParseSmallXml(bytes, handlers);
  return locked;
}

// What ReadOpf learns beyond the EpubPackage. The ids matter only while it resolves the spine, ncx
// and cover; nav and ncx tell ReadEpubPackage where the contents are.
struct Manifest {
  std::unordered_map<std::string, std::string> paths;  // id -> member path
  std::string nav;
  std::string ncx;
};

// Fills package and manifest in one parse. The ids named by the spine, the toc attribute and the
// cover meta are collected on the way and looked up afterwards, because metadata stands before the
// manifest in a package document and its ids are not known yet.
bool ReadOpf(EpubArchive& archive, const std::string& opfPath, EpubPackage& package,
             Manifest& manifest) {
  std::vector<std::uint8_t> bytes;
  if (!archive.Read(opfPath, kEpubMetaLimit, bytes)) return false;
  std::vector<std::string> idrefs;
  std::string ncxId;
  std::string coverId;
  std::string field;  // the metadata element (or meta property) whose text is being read
  std::string text;
  bool root = false;
  SmallXmlHandlers handlers;
  handlers.start = [&](std::string_view name, const char** attributes) {
    std::string_view local = LocalPart(name);
    if (!root) {
      root = true;
      if (local != "package") return;
    }
    if (local == "item") {
      const char* id = FindAttribute(attributes, "id");
      const char* href = FindAttribute(attributes, "href");
      const char* type = FindAttribute(attributes, "media-type");
      const char* properties = FindAttribute(attributes, "properties");
      if (!id || !href) return;
      std::string path = ResolveHref(opfPath, href, nullptr);
      if (path.empty()) return;
      manifest.paths[id] = path;
      if (type) package.mediaTypes[path] = type;
      if (properties && HasWord(properties, "nav")) manifest.nav = path;
      if (properties && HasWord(properties, "cover-image")) package.cover = path;
    } else if (local == "itemref") {
      if (const char* idref = FindAttribute(attributes, "idref")) idrefs.emplace_back(idref);
    } else if (local == "spine") {
      if (const char* toc = FindAttribute(attributes, "toc")) ncxId = toc;
    } else if (local == "meta") {
      const char* metaName = FindAttribute(attributes, "name");
      const char* content = FindAttribute(attributes, "content");
      const char* property = FindAttribute(attributes, "property");
      if (metaName && content && std::string_view(metaName) == "cover") coverId = content;
      if (metaName && content && std::string_view(metaName) == "calibre:series")
        package.series = Label(content);
      if (metaName && content && std::string_view(metaName) == "calibre:series_index")
        package.seriesNumber = Label(content);
      if (property && (std::string_view(property) == "belongs-to-collection" ||
                       std::string_view(property) == "group-position")) {
        field = property;
        text.clear();
      }
    } else if ((local == "title" && package.title.empty()) || local == "creator" ||
               (local == "language" && package.language.empty())) {
      field = local;
      text.clear();
    }
  };
  handlers.text = [&](std::string_view data) {
    if (!field.empty() && text.size() < 4096) text += data;
  };
  handlers.end = [&](std::string_view name) {
    const std::string_view local = LocalPart(name);
    // End tags of other elements inside the field are passed over, so a title with a span in it is
    // read whole. meta is accepted too, since field then holds the property and not the element's
    // name.
    if (field.empty() || (local != field && local != "meta")) return;
    std::u16string label = Label(text);
    if (field == "title") {
      package.title = std::move(label);
    } else if (field == "creator") {
      if (package.author.empty()) package.author = label;
      if (!label.empty() && package.authors.size() < kMaxCreators)
        package.authors.push_back(std::move(label));
    } else if (field == "language") {
      package.language = std::move(label);
    } else if (field == "belongs-to-collection") {
      // The collection only fills a gap, while calibre's name assigns outright above, so calibre's
      // wins whichever comes first. The number below follows the same rule.
      if (package.series.empty()) package.series = std::move(label);
    } else if (package.seriesNumber.empty()) {
      package.seriesNumber = std::move(label);
    }
    field.clear();
  };
  // Broken XML is put up with once an itemref was seen: what was read before the break is used.
  if (!ParseSmallXml(bytes, handlers) && idrefs.empty()) return false;
  // A document the spine lists again (items of one file with other fragments) is read once,
  // where it first stands.
  std::unordered_set<std::string> listed;
  // If ids a and b both map to ch1.xhtml, the spine gets that path once, at a's place. An idref
  // the manifest does not know is dropped.
  for (const std::string& idref : idrefs) {
    auto found = manifest.paths.find(idref);
    if (found != manifest.paths.end() && listed.insert(found->second).second)
      package.spine.push_back(found->second);
  }
  if (auto found = manifest.paths.find(ncxId); found != manifest.paths.end())
    manifest.ncx = found->second;
  // An item with the cover-image property has set this already; the id from the cover meta is the
  // second choice.
  if (package.cover.empty())
    if (auto found = manifest.paths.find(coverId); found != manifest.paths.end())
      package.cover = found->second;
  return true;
}

// The EPUB 3 navigation document: the links of its "toc" nav, their depth the lists around them.
void ReadNav(EpubArchive& archive, const std::string& navPath, std::vector<EpubTocEntry>& toc) {
  std::vector<std::uint8_t> bytes;
  if (navPath.empty() || !archive.Read(navPath, kEpubMetaLimit, bytes)) return;
  int navDepth = 0;  // elements open inside the toc nav, 0 outside
  int lists = 0;
  bool inLink = false;
  std::string target;
  std::string text;
  SmallXmlHandlers handlers;
  handlers.start = [&](std::string_view name, const char** attributes) {
    std::string_view local = LocalPart(name);
    // Elements outside the toc nav are not counted. The nav itself makes navDepth 1, its ol 2, li
    // 3 and a 4; as each end tag takes one away, the nav's own end brings it back to 0.
    if (navDepth == 0) {
      const char* type = FindAttribute(attributes, kOpsType.data());
      if (local == "nav" && type && HasWord(type, "toc")) navDepth = 1;
      return;
    }
    ++navDepth;
    if (local == "ol") ++lists;
    if (local == "a") {
      const char* href = FindAttribute(attributes, "href");
      std::string fragment;
      target = href ? ResolveHref(navPath, href, &fragment) : std::string();
      if (!target.empty() && !fragment.empty()) target += "#" + fragment;
      inLink = true;
      text.clear();
    }
  };
  handlers.text = [&](std::string_view data) {
    if (inLink && text.size() < 4096) text += data;
  };
  handlers.end = [&](std::string_view name) {
    if (navDepth == 0) return;
    --navDepth;
    std::string_view local = LocalPart(name);
    if (local == "ol" && lists > 0) --lists;
    if (local == "a" && inLink) {
      inLink = false;
      // A link in a list inside the first list has lists at 2 and so level 2; one outside any list
      // still gets level 1. A link without a target is dropped.
      if (!target.empty()) toc.push_back({std::max(lists, 1), Label(text), target});
    }
  };
  ParseSmallXml(bytes, handlers);
}

}  // namespace

void ReadNcx(ResourceReader& files, const std::string& ncxPath, std::vector<EpubTocEntry>& toc) {
  std::vector<std::uint8_t> bytes;
  if (ncxPath.empty() || !files.Read(ncxPath, kEpubMetaLimit, bytes)) return;
  struct Point {
    // An index and not a pointer, because toc grows and may move while points are open.
    std::size_t entry;
  };
  std::vector<Point> points;
  bool inLabel = false;
  SmallXmlHandlers handlers;
  handlers.start = [&](std::string_view name, const char** attributes) {
    std::string_view local = LocalPart(name);
    if (local == "navPoint") {
      // The entry goes in at the start tag, so a parent stands before its children. With one point
      // already open, this one makes points.size() 2 and gets level 2.
      points.push_back({toc.size()});
      toc.push_back({static_cast<int>(points.size()), u"", ""});
    } else if (local == "text" && !points.empty()) {
      inLabel = true;
    } else if (local == "content" && !points.empty()) {
      const char* src = FindAttribute(attributes, "src");
      std::string fragment;
      std::string target = src ? ResolveHref(ncxPath, src, &fragment) : std::string();
      if (!target.empty() && !fragment.empty()) target += "#" + fragment;
      toc[points.back().entry].target = target;
    }
  };
  std::string text;
  handlers.text = [&](std::string_view data) {
    if (inLabel && text.size() < 4096) text += data;
  };
  handlers.end = [&](std::string_view name) {
    std::string_view local = LocalPart(name);
    if (local == "text" && inLabel) {
      inLabel = false;
      if (!points.empty()) toc[points.back().entry].label = Label(text);
      text.clear();
    } else if (local == "navPoint" && !points.empty()) {
      points.pop_back();
    }
  };
  ParseSmallXml(bytes, handlers);
  // Done after parsing, since removing entries earlier would shift the indexes in points. Children
  // of a removed entry keep their level.
  std::erase_if(toc, [](const EpubTocEntry& entry) { return entry.target.empty(); });
}

bool IsEpubArchive(EpubArchive& archive) {
  std::vector<std::uint8_t> bytes;
  // Trimming lets the type match with a line break after it. An archive whose mimetype member is
  // absent or says something else still passes if it has container.xml.
  if (archive.Read("mimetype", 256, bytes) &&
      Trimmed(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) ==
          "application/epub+zip")
    return true;
  return archive.Has(kContainerPath);
}

namespace {

EpubProblem ReadMetadata(EpubArchive& archive, EpubPackage& package, Manifest& manifest) {
  std::string opfPath = PackagePath(archive);
  if (opfPath.empty()) return EpubProblem::NoContainer;
  if (!ReadOpf(archive, opfPath, package, manifest) || package.spine.empty())
    return EpubProblem::NoPackage;
  return EpubProblem::None;
}

}  // namespace

// Does not look at encryption, so a book that ReadEpubPackage refuses as Encrypted still gives its
// metadata here.
EpubProblem ReadEpubMetadata(EpubArchive& archive, EpubPackage& package) {
  Manifest manifest;
  return ReadMetadata(archive, package, manifest);
}

EpubProblem ReadEpubPackage(EpubArchive& archive, EpubPackage& package) {
  Manifest manifest;
  if (EpubProblem problem = ReadMetadata(archive, package, manifest); problem != EpubProblem::None)
    return problem;
  if (IsEncrypted(archive, package)) return EpubProblem::Encrypted;
  ReadNav(archive, manifest.nav, package.toc);
  if (package.toc.empty()) ReadNcx(archive, manifest.ncx, package.toc);
  return EpubProblem::None;
}

}  // namespace tovin
