/*
 * Turns a book's cover into 32-bit pixels and stores such pixels as a PNG. MakeThumbnail passes
 * the cover bytes through the decoder and gives up at the first step without a result.
 * WriteThumbnail takes the finished pixels; the two share no state.
 */
#include "layout/Thumbnail.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "formats/BookMetadataReader.h"
#include "layout/DecodeImage.h"
#include "layout/PngFile.h"

namespace tovin {

std::optional<Thumbnail> MakeThumbnail(std::u16string_view path, int maxWidth, int maxHeight) {
  std::vector<std::uint8_t> bytes = ReadBookCover(path);
  if (bytes.empty()) return std::nullopt;
  HeldImageBytes cover(std::move(bytes));
  DecodedImage image = DecodePicture(cover, maxWidth, maxHeight);
  // The loop below steps three bytes per pixel, so other formats are turned away.
  if (!image.bitmap || image.bitmap->Format() != PixelFormat::Bgr888) return std::nullopt;
  const Bitmap& bitmap = *image.bitmap;
  Thumbnail thumbnail{bitmap.Width(), bitmap.Height(), {}};
  thumbnail.pixels.reserve(static_cast<std::size_t>(bitmap.Width()) * bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* row = bitmap.Row(y);
    // Bytes 10 20 30 (hex) in a row become 0xFF302010.
    for (int x = 0; x < bitmap.Width(); ++x, row += 3)
      thumbnail.pixels.push_back(0xFF000000u | std::uint32_t{row[2]} << 16 |
                                 std::uint32_t{row[1]} << 8 | row[0]);
  }
  return thumbnail;
}

bool WriteThumbnail(const Thumbnail& thumbnail, const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  // Process and thread in the name keep simultaneous writers apart; staying in the same directory
  // lets the rename replace the file in one step.
  const std::filesystem::path part =
      file.string() + "." + std::to_string(::getpid()) + "." +
      std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())) + ".part";
  if (!WritePng(part.string(), reinterpret_cast<const std::uint8_t*>(thumbnail.pixels.data()),
                thumbnail.width, thumbnail.height, static_cast<long>(thumbnail.width) * 4)) {
    std::filesystem::remove(part, error);
    return false;
  }
  std::filesystem::rename(part, file, error);
  // A successful rename clears error, so a failure left by create_directories does not count here.
  if (!error) return true;
  std::filesystem::remove(part, error);
  return false;
}

}  // namespace tovin
