#include "fakes/FailingAllocations.h"

#include <atomic>

#include "formats/markup/ExpatMemory.h"
#include "formats/markup/XmlParser.h"

namespace tovin::testing {

namespace {

// Parsers on worker threads count here too.
std::atomic<std::size_t> failAt = 0;
std::atomic<std::size_t> made = 0;
std::atomic<bool> failed = false;
std::atomic<std::ptrdiff_t> liveParserBlocks = 0;

// Counts one allocation; false when it is to fail.
bool Allow() {
  if (++made < failAt) return true;
  failed = true;
  return false;
}

// The parsers' memory is the reader's own, so that its page blocks are swept too; its release
// takes back heap blocks as well.
void* ParserMalloc(std::size_t bytes) {
  void* block = Allow() ? ExpatMemory().malloc_fcn(bytes) : nullptr;
  liveParserBlocks += block != nullptr;
  return block;
}

void* ParserRealloc(void* memory, std::size_t bytes) {
  void* block = Allow() ? ExpatMemory().realloc_fcn(memory, bytes) : nullptr;
  liveParserBlocks += block != nullptr && memory == nullptr;
  return block;
}

void ParserFree(void* memory) {
  liveParserBlocks -= memory != nullptr;
  ExpatMemory().free_fcn(memory);
}

const XML_Memory_Handling_Suite kParserMemory{&ParserMalloc, &ParserRealloc, &ParserFree};

}  // namespace

FailingAllocations::FailingAllocations(std::size_t at) {
  failAt = at;
  made = 0;
  failed = false;
  XmlParser::OverrideMemory(&kParserMemory);
}

FailingAllocations::~FailingAllocations() { XmlParser::OverrideMemory(nullptr); }

bool FailingAllocations::Failed() const { return failed; }

std::ptrdiff_t FailingAllocations::LiveParserBlocks() { return liveParserBlocks; }

}  // namespace tovin::testing
