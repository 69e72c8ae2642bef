#include "formats/html/HtmlFile.h"

#include "core/BufferedFile.h"
#include "core/ImageDecoder.h"
#include "formats/archive/ZipArchive.h"
#include "formats/epub/EpubArchive.h"
#include "formats/epub/EpubBuilder.h"
#include "formats/epub/ResourcePicture.h"
#include "formats/html/HtmlDocument.h"
#include "formats/html/HtmlTitle.h"
#include "formats/html/LocalFiles.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

// A book that is neither a file nor a member of an archive has no files beside it.
class NoFiles final : public ResourceReader {
 public:
  bool Read(std::string_view, std::uint32_t, std::vector<std::uint8_t>& bytes) override {
    bytes.clear();
    return false;
  }
};

// The files beside the book and its document's path among them: the archive and the member's
// path in it for a member of a ZIP archive, the file's folder and its name for a file.
std::unique_ptr<ResourceReader> FilesBeside(FileSource& source, std::string& path) {
  if (auto* member = dynamic_cast<ZipArchive*>(&source)) {
    path = ToUtf8(member->MemberPath());
    if (path.starts_with('/')) path.erase(0, 1);
    auto archive = std::make_unique<EpubArchive>(source.Name());
    archive->Scan();
    return archive;
  }
  std::string name = ToUtf8Bytes(source.Name());
  if (!source.IsPlainFile() || name.empty()) {
    path = "page.html";
    return std::make_unique<NoFiles>();
  }
  std::size_t slash = name.rfind('/');
  path = slash == std::string::npos ? name : name.substr(slash + 1);
  return std::make_unique<LocalFiles>(
      slash == std::string::npos ? "." : name.substr(0, std::max<std::size_t>(slash, 1)));
}

}  // namespace

HtmlFile::HtmlFile(const TextFileSetup& setup) : StyledTextFile(setup) {}

HtmlFile::~HtmlFile() = default;

bool HtmlFile::Parse() {
  std::string path;
  files_ = FilesBeside(File().Source(), path);
  HtmlDocument document(File(), path);
  std::u16string title = ReadHtmlTitle(document);

  EpubBuilder builder(tables_, document, Progress(), *files_);
  if (!title.empty()) builder.AppendStyled("h1", title);
  builder.Paragraphs().AppendEmpty();
  builder.ReadBodies();
  if (HeadingSink* headings = Headings()) builder.OfferHeadings(*headings);
  return true;
}

DecodedImage HtmlFile::DecodePicture(std::u16string_view name, const ImageDecoder& decoder,
                                     DrawingSurface& surface, int width, int height, int turn) {
  if (!files_) return DecodedImage{};
  return DecodeResourcePicture(decoder, *files_, ToUtf8(name), nullptr, surface, width, height,
                               turn);
}

}  // namespace tovin
