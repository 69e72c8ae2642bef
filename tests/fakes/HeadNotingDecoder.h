#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/ImageDecoder.h"

namespace tovin::testing {

// Notes the first four bytes of the last picture it was given and answers a blank bitmap of the
// largest size allowed.
struct HeadNotingDecoder final : ImageDecoder {
  DecodedImage Decode(std::u16string_view, ImageBytes& bytes, DrawingSurface*, int maxWidth,
                      int maxHeight, int) const override {
    std::uint8_t first[4] = {};
    head =
        std::string(reinterpret_cast<char*>(first), static_cast<std::size_t>(bytes.Read(first, 4)));
    return {std::make_unique<Bitmap>(maxWidth, maxHeight, PixelFormat::Bgr888), maxWidth,
            maxHeight};
  }
  mutable std::string head;
};

}  // namespace tovin::testing
