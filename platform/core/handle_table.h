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
      live_.insert(std::upper_bound(live_.begin(), live_.end(), number), number);
      if (created) *created = true;
    }
    return &page.entries[slot];
  }

  // Live numbers in ascending order.
  const std::vector<int>& Numbers() const { return live_; }
  std::size_t Size() const { return live_.size(); }
  bool Empty() const { return live_.empty(); }

  // Calls f(number, entry) for every live entry in ascending number order.
  template <typename F>
  void ForEach(F&& f) {
    for (int number : live_) f(number, *Find(number));
  }

  void Clear() {
    pages_.clear();
    live_.clear();
    lastPage_ = nullptr;
    lastIndex_ = -1;
  }

 private:
  static constexpr int PageBits = 10;
  static constexpr int PageSize = 1 << PageBits;
  static constexpr int PageMask = PageSize - 1;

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

  std::vector<PageSlot> pages_;  // sorted by index; a program uses one or two
  std::vector<int> live_;
  // The page of the last lookup: a frame looks up sprites 1…64 in order, all on one page.
  mutable Page* lastPage_ = nullptr;
  mutable int lastIndex_ = -1;
};

}  // namespace kit
