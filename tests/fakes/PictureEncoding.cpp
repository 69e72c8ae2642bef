/*
 * Encodes small pictures with libpng and libjpeg into strings, and hands bytes out in limited
 * pieces for testing decoders. The EncodePng that takes a colour function fills a PngPicture and
 * passes it to the other, which writes the chunks in the order libpng wants: header, palette,
 * transparency and background before the rows. EncodeJpeg asks its colour function for each pixel
 * while writing line by line.
 */
#include "fakes/PictureEncoding.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace tovin::testing {

namespace {

// The io pointer is the output string given to png_set_write_fn.
void Append(png_structp png, png_bytep data, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), n);
}
// There is nothing to flush, but with a null function libpng would use its own, which takes the io
// pointer for a FILE.
void Flush(png_structp) {}

}  // namespace

std::string EncodePng(const PngPicture& picture) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png encoding failed");
  png_set_write_fn(png, &out, Append, Flush);
  png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colourType,
               picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // An incomplete triple at the end is left out.
  for (std::size_t i = 0; i + 2 < picture.palette.size(); i += 3)
    palette.push_back({picture.palette[i], picture.palette[i + 1], picture.palette[i + 2]});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_color_16 grey{};
  if (picture.transparentGrey) grey.gray = *picture.transparentGrey;
  // Both forms are passed together; libpng uses the alphas for a palette picture and the single
  // value for a grey one.
  if (!picture.transparency.empty() || picture.transparentGrey)
    png_set_tRNS(png, info, picture.transparency.data(),
                 static_cast<int>(picture.transparency.size()), &grey);
  if (picture.background) {
    png_color_16 background{};
    const std::vector<std::uint16_t>& b = *picture.background;
    if (picture.colourType == PNG_COLOR_TYPE_PALETTE)
      background.index = static_cast<png_byte>(b[0]);
    else if (b.size() == 1)
      background.gray = b[0];
    else
      background.red = b[0], background.green = b[1], background.blue = b[2];
    png_set_bKGD(png, info, &background);
  }
  png_write_info(png, info);
  // Rows are packed into whole bytes: 10 pixels of 1 bit take 2 bytes, and picture.rows must be
  // laid out that way.
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  std::vector<png_bytep> rows;
  std::vector<std::uint8_t> data = picture.rows;
  // Missing rows become zeros and extra bytes are cut. Resizing comes before the row pointers are
  // taken, since it may move the data.
  data.resize(rowBytes * picture.height);
  for (int y = 0; y < picture.height; ++y) rows.push_back(&data[rowBytes * y]);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string EncodePng(int width, int height, bool alpha,
                      const std::function<std::vector<int>(int x, int y)>& colour) {
  PngPicture picture;
  picture.width = width;
  picture.height = height;
  picture.colourType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::vector<int> c = colour(x, y);
      // Values the function leaves out become 255, so {r, g, b} gives an opaque pixel in an RGBA
      // picture.
      for (int k = 0; k < (alpha ? 4 : 3); ++k)
        picture.rows.push_back(
            static_cast<std::uint8_t>(k < static_cast<int>(c.size()) ? c[k] : 255));
    }
  return EncodePng(picture);
}

std::string EncodeJpeg(int width, int height,
                       const std::function<std::vector<int>(int x, int y)>& colour, int components,
                       bool progressive, int quality, bool ycck) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The standard handler prints a fatal error and ends the process, so no failure is returned to
  // the caller.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
  // Defaults depend on in_color_space and overwrite earlier settings, so the input format comes
  // before and the choices below after. The progressive script is made last because it depends on
  // the file's colour space.
  jpeg_set_defaults(&info);
  if (ycck) jpeg_set_colorspace(&info, JCS_YCCK);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * components);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < width; ++x) {
      // jpeg_write_scanlines advances next_scanline, which therefore serves as y. The function
      // must give at least as many values as there are components; none are filled in here.
      std::vector<int> c = colour(x, static_cast<int>(info.next_scanline));
      for (int k = 0; k < components; ++k)
        row[static_cast<std::size_t>(x * components + k)] = static_cast<JSAMPLE>(c[k]);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Given a null buffer, libjpeg allocates one itself and sets its size when compression finishes;
  // the caller must free it.
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
}

int MemoryBytes::Read(std::uint8_t* out, int n) {
  // With 10 bytes, pieces of 4 and a large n, the calls give 4, 4, 2 and then 0. A negative n
  // reads nothing.
  const std::size_t take =
      std::min({bytes_.size() - used_, static_cast<std::size_t>(std::max(n, 0)),
                static_cast<std::size_t>(piece_)});
  std::memcpy(out, bytes_.data() + used_, take);
  used_ += take;
  return static_cast<int>(take);
}

}  // namespace tovin::testing
