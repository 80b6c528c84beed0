// HandleTable: the number rules every sprite, image and object table follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/handle_table.h"
#include "platform/kit_diagnostics.h"

// Every allocation of this executable is weighed, so a test can see what a table costs.
// (GCC takes the malloc/free pair below for a mismatch once it inlines them; it is not one.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::atomic<std::size_t> allocatedBytes{0};
}  // namespace

void* operator new(std::size_t size) {
  allocatedBytes += size;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using kit::HandleTable;
using kit::KitError;

struct Entry {
  int value = 0;
  float x = 0, y = 0, z = 0;
};

struct NumberCase {
  int number;
  bool valid;
};
const NumberCase Numbers[] = {
    {INT_MIN, false}, {-1, false},        {0, false},          {1, true},
    {2, true},        {1023, true},       {1024, true},        {1025, true},
    {21'999'999, true}, {22'000'000, true}, {22'000'001, false}, {INT_MAX, false},
};

TEST(HandleTable, NumbersNeverCreatedFindNothingAndRecordWhy) {
  HandleTable<Entry> table;
  for (const NumberCase& c : Numbers) {
    kit::ClearError();
    EXPECT_EQ(table.Find(c.number), nullptr) << c.number;
    EXPECT_EQ(kit::LastError(), KitError::None) << "Find records nothing: " << c.number;
    EXPECT_EQ(table.Lookup(c.number, KitError::NoSuchObject), nullptr) << c.number;
    EXPECT_EQ(kit::LastError(), c.valid ? KitError::NoSuchObject : KitError::BadNumber) << c.number;
  }
  EXPECT_TRUE(table.Empty());
}

TEST(HandleTable, OnlyValidNumbersAreCreatedAndThenFound) {
  HandleTable<Entry> table;
  std::vector<int> valid;
  for (const NumberCase& c : Numbers) {
    kit::ClearError();
    bool created = !c.valid;  // must be overwritten either way
    Entry* entry = table.FindOrCreate(c.number, &created);
    if (!c.valid) {
      EXPECT_EQ(entry, nullptr) << c.number;
      EXPECT_FALSE(created) << c.number;
      EXPECT_EQ(kit::LastError(), KitError::BadNumber) << c.number;
      continue;
    }
    valid.push_back(c.number);
    ASSERT_NE(entry, nullptr) << c.number;
    EXPECT_TRUE(created) << c.number;
    EXPECT_EQ(kit::LastError(), KitError::None) << c.number;
    entry->value = c.number;

    EXPECT_EQ(table.FindOrCreate(c.number, &created), entry) << c.number;
    EXPECT_FALSE(created) << "a second FindOrCreate only finds: " << c.number;
    EXPECT_EQ(table.Lookup(c.number, KitError::NoSuchSprite), entry) << c.number;
    EXPECT_EQ(kit::LastError(), KitError::None) << c.number;
  }
  EXPECT_EQ(table.Numbers(), valid);  // the table lists valid numbers ascending, once each
  for (const NumberCase& c : Numbers) {
    const Entry* entry = std::as_const(table).Find(c.number);
    EXPECT_EQ(entry != nullptr, c.valid) << c.number;
    if (entry != nullptr) {
      EXPECT_EQ(entry->value, c.number);
    }
  }
}

// Numbers arrive in any order and across pages; the list stays sorted, and an entry stays
// where it was made (callers keep pointers across creations).
TEST(HandleTable, CreationInAnyOrderKeepsNumbersSortedAndEntriesInPlace) {
  const int order[] = {5000, 3, 22'000'000, 1024, 1, 700'000, 1023, 2048, 64, 2, 21'000'000, 1025};
  HandleTable<Entry> table;
  std::vector<std::pair<int, Entry*>> made;
  for (int number : order) {
    Entry* entry = table.FindOrCreate(number);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->value, 0) << "a new entry starts as Entry{}: " << number;
    entry->value = number;
    made.emplace_back(number, entry);
    ASSERT_TRUE(std::is_sorted(table.Numbers().begin(), table.Numbers().end())) << number;
    ASSERT_EQ(table.Size(), made.size());
  }
  for (const auto& [number, entry] : made) {
    EXPECT_EQ(table.Find(number), entry) << number;
    EXPECT_EQ(entry->value, number);
  }
  std::vector<int> visited;
  table.ForEach([&](int number, Entry& entry) {
    EXPECT_EQ(entry.value, number);
    visited.push_back(number);
  });
  EXPECT_EQ(visited, table.Numbers());

  table.Clear();
  EXPECT_TRUE(table.Empty());
  EXPECT_EQ(table.Find(5000), nullptr);
  EXPECT_EQ(table.FindOrCreate(5000)->value, 0);
}

// Numbers near the top must not cost an array of 22 million entries (352 MB here).
TEST(HandleTable, ATableHoldingOnlyTheLargestNumberStaysSmall) {
  HandleTable<Entry> table;
  const std::size_t before = allocatedBytes;
  ASSERT_NE(table.FindOrCreate(22'000'000), nullptr);
  ASSERT_NE(table.FindOrCreate(21'999'999), nullptr);  // same page
  const std::size_t cost = allocatedBytes - before;
  // One page of 1024 entries of 16 bytes plus its bookkeeping.
  EXPECT_LT(cost, std::size_t{24 * 1024}) << cost << " bytes";
}

TEST(HandleTable, AnErasedNumberIsGoneUntilMadeAgainAfresh) {
  HandleTable<Entry> table;
  for (int number : {1, 2, 1024, 22'000'000}) table.FindOrCreate(number)->value = number;
  EXPECT_TRUE(table.Erase(2));
  EXPECT_FALSE(table.Erase(2)) << "nothing left to erase";
  for (int bad : {0, -1, 22'000'001, 3}) EXPECT_FALSE(table.Erase(bad)) << bad;
  EXPECT_EQ(table.Find(2), nullptr);
  kit::ClearError();
  EXPECT_EQ(table.Lookup(2, KitError::NoSuchSprite), nullptr);
  EXPECT_EQ(kit::LastError(), KitError::NoSuchSprite);
  EXPECT_EQ(table.Numbers(), (std::vector<int>{1, 1024, 22'000'000}));
  EXPECT_EQ(table.Size(), 3u);
  bool created = false;
  EXPECT_EQ(table.FindOrCreate(2, &created)->value, 0) << "made again, it starts as Entry{}";
  EXPECT_TRUE(created);
  EXPECT_EQ(table.Numbers(), (std::vector<int>{1, 2, 1024, 22'000'000}));
}

// A fixed pseudo-random sequence, the same on every system.
auto Sequence(unsigned seed) {
  return [state = seed]() mutable { return state = state * 1103515245u + 12345u; };
}

// Removed numbers leave the sorted list in batches: against a plain set, every mix of
// creating, erasing and making again keeps the same numbers, once each, in order.
TEST(HandleTable, CreatingAndErasingInAnyMixMatchesASet) {
  HandleTable<Entry> table;
  std::set<int> model;
  auto next = Sequence(12345);
  for (int step = 0; step < 20'000; ++step) {
    const int number = 1 + static_cast<int>((next() >> 8) % 3000);  // three pages
    if ((next() >> 12) % 3 == 0) {
      EXPECT_EQ(table.Erase(number), model.erase(number) == 1) << number;
    } else {
      table.FindOrCreate(number);
      model.insert(number);
    }
    ASSERT_EQ(table.Size(), model.size()) << step;
  }
  EXPECT_EQ(table.Numbers(), std::vector<int>(model.begin(), model.end()));
  std::vector<int> visited;
  table.ForEach([&](int number, Entry&) { visited.push_back(number); });
  EXPECT_EQ(visited, std::vector<int>(model.begin(), model.end()));
}

// The one-page cache after its page is freed: the next use of that page, whatever it is,
// must find no page or a new one, never the freed one.
TEST(HandleTable, APageFreedWhileCachedIsNeverUsedAgain) {
  struct Case {
    const char* name;
    int again;  // made on the freed page right after
  };
  for (const Case& c : {Case{"the same number", 5}, Case{"another number of its page", 7},
                        Case{"the page's last number", 1023}}) {
    SCOPED_TRACE(c.name);
    HandleTable<Entry> table;
    table.FindOrCreate(3000)->value = 3000;
    table.FindOrCreate(5)->value = 5;
    EXPECT_TRUE(table.Erase(5));  // the cache held page 0, now freed
    EXPECT_EQ(table.PageCount(), 1u);
    EXPECT_EQ(table.Find(c.again), nullptr);
    table.FindOrCreate(c.again)->value = c.again;
    EXPECT_EQ(table.PageCount(), 2u) << "a page of its own again";
    EXPECT_EQ(table.Find(3000)->value, 3000);  // the cache moves away...
    ASSERT_NE(table.Find(c.again), nullptr);   // ...and back
    EXPECT_EQ(table.Find(c.again)->value, c.again);
    EXPECT_EQ(table.Numbers(), (std::vector<int>{c.again, 3000}));
  }
}

// The mix of CreatingAndErasingInAnyMixMatchesASet with a few numbers a page, so pages empty,
// are freed and come back all the time, the cache among them.
TEST(HandleTable, PagesThatEmptyAndComeBackMatchASet) {
  HandleTable<Entry> table;
  std::set<int> model;
  auto next = Sequence(54321);
  for (int step = 0; step < 20'000; ++step) {
    const int page = static_cast<int>((next() >> 8) % 4);
    const int number = 1 + page * 1024 + static_cast<int>((next() >> 8) % 3);
    if ((next() >> 12) % 2 == 0) {
      EXPECT_EQ(table.Erase(number), model.erase(number) == 1) << number;
    } else {
      table.FindOrCreate(number)->value = number;
      model.insert(number);
    }
    std::set<int> pages;
    for (int n : model) pages.insert(n >> 10);
    ASSERT_EQ(table.PageCount(), pages.size()) << step;
    for (int n = 1; n <= 4 * 1024; n += 1024) {
      for (int i = 0; i < 3; ++i) {
        const Entry* entry = table.Find(n + i);
        ASSERT_EQ(entry != nullptr, model.count(n + i) == 1) << step << ": " << n + i;
        if (entry != nullptr) {
          ASSERT_EQ(entry->value, n + i);
        }
      }
    }
  }
  EXPECT_EQ(table.Numbers(), std::vector<int>(model.begin(), model.end()));
}

TEST(HandleTable, PagesLeftEmptyAreFreed) {
  HandleTable<Entry> table;
  for (int number : {5, 6, 2000, 700'000}) table.FindOrCreate(number);
  EXPECT_EQ(table.PageCount(), 3u);
  table.Erase(5);
  EXPECT_EQ(table.PageCount(), 3u) << "6 still lives on the first page";
  table.Erase(6);
  table.Erase(700'000);
  EXPECT_EQ(table.PageCount(), 1u);
  EXPECT_NE(table.Find(2000), nullptr) << "the page cache must not point at a freed page";
  table.Erase(2000);
  EXPECT_EQ(table.PageCount(), 0u);
  EXPECT_TRUE(table.Empty());
  EXPECT_EQ(table.Find(6), nullptr);
}

}  // namespace
