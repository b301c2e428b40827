#pragma once
// The journal of the HUD. This minimal version only remembers its entries and whether it shows.
#include <string>
#include <vector>

class ZAVGameUI;

class ZAVJournal {
 public:
  explicit ZAVJournal(ZAVGameUI* ui) : m_pUI(ui) {}
  virtual ~ZAVJournal() = default;

  virtual void SetupUI() {}
  virtual void Show(const std::string&) { m_bVisible = true; }
  virtual void Hide() { m_bVisible = false; }
  void AddEntry(const std::string& id) { m_Entries.push_back(id); }
  bool IsVisible() const { return m_bVisible; }

  ZAVGameUI* m_pUI;
  std::vector<std::string> m_Entries;
  bool m_bVisible = false;
};
