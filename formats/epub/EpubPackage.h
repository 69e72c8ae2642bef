#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "formats/epub/EpubArchive.h"

namespace tovin {

// One entry of a book's own table of contents: its depth from 1, its label and the member path
// it leads to, with "#" and the fragment when it names one.
struct EpubTocEntry {
  int level = 1;
  std::u16string label;
  std::string target;
};

// What the container and the package document of an EPUB book say.
struct EpubPackage {
  std::u16string title;
  std::u16string author;                // the first creator
  std::vector<std::u16string> authors;  // every creator, in order
  std::u16string language;              // the first dc:language
  std::u16string series;                // calibre's series, else the EPUB 3 collection
  std::u16string seriesNumber;
  std::vector<std::string> spine;                           // member paths, in reading order
  std::unordered_map<std::string, std::string> mediaTypes;  // member path -> media type
  std::string cover;              // the cover picture's member path, when named
  std::vector<EpubTocEntry> toc;  // from the nav document, else the NCX
};

enum class EpubProblem { None, NoContainer, NoPackage, Encrypted };

// The most bytes a container, package, navigation or encryption document may have.
inline constexpr std::uint32_t kEpubMetaLimit = 8u << 20;

// Reads container -> package -> manifest, spine, metadata and contents.
EpubProblem ReadEpubPackage(EpubArchive& archive, EpubPackage& package);

// The entries of an EPUB 2 NCX (nested navPoints with a label and a content source each) at
// ncxPath among the book's files; those that lead nowhere are left out.
void ReadNcx(ResourceReader& files, const std::string& ncxPath, std::vector<EpubTocEntry>& toc);
// Only the container and the package's metadata, manifest and spine: what a library lists.
EpubProblem ReadEpubMetadata(EpubArchive& archive, EpubPackage& package);

// An archive that holds a "mimetype" member saying EPUB, or META-INF/container.xml.
bool IsEpubArchive(EpubArchive& archive);

}  // namespace tovin
