#pragma once
// An allowance that everything data files ask for of one kind (particle bytes, open clips,
// decoded pictures) draws on together. What does not fit is refused; the file that asked is
// named once. What is taken is held by a lease, which gives it back when it goes.
#include <cstddef>
#include <set>
#include <string>

namespace util {

class DataBudget {
 public:
  // An amount taken from a budget; it goes back when the lease is destroyed, assigned over or
  // released. Moving hands the amount over: only one lease ever holds it. The budget must
  // outlive its leases.
  class Lease {
   public:
    Lease() = default;
    Lease(Lease&& other) noexcept;
    Lease& operator=(Lease&& other) noexcept;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() { Release(); }

    // True when the take was granted (even of nothing) and not given back yet.
    explicit operator bool() const { return m_pBudget != nullptr; }
    size_t GetAmount() const { return m_Amount; }
    // Gives the amount back now; an empty lease after.
    void Release();
    // Keeps only amount of what is held (at most the amount held) and gives the rest back.
    void ShrinkTo(size_t amount);

   private:
    friend class DataBudget;
    Lease(DataBudget* budget, size_t amount) : m_pBudget(budget), m_Amount(amount) {}

    DataBudget* m_pBudget = nullptr;
    size_t m_Amount = 0;
  };

  explicit DataBudget(size_t limit) : m_Limit(limit) {}
  DataBudget(const DataBudget&) = delete;
  DataBudget& operator=(const DataBudget&) = delete;

  // A lease of the amount when it fits in what is left; an empty lease (nothing taken) otherwise.
  [[nodiscard]] Lease Take(size_t amount);
  // True the first time a file is refused, so that each file is named in the log once.
  bool FirstRefusal(const std::string& file) { return m_Refused.insert(file).second; }

  size_t GetLimit() const { return m_Limit; }
  size_t GetUsed() const { return m_Used; }

 private:
  void GiveBack(size_t amount);

  size_t m_Limit;
  size_t m_Used = 0;
  std::set<std::string> m_Refused;
};

}  // namespace util
