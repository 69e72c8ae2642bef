#pragma once

#include <string>

namespace tovin {

// The reading face used when none is stored: the first installed of "DejaVu Serif" and
// "Liberation Serif", else the family fontconfig picks for "serif". Looked up once.
const std::u16string& DesktopSerifFace();
// The family fontconfig picks for "monospace" (DejaVu Sans Mono where it is installed). Looked up
// once.
const std::u16string& DesktopMonospaceFace();

}  // namespace tovin
