#pragma once

#include <cstddef>

namespace tovin {

// Blocks of whole pages, each made by the system apart from the heap, for a library's large
// buffers: a file can then be mapped over one in place (MappedFile's over form), so that the
// library reads the file where it expects its own copy. A few blocks live at once; asking for
// more answers null, and the caller takes heap memory instead. One thread.
void* AllocatePageAligned(std::size_t bytes);
// Gives a block back; false, doing nothing, when block is not one of these.
bool FreePageAligned(void* block);
// The bytes of the block that starts at block, 0 when none does.
std::size_t PageAlignedSize(const void* block);

}  // namespace tovin
