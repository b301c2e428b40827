#include "foundation/data_budget.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using util::DataBudget;

TEST(DataBudget, ALeaseHoldsWhatWasTakenUntilItGoes) {
  DataBudget budget(100);
  {
    DataBudget::Lease a = budget.Take(60);
    ASSERT_TRUE(a);
    EXPECT_EQ(a.GetAmount(), 60u);
    EXPECT_EQ(budget.GetUsed(), 60u);
    // Past what is left: nothing is taken.
    DataBudget::Lease b = budget.Take(41);
    EXPECT_FALSE(b);
    EXPECT_EQ(b.GetAmount(), 0u);
    EXPECT_EQ(budget.GetUsed(), 60u);
    DataBudget::Lease c = budget.Take(40);
    ASSERT_TRUE(c);
    EXPECT_EQ(budget.GetUsed(), 100u);
    // Nothing is always granted, even from a spent budget.
    EXPECT_TRUE(budget.Take(0));
  }
  EXPECT_EQ(budget.GetUsed(), 0u);
}

// However a lease is moved, released or assigned over, what it took goes back exactly once.
TEST(DataBudget, WhatIsTakenGoesBackExactlyOnce) {
  DataBudget budget(100);
  DataBudget::Lease held = budget.Take(30);
  DataBudget::Lease other = budget.Take(20);
  {
    DataBudget::Lease moved(std::move(held));
    EXPECT_FALSE(held);  // NOLINT(bugprone-use-after-move): a moved-from lease is empty
    EXPECT_EQ(held.GetAmount(), 0u);
    EXPECT_EQ(moved.GetAmount(), 30u);
    EXPECT_EQ(budget.GetUsed(), 50u);
    held.Release();  // an empty lease gives nothing back
    EXPECT_EQ(budget.GetUsed(), 50u);
  }
  EXPECT_EQ(budget.GetUsed(), 20u);  // the lease it moved into gave it back

  // Assigning over a lease gives its own amount back first.
  held = budget.Take(10);
  EXPECT_EQ(budget.GetUsed(), 30u);
  held = std::move(other);
  EXPECT_EQ(held.GetAmount(), 20u);
  EXPECT_EQ(budget.GetUsed(), 20u);
  DataBudget::Lease& self = held;
  held = std::move(self);
  EXPECT_EQ(held.GetAmount(), 20u);
  EXPECT_EQ(budget.GetUsed(), 20u);

  // A second release, and the destruction after one, give nothing more back: the other taker's
  // amount stays counted.
  DataBudget::Lease third = budget.Take(5);
  held.Release();
  held.Release();
  EXPECT_FALSE(held);
  EXPECT_EQ(budget.GetUsed(), 5u);

  // Leases kept in a vector that grows move along with it.
  std::vector<DataBudget::Lease> many;
  for (int i = 0; i < 20; ++i) many.push_back(budget.Take(1));
  EXPECT_EQ(budget.GetUsed(), 25u);
  many.erase(many.begin(), many.begin() + 5);
  EXPECT_EQ(budget.GetUsed(), 20u);
  many.clear();
  third = DataBudget::Lease();
  EXPECT_EQ(budget.GetUsed(), 0u);
}

TEST(DataBudget, ShrinkingGivesTheRestBack) {
  DataBudget budget(100);
  DataBudget::Lease lease = budget.Take(90);
  lease.ShrinkTo(25);
  EXPECT_EQ(lease.GetAmount(), 25u);
  EXPECT_EQ(budget.GetUsed(), 25u);
  lease.ShrinkTo(40);  // never grows
  EXPECT_EQ(lease.GetAmount(), 25u);
  EXPECT_EQ(budget.GetUsed(), 25u);
  lease.Release();
  EXPECT_EQ(budget.GetUsed(), 0u);
}

TEST(DataBudget, EachRefusedFileIsNamedOnce) {
  DataBudget budget(1);
  EXPECT_TRUE(budget.FirstRefusal("a.p2d"));
  EXPECT_FALSE(budget.FirstRefusal("a.p2d"));
  EXPECT_TRUE(budget.FirstRefusal("b.p2d"));
}

}  // namespace
