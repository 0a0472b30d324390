#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "ai/candidate_tree.h"
#include "ai/choose_move.h"
#include "ai_support.h"
#include "alloc_counter.h"

namespace {

void* volatile escaped = nullptr;  // keeps the probe allocation from being optimised away

TEST(SearchAllocation, TheCounterSeesAllocations) {
  const std::size_t before = AllocationCount();
  auto p = std::make_unique<int>(7);
  escaped = p.get();
  EXPECT_EQ(AllocationCount(), before + 1);
}

TEST(SearchAllocation, BuildingTheTreeAndChoosingAllocateNothing) {
  int searches = 0;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 rng(seed);
    PlayRandomMoves(rng, static_cast<int>(seed) * 3);
    const std::size_t before = AllocationCount();
    BuildCandidateTree();
    if (keptCount > 0) {
      ChooseMove();
      ++searches;
    }
    EXPECT_EQ(AllocationCount(), before) << "seed " << seed;
  }
  EXPECT_GT(searches, 10);
}

}  // namespace
