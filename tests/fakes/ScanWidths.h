#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/VectorWidth.h"

namespace tovin::testing {

// Byte scans at each width, narrowest first, as test parameters.
inline constexpr VectorWidth kScanWidths[] = {VectorWidth::Bytes, VectorWidth::Sse2,
                                              VectorWidth::Avx2};

inline std::string ScanWidthName(const ::testing::TestParamInfo<VectorWidth>& info) {
  switch (info.param) {
    case VectorWidth::Bytes:
      return "Bytes";
    case VectorWidth::Sse2:
      return "Sse2";
    case VectorWidth::Avx2:
      return "Avx2";
  }
  return "Unknown";
}

// A test whose scans are limited to its parameter's width, skipped where the processor lacks
// it; the limit is lifted after.
class ScanWidthTest : public ::testing::TestWithParam<VectorWidth> {
 protected:
  void SetUp() override {
    LimitScanWidth(GetParam());
    if (ScanWidth() != GetParam())
      GTEST_SKIP() << "the processor cannot scan at " << ScanWidthName({GetParam(), 0});
  }
  void TearDown() override { LimitScanWidth(VectorWidth::Avx2); }
};

}  // namespace tovin::testing
