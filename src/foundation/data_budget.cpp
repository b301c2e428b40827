/*
 * Take raises the used count only when the amount fits in what is left, and hands back a lease
 * that points at the budget. Destroying, releasing, shrinking or move-assigning a lease returns
 * its share through the private GiveBack.
 */
#include "foundation/data_budget.h"

#include <cassert>
#include <utility>

namespace util {

DataBudget::Lease::Lease(Lease&& other) noexcept
    : m_pBudget(std::exchange(other.m_pBudget, nullptr)), m_Amount(std::exchange(other.m_Amount, 0)) {}

DataBudget::Lease& DataBudget::Lease::operator=(Lease&& other) noexcept {
  if (this != &other) {
    Release();
    m_pBudget = std::exchange(other.m_pBudget, nullptr);
    m_Amount = std::exchange(other.m_Amount, 0);
  }
  return *this;
}

void DataBudget::Lease::Release() {
  if (m_pBudget) m_pBudget->GiveBack(m_Amount);
  m_pBudget = nullptr;
  m_Amount = 0;
}

void DataBudget::Lease::ShrinkTo(size_t amount) {
  if (!m_pBudget || amount >= m_Amount) return;
  m_pBudget->GiveBack(m_Amount - amount);
  m_Amount = amount;
}

DataBudget::Lease DataBudget::Take(size_t amount) {
  // Comparing against m_Limit - m_Used cannot wrap, because Take is the only thing that raises
  // m_Used and it never lets it pass m_Limit.
  if (amount > m_Limit - m_Used) return Lease();
  m_Used += amount;
  return Lease(this, amount);
}

void DataBudget::GiveBack(size_t amount) {
  assert(amount <= m_Used);
  m_Used -= amount;
}

}  // namespace util
