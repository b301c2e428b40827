#pragma once
// The working folder is the demo's data/ for the life of this object.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace testenv {

class InDemoData {
 public:
  InDemoData() {
    if (getcwd(m_old, sizeof(m_old)) == nullptr) m_old[0] = '\0';
    if (chdir((std::string(OSTREL_SOURCE_DIR) + "/data").c_str()) != 0) ADD_FAILURE() << "cannot enter data/";
  }
  ~InDemoData() {
    if (m_old[0] && chdir(m_old) != 0) ADD_FAILURE() << "cannot go back to " << m_old;
  }
  InDemoData(const InDemoData&) = delete;
  InDemoData& operator=(const InDemoData&) = delete;

 private:
  char m_old[4096];
};

}  // namespace testenv
