#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ImageDecoder.h"

namespace tovin {

// The bytes of a picture embedded in a FictionBook file, decoded from the base64 text of its
// runs as they are read. Characters outside the base64 alphabet are skipped; "=" ends the data.
class PictureStream final : public ImageBytes {
 public:
  // Gives the text of one run of the picture; false when it cannot be read.
  using FetchRun = std::function<bool(int run, std::u16string& text)>;

  PictureStream(FetchRun fetch, int firstRun, int runCount);

  // Copies up to n bytes; fewer only at the end of the data.
  int Read(std::uint8_t* out, int n) override;

 private:
  void Decode(std::u16string_view text);
  void Finish();

  FetchRun fetch_;
  int nextRun_;
  int endRun_;
  std::vector<std::uint8_t> bytes_;
  std::size_t used_ = 0;
  std::uint32_t group_ = 0;
  int groupValues_ = 0;
  bool ended_ = false;
};

}  // namespace tovin
