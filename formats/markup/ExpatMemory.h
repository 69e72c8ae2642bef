#pragma once

#include <expat.h>

namespace tovin {

// Memory for an XML parser in which its large buffers are blocks of whole pages of their own
// (PageAlignedBlocks), so that a file can be mapped over the buffer the parser reads from.
// Smaller requests, and large ones when no block is free, go to the heap.
const XML_Memory_Handling_Suite& ExpatMemory();

}  // namespace tovin
