#pragma once
// An allowance that everything data files ask for of one kind (particle bytes, open clips) draws
// on together, process-wide. What does not fit is refused; the file that asked is named once.
#include <cstddef>
#include <set>
#include <string>

namespace util {

class DataBudget {
 public:
  explicit DataBudget(size_t limit) : m_Limit(limit) {}
  DataBudget(const DataBudget&) = delete;
  DataBudget& operator=(const DataBudget&) = delete;

  // Takes the amount when it fits in what is left; false (nothing taken) otherwise.
  bool Take(size_t amount);
  void GiveBack(size_t amount);
  // True the first time a file is refused, so that each file is named in the log once.
  bool FirstRefusal(const std::string& file) { return m_Refused.insert(file).second; }

  size_t GetLimit() const { return m_Limit; }
  size_t GetUsed() const { return m_Used; }

 private:
  size_t m_Limit;
  size_t m_Used = 0;
  std::set<std::string> m_Refused;
};

}  // namespace util
