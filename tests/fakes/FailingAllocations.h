#pragma once

#include <cstddef>

namespace tovin::testing {

// While it lives, the XML parsers made (their memory: XmlParser::OverrideMemory) take memory that
// fails from the allocation numbered failAt on, counted from 1, as a sweep through every
// allocation needs. libxml2 keeps its own: on a failed allocation inside a chunk its HTML parser
// (2.9.14) may loop for ever.
class FailingAllocations {
 public:
  explicit FailingAllocations(std::size_t failAt);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  // Whether an allocation was refused.
  bool Failed() const;
  // The XML parsers' blocks taken and not yet given back.
  static std::ptrdiff_t LiveParserBlocks();
};

}  // namespace tovin::testing
