#include "formats/plaintext/PlainTextIndex.h"

#include <algorithm>

namespace tovin {

namespace {

// Fewer empty paragraphs than this in a row are cheaper as entries of their own.
constexpr int kShortestRun = 4;

// The last run whose field (first paragraph or entry) is at or before value, or -1.
template <typename Runs, typename Field>
int LastRunAtOrBefore(const Runs& runs, int value, Field field) {
  int low = 0;
  int high = runs.Count() - 1;
  if (high < 0 || runs[0].*field > value) return -1;
  while (low < high) {
    int middle = low + (high - low + 1) / 2;
    if (runs[middle].*field <= value)
      low = middle;
    else
      high = middle - 1;
  }
  return low;
}

}  // namespace

void PlainTextIndex::FlushEmpty() {
  if (pending_ >= kShortestRun) {
    runs_.Append(
        {count_ - pending_, entries_.Count(), pending_, static_cast<std::int32_t>(pendingStride_)});
    AddEntry(pendingOffset_, pendingBytes_);
  } else {
    for (int k = 0; k < pending_; ++k) AddEntry(pendingOffset_ + k * pendingStride_, pendingBytes_);
  }
  pending_ = 0;
}

void PlainTextIndex::AddSlow(std::uint32_t offset, int byteLength, int chars) {
  if (chars == 0) {
    if (pending_ == 1 && byteLength == pendingBytes_) {
      pendingStride_ = offset - pendingOffset_;
    } else if (pending_ == 0 || byteLength != pendingBytes_ ||
               offset != pendingOffset_ + pending_ * pendingStride_) {
      FlushEmpty();
      pendingOffset_ = offset;
      pendingBytes_ = byteLength;
      pendingStride_ = 0;
    }
    ++pending_;
    ++count_;
    return;
  }
  FlushEmpty();
  AddEntry(offset, byteLength);
  ++count_;
  chars_ += chars;
}

bool PlainTextIndex::Add(const Record* records, std::size_t n) {
  bool empty = false;
  std::size_t i = 0;
  while (i < n) {
    if (records[i].chars == 0 || pending_ != 0) {
      empty |= records[i].chars == 0;
      AddSlow(records[i].offset, records[i].byteLength, records[i].chars);
      ++i;
      continue;
    }
    // A run of paragraphs with characters goes straight into the room of the entries' chunk.
    std::size_t free = 0;
    Entry* room = entries_.Room(free);
    const std::size_t end = std::min(n, i + free);
    // Characters never outnumber bytes, and a source has fewer than 2^31 bytes, so the running
    // count stays an int.
    std::int32_t chars = chars_;
    std::size_t k = i;
    for (; k < end && records[k].chars != 0; ++k) {
      *room++ = {static_cast<std::int32_t>(records[k].offset), chars, records[k].byteLength};
      chars += records[k].chars;
    }
    entries_.Commit(k - i);
    count_ += static_cast<int>(k - i);
    chars_ = chars;
    i = k;
  }
  return empty;
}

void PlainTextIndex::Finish() {
  FlushEmpty();
  AddEntry(0, 0);
}

int PlainTextIndex::RunBefore(int para) const {
  return LastRunAtOrBefore(runs_, para, &Run::firstPara);
}

int PlainTextIndex::RunAtOrBeforeEntry(int entry) const {
  return LastRunAtOrBefore(runs_, entry, &Run::entry);
}

PlainTextIndex::Place PlainTextIndex::Find(int para) const {
  int k = RunBefore(para);
  if (k < 0) return {para, 0, 0};
  const Run& run = runs_[k];
  if (para < run.firstPara + run.count) return {run.entry, para - run.firstPara, run.stride};
  return {run.entry + 1 + (para - run.firstPara - run.count), 0, 0};
}

int PlainTextIndex::Start(int para) const { return entries_[Find(para).entry].charsBefore; }

std::uint32_t PlainTextIndex::Offset(int para) const {
  Place place = Find(para);
  return static_cast<std::uint32_t>(entries_[place.entry].offset) +
         static_cast<std::uint32_t>(place.within) * static_cast<std::uint32_t>(place.stride);
}

int PlainTextIndex::Bytes(int para) const { return entries_[Find(para).entry].byteLength; }

int PlainTextIndex::At(int position) const {
  // The last entry whose start is at or before the position, before the closing one.
  int low = 0;
  int high = entries_.Count() - 2;
  while (low < high) {
    int middle = low + (high - low + 1) / 2;
    if (entries_[middle].charsBefore <= position)
      low = middle;
    else
      high = middle - 1;
  }
  int k = RunAtOrBeforeEntry(low);
  if (k < 0) return low;
  const Run& run = runs_[k];
  // A run's paragraphs all start where its entry does: the last of them is the one.
  if (run.entry == low) return run.firstPara + run.count - 1;
  return run.firstPara + run.count + (low - run.entry - 1);
}

}  // namespace tovin
