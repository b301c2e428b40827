// The examples of tests/e2e/README.md are files the suite runs (key_e2e_test.cpp plays the two
// drivers): every driver and test shown there is one of them, word for word, and each of them is
// shown.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_env.h"

namespace {

const std::string kReadme = OSTREL_SOURCE_DIR "/tests/e2e/README.md";

// The indented code blocks of a Markdown text (a blank line before, four spaces in), unindented,
// blank lines at their end left out.
std::vector<std::string> CodeBlocks(const std::string& text) {
  std::vector<std::string> blocks;
  std::istringstream in(text);
  std::string line, block;
  bool blank = true;
  const auto End = [&] {
    while (block.size() >= 2 && block.compare(block.size() - 2, 2, "\n\n") == 0) block.pop_back();
    if (!block.empty()) blocks.push_back(block);
    block.clear();
  };
  while (std::getline(in, line)) {
    if (line.rfind("    ", 0) == 0 && (blank || !block.empty())) {
      block += line.substr(4) + "\n";
    } else if (line.empty() && !block.empty()) {
      block += "\n";
    } else {
      End();
    }
    blank = line.empty();
  }
  End();
  return blocks;
}

// A source file without the comment lines it starts with.
std::string WithoutHeader(const std::string& text) {
  size_t at = 0;
  while (text.compare(at, 2, "//") == 0 || text.compare(at, 2, "--") == 0) {
    const size_t nl = text.find('\n', at);
    if (nl == std::string::npos) return "";
    at = nl + 1;
  }
  return text.substr(at);
}

TEST(ReadmeExamples, FindsTheIndentedBlocks) {
  const std::vector<std::string> blocks =
      CodeBlocks("Text\n\n    a = 1\n\n    b = 2\n\ntext after\n    not code\n\n    c = 3\n");
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0], "a = 1\n\nb = 2\n");
  EXPECT_EQ(blocks[1], "c = 3\n");
  EXPECT_EQ(WithoutHeader("-- a driver\n-- of two lines\nE2E_STEPS = {}\n"), "E2E_STEPS = {}\n");
}

TEST(ReadmeExamples, EveryDriverAndTestShownIsAFileTheSuiteRuns) {
  const std::vector<std::string> files = {
      OSTREL_FIXTURES_DIR "/e2e/key_driver.lua",
      OSTREL_FIXTURES_DIR "/e2e/key_steps_driver.lua",
      OSTREL_SOURCE_DIR "/tests/e2e/key_e2e_test.cpp",
  };
  std::set<std::string> shown;
  for (const std::string& file : files) {
    const std::string text = WithoutHeader(testenv::ReadFile(file));
    ASSERT_FALSE(text.empty()) << file;
    shown.insert(text);
  }
  std::set<std::string> found;
  for (const std::string& block : CodeBlocks(testenv::ReadFile(kReadme))) {
    if (block.find("E2E_STEPS =") == std::string::npos && block.find("TEST(") == std::string::npos) continue;
    EXPECT_EQ(shown.count(block), 1u) << "an example of the README that is no file of the suite:\n" << block;
    found.insert(block);
  }
  for (const std::string& file : files) {
    EXPECT_EQ(found.count(WithoutHeader(testenv::ReadFile(file))), 1u) << file << " is not shown in the README";
  }
}

}  // namespace
