/*
 * Runs a builder for the length of one parse and afterwards serves the embedded pictures from the
 * tables it filled. A picture is found by its id and handed out as a stream that fetches the text
 * of one run at a time, so it is decoded only as it is read. Pictures can be looked up only once
 * Parse has filled the tables.
 */
#include "formats/fictionbook/FictionBookFile.h"

#include "formats/fictionbook/FictionBookBuilder.h"

namespace tovin {

FictionBookFile::FictionBookFile(const TextFileSetup& setup) : StyledTextFile(setup) {}

FictionBookFile::~FictionBookFile() = default;

bool FictionBookFile::Parse(int encoding, int pieceBytes) {
  FictionBookBuilder builder(tables_, File(), Progress(), Headings());
  const bool whole = pieceBytes == kWholeFile;
  if (!builder.Parse(encoding, whole ? kParsePieceBytes : pieceBytes, whole)) return false;
  // Both are taken only after success, while the builder still owns the parser that answers them.
  decoder_ = builder.Decoder();
  SetEncoding(builder.Encoding());
  return true;
}

std::unique_ptr<PictureStream> FictionBookFile::OpenPicture(std::u16string_view id,
                                                            std::u16string* contentType) {
  auto found = tables_.binaryIds.find(std::u16string(id));
  if (found == tables_.binaryIds.end()) return nullptr;
  const BinaryRecord& binary = tables_.binaries[found->second];
  if (contentType) *contentType = binary.contentType;
  // The stream reaches back into this object for its runs, so it must not outlive it.
  return std::make_unique<PictureStream>(
      [this](int run, std::u16string& text) {
        return run < tables_.runs.Count() && ReadRun(tables_.runs[run], text);
      },
      binary.firstRun, binary.runCount);
}

DecodedImage FictionBookFile::DecodePicture(std::u16string_view name, const ImageDecoder& decoder,
                                            DrawingSurface& surface, int width, int height,
                                            int turn) {
  std::u16string type;
  std::unique_ptr<PictureStream> bytes = OpenPicture(name, &type);
  if (!bytes) return DecodedImage{};
  return decoder.Decode(type, *bytes, &surface, width, height, turn);
}

}  // namespace tovin
