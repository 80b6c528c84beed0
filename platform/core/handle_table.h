// Numbered handles: sprites, images and objects live in tables keyed by a number in
// 1…22,000,000. A table is paged, so a few numbers near the top cost a page each, not an
// array of 22 million entries, and it keeps its live numbers sorted for drawing in order.
// Main thread only, like the rest of the kit: even Find moves the one-page cache.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/errors.h"

namespace kit {

inline constexpr int MaxNumber = 22'000'000;

inline bool IsValidNumber(int number) { return number >= 1 && number <= MaxNumber; }

template <typename Entry>
class HandleTable {
 public:
  // The entry behind `number`, or nullptr when the number is out of range or unused.
  const Entry* Find(int number) const {
    if (!IsValidNumber(number)) return nullptr;
    const Page* page = FindPage(number >> PageBits);
    if (page == nullptr || !page->used[number & PageMask]) return nullptr;
    return &page->entries[number & PageMask];
  }
  // Sound cast: the table itself is not const here.
  Entry* Find(int number) {
    return const_cast<Entry*>(static_cast<const HandleTable*>(this)->Find(number));
  }

  // Find, recording BadNumber or `missing` when there is nothing behind the number.
  Entry* Lookup(int number, KitError missing) {
    if (!IsValidNumber(number)) {
      Fail(KitError::BadNumber);
      return nullptr;
    }
    Entry* entry = Find(number);
    if (entry == nullptr) Fail(missing);
    return entry;
  }

  // The entry behind a valid number, made from `Entry{}` if it did not exist.
  // `created` tells which. Returns nullptr (recording BadNumber) for an invalid number.
  Entry* FindOrCreate(int number, bool* created = nullptr) {
    if (created) *created = false;
    if (!IsValidNumber(number)) {
      Fail(KitError::BadNumber);
      return nullptr;
    }
    Page& page = GetPage(number >> PageBits);
    const int slot = number & PageMask;
    if (!page.used[slot]) {
      page.used[slot] = true;
      page.entries[slot] = Entry{};
      const auto at = std::lower_bound(live_.begin(), live_.end(), number);
      if (at != live_.end() && *at == number) {
        --dead_;  // its removal was still in the list: it stands again
      } else {
        live_.insert(at, number);
      }
      if (created) *created = true;
      peak_ = std::max(peak_, Size());
      shrinkArmed_ = shrinkArmed_ || peak_ >= MinLiveCapacity;
    }
    return &page.entries[slot];
  }

  // Removes the entry behind `number`, if any (false when there was none). A page left with
  // no entry is freed, and the list of live numbers gives back its room once it is mostly
  // empty, so a table that grew and shrank costs what it holds, not what it once held.
  bool Erase(int number) {
    if (!IsValidNumber(number)) return false;
    const int index = number >> PageBits;
    Page* page = FindPage(index);
    const int slot = number & PageMask;
    if (page == nullptr || !page->used[slot]) return false;
    page->used[slot] = false;
    page->entries[slot] = Entry{};  // lets go of whatever the entry held
    // The number leaves the list later, with others: removing numbers one by one from the
    // front of a long sorted list would move the rest of it each time.
    if (++dead_ * 2 > live_.size()) Compact();
    if (page->used.none()) {
      pages_.erase(SlotAtOrAfter(index));
      lastPage_ = nullptr;
      lastIndex_ = -1;
      if (pages_.capacity() > MinLiveCapacity && pages_.size() < pages_.capacity() / 4) {
        pages_.shrink_to_fit();
      }
    }
    return true;
  }

  // True each time the table has fallen to a quarter of the most it held since the last
  // time, and when it has emptied, once it has held MinLiveCapacity entries: the moments to
  // hand memory back to the system, a few per drain however large.
  bool TakeShrink() {
    if (!shrinkArmed_ || (Size() * 4 > peak_ && Size() != 0)) return false;
    peak_ = Size();
    shrinkArmed_ = peak_ != 0;
    return true;
  }

  // Pages in use (for tests: empty ones are freed).
  std::size_t PageCount() const { return pages_.size(); }

  // Live numbers in ascending order.
  const std::vector<int>& Numbers() const {
    Compact();
    return live_;
  }
  std::size_t Size() const { return live_.size() - dead_; }
  bool Empty() const { return Size() == 0; }

  // Calls f(number, entry) for every live entry in ascending number order.
  template <typename F>
  void ForEach(F&& f) {
    for (std::size_t i = 0; i < live_.size(); ++i) {
      const int number = live_[i];
      if (Entry* entry = Find(number)) f(number, *entry);
    }
  }

  void Clear() {
    pages_.clear();
    live_.clear();
    dead_ = 0;
    peak_ = 0;
    shrinkArmed_ = false;
    lastPage_ = nullptr;
    lastIndex_ = -1;
  }

 private:
  static constexpr int PageBits = 10;
  static constexpr int PageSize = 1 << PageBits;
  static constexpr int PageMask = PageSize - 1;
  // Below this the live list keeps its room: shrinking a small list saves nothing.
  static constexpr std::size_t MinLiveCapacity = 1024;

  struct Page {
    std::array<Entry, PageSize> entries{};
    std::bitset<PageSize> used;
  };
  struct PageSlot {
    int index;
    std::unique_ptr<Page> page;
  };

  // The first page slot whose index is not below `index`.
  typename std::vector<PageSlot>::const_iterator SlotAtOrAfter(int index) const {
    return std::lower_bound(pages_.begin(), pages_.end(), index,
                            [](const PageSlot& s, int i) { return s.index < i; });
  }

  // Const: only the one-page cache changes, and that is mutable.
  Page* FindPage(int index) const {
    if (index == lastIndex_) return lastPage_;
    const auto it = SlotAtOrAfter(index);
    if (it == pages_.end() || it->index != index) return nullptr;
    lastIndex_ = index;
    lastPage_ = it->page.get();
    return lastPage_;
  }

  Page& GetPage(int index) {
    if (Page* page = FindPage(index)) return *page;
    const auto it = pages_.insert(SlotAtOrAfter(index), PageSlot{index, std::make_unique<Page>()});
    lastIndex_ = index;
    lastPage_ = it->page.get();
    return *lastPage_;
  }

  // Drops the removed numbers from the list, and gives back its room once it is mostly empty.
  void Compact() const {
    if (dead_ == 0) return;
    live_.erase(std::remove_if(live_.begin(), live_.end(), [this](int n) { return !Find(n); }),
                live_.end());
    dead_ = 0;
    if (live_.capacity() > MinLiveCapacity && live_.size() < live_.capacity() / 4) {
      live_.shrink_to_fit();
    }
  }

  std::vector<PageSlot> pages_;  // sorted by index; a program uses one or two
  // The live numbers, sorted, and among them `dead_` removed ones not yet dropped (Compact).
  // Mutable: Numbers() drops them first.
  mutable std::vector<int> live_;
  mutable std::size_t dead_ = 0;
  std::size_t peak_ = 0;  // the most entries since TakeShrink last said yes
  bool shrinkArmed_ = false;
  // The page of the last lookup: a frame looks up sprites 1…64 in order, all on one page.
  mutable Page* lastPage_ = nullptr;
  mutable int lastIndex_ = -1;
};

}  // namespace kit
