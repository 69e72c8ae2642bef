#include "platform/MappedFile.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace tovin {

namespace {

// The live mappings the handler may mend, as address ranges; a free slot has end 0. A few are
// plenty: a mapping lives only while one file is indexed.
struct Slot {
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  // Offset of the first page that faulted, or the mapping's size while none has.
  std::atomic<std::size_t> cutAt{0};
};
constexpr int kSlots = 8;
Slot slots[kSlots];
struct sigaction previous {};
std::uintptr_t pageSize = 4096;

// Passes a signal that is not ours on as the handler before would have taken it.
void PassOn(int signal, siginfo_t* info, void* context) {
  if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
    previous.sa_sigaction(signal, info, context);
  } else if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL &&
             previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
  } else {
    // The default action: a fault recurs when the instruction is retried, a sent signal is
    // sent again.
    ::sigaction(SIGBUS, &previous, nullptr);
    if (info->si_code <= 0) ::raise(signal);
  }
}

// A page of a live mapping past the file's end: zero pages take the place of the rest of the
// mapping, so the interrupted read and all after it go on (writable, as an over mapping was).
// mmap is a plain system call here.
void OnBusError(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Slot& slot : slots) {
    const std::uintptr_t begin = slot.begin.load(std::memory_order_relaxed);
    const std::uintptr_t end = slot.end.load(std::memory_order_relaxed);
    if (info->si_code <= 0 || address < begin || address >= end) continue;
    const std::uintptr_t page = address & ~(pageSize - 1);
    void* zeros = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zeros == MAP_FAILED) break;
    if (page - begin < slot.cutAt.load(std::memory_order_relaxed))
      slot.cutAt.store(page - begin, std::memory_order_relaxed);
    return;
  }
  PassOn(signal, info, context);
}

void ZeroPages(void* start, std::size_t length) {
  ::mmap(start, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
}

void InstallHandler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  struct sigaction action {};
  action.sa_sigaction = &OnBusError;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, &previous);
}

}  // namespace

MappedFile::MappedFile(int fd, std::size_t length) : MappedFile(fd, length, nullptr) {}

MappedFile::MappedFile(int fd, std::size_t length, void* over) : over_(over != nullptr) {
  if (length == 0) return;
  InstallHandler();
  for (int k = 0; k < kSlots && slot_ < 0; ++k)
    if (slots[k].end.load(std::memory_order_relaxed) == 0) slot_ = k;
  if (slot_ < 0) return;
  void* data = over_ ? ::mmap(over, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, 0)
                     : ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
  if (data == MAP_FAILED) {
    // A fixed mapping that failed may have dropped the pages it was to replace.
    if (over_) ZeroPages(over, length);
    slot_ = -1;
    return;
  }
  data_ = static_cast<std::uint8_t*>(data);
  size_ = length;
  Slot& slot = slots[slot_];
  slot.cutAt.store(length, std::memory_order_relaxed);
  slot.begin.store(reinterpret_cast<std::uintptr_t>(data_), std::memory_order_relaxed);
  slot.end.store(reinterpret_cast<std::uintptr_t>(data_) + length, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

MappedFile::~MappedFile() {
  if (!data_) return;
  Slot& slot = slots[slot_];
  slot.end.store(0, std::memory_order_relaxed);
  slot.begin.store(0, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (over_)
    ZeroPages(data_, size_);
  else
    ::munmap(data_, size_);
}

std::size_t MappedFile::CutAt() const {
  return data_ ? slots[slot_].cutAt.load(std::memory_order_relaxed) : size_;
}

void MappedFile::Release(std::size_t offset) {
  const std::size_t upTo = std::min(offset, size_) & ~(static_cast<std::size_t>(pageSize) - 1);
  if (!data_ || upTo <= released_) return;
  ::madvise(data_ + released_, upTo - released_, MADV_DONTNEED);
  released_ = upTo;
}

}  // namespace tovin
