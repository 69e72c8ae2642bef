#include "tools/PngFile.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace tovin::tool {

namespace {

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Runs the libpng steps; libpng reports its errors by jumping back to the setjmp here, so
// nothing with a destructor lives in this function.
bool WriteRows(std::FILE* file, const std::uint8_t* pixels, int width, int height, long stride) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, Z_BEST_SPEED);
  // A small match table: the compressor clears less of it each time its window moves on, which
  // costs more than the matches a large one finds on a page of text.
  png_set_compression_mem_level(png, 2);
  png_write_info(png, info);
  // Each pixel is four bytes B, G, R, A on a little-endian machine, A, R, G, B on a big-endian
  // one: libpng drops the filler byte and, where needed, swaps blue and red.
  const std::uint32_t probe = 1;
  const bool little = *reinterpret_cast<const std::uint8_t*>(&probe) == 1;
  png_set_filler(png, 0, little ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
  if (little) png_set_bgr(png);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels + static_cast<long>(y) * stride));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const std::uint8_t* pixels, int width, int height,
              long stride) {
  std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  if (!WriteRows(file.get(), pixels, width, height, stride)) return false;
  return std::fclose(file.release()) == 0;
}

}  // namespace tovin::tool
