#include "foundation/data_budget.h"

#include <algorithm>

namespace util {

bool DataBudget::Take(size_t amount) {
  if (amount > m_Limit - m_Used) return false;
  m_Used += amount;
  return true;
}

void DataBudget::GiveBack(size_t amount) { m_Used -= std::min(amount, m_Used); }

}  // namespace util
