// Runs a fuzz target over the inputs kept in its corpus folder, once each, without fuzzing: the
// regression test of every finding mended so far.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// As the fuzzer's -malloc_limit_mb in scripts/fuzz: an input that makes the reader ask for more
// than 1 GB in one allocation is a finding, not a slow pass.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=1024"; }

// Optional, as for libFuzzer: a target without it needs no preparation.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  int inputs = 0;
  for (int i = 1; i < argc; ++i) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i]))
      if (entry.is_regular_file()) files.push_back(entry.path());
    for (const std::filesystem::path& path : files) {
      std::ifstream in(path, std::ios::binary);
      std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
      ++inputs;
    }
  }
  std::printf("%d inputs replayed\n", inputs);
  // A corpus that is missing or empty tests nothing.
  return inputs > 0 ? 0 : 1;
}
