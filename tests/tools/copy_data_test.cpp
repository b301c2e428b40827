// The build's copy of the data follows its sources by content, whatever their times say, and the
// steps that read the copy (the string tables) run again whenever it changed, and only then. A
// small build of its own (tests/fixtures/copy_data) uses the project's copy rule.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/demo_copy.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace {

struct Build {
  fs::path data;  // the sources
  fs::path tree;  // the build tree; the copy is its data/
  fs::path out;   // the output of the last cmake call

  bool Run(const std::vector<std::string>& args) const {
    std::vector<std::string> all = {OSTREL_CMAKE_COMMAND};
    all.insert(all.end(), args.begin(), args.end());
    return democopy::RunToEnd(all, out) == 0;
  }
  bool Configure() const {
    return Run({"-S", testenv::Fixture("copy_data"), "-B", tree.string(), "-G", "Ninja",
                "-DCMAKE_MAKE_PROGRAM=" OSTREL_MAKE_PROGRAM, "-DTOOLS=" OSTREL_SOURCE_DIR "/tools",
                "-DDATA=" + data.string()});
  }
  bool Make() const { return Run({"--build", tree.string()}); }
  fs::path Copy(const std::string& file) const { return tree / "data" / file; }
  std::string Output() const { return testenv::ReadFile(out.string()); }
};

Build Prepare(const std::string& name) {
  const fs::path work = testenv::MakeTempDir(name);
  Build b{work / "data", work / "build", work / "cmake.out"};
  testenv::WriteFile((b.data / "strings.txt").string(), "A = one\n");
  testenv::WriteFile((b.data / "rooms/bedroom.lua").string(), "Layers = {}\n");
  testenv::WriteFile((b.data / ".hidden").string(), "h");
  testenv::WriteFile((b.data / "left.bin").string(), "b");
  return b;
}

// A file written and then given a time long before its copy's, as cp -p, mv or tar x may leave it.
void WriteOld(const fs::path& file, const std::string& bytes) {
  testenv::WriteFile(file.string(), bytes);
  fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(24 * 365 * 10));
}

TEST(CopyData, TheCopyFollowsItsSourcesByContentWhateverTheirTimes) {
  const Build b = Prepare("copy_data_content");
  ASSERT_TRUE(b.Configure()) << b.Output();
  ASSERT_TRUE(b.Make()) << b.Output();
  EXPECT_EQ(testenv::ReadFile(b.Copy("rooms/bedroom.lua").string()), "Layers = {}\n");
  EXPECT_EQ(testenv::ReadFile(b.Copy("strings.bin").string()), "A = one\n");
  EXPECT_FALSE(fs::exists(b.Copy(".hidden")));
  EXPECT_FALSE(fs::exists(b.Copy("left.bin")));

  struct Case {
    std::string what;
    std::function<void()> change;
    // Files of the copy and what they hold afterwards (nothing: the file is gone).
    std::vector<std::pair<std::string, std::optional<std::string>>> after;
  };
  const std::vector<Case> cases = {
      {"changed in place with an older time", [&] { WriteOld(b.data / "strings.txt", "A = two\n"); },
       {{"strings.txt", "A = two\n"}, {"strings.bin", "A = two\n"}}},
      {"the same size, other bytes, an older time", [&] { WriteOld(b.data / "strings.txt", "A = six\n"); },
       {{"strings.txt", "A = six\n"}, {"strings.bin", "A = six\n"}}},
      {"taken away", [&] { fs::remove(b.data / "rooms/bedroom.lua"); }, {{"rooms/bedroom.lua", std::nullopt}}},
      {"brought back with an older time", [&] { WriteOld(b.data / "rooms/bedroom.lua", "Layers = { 1 }\n"); },
       {{"rooms/bedroom.lua", "Layers = { 1 }\n"}, {"strings.bin", "A = six\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    ASSERT_TRUE(b.Make()) << b.Output();
    for (const auto& [file, bytes] : c.after) {
      if (bytes) {
        EXPECT_EQ(testenv::ReadFile(b.Copy(file).string()), *bytes) << file;
      } else {
        EXPECT_FALSE(fs::exists(b.Copy(file))) << file;
      }
    }
  }
}

TEST(CopyData, ABuildWithNothingChangedLeavesTheCopyAndItsStepsAlone) {
  const Build b = Prepare("copy_data_still");
  ASSERT_TRUE(b.Configure()) << b.Output();
  ASSERT_TRUE(b.Make()) << b.Output();
  const fs::path files[] = {b.Copy(".copied"), b.Copy("strings.txt"), b.Copy("strings.bin")};
  std::vector<fs::file_time_type> times;
  for (const fs::path& file : files) times.push_back(fs::last_write_time(file));
  // Built again as it is, and with a source given another time but the same bytes.
  ASSERT_TRUE(b.Make()) << b.Output();
  WriteOld(b.data / "strings.txt", "A = one\n");
  ASSERT_TRUE(b.Make()) << b.Output();
  for (size_t i = 0; i < times.size(); ++i) EXPECT_EQ(fs::last_write_time(files[i]), times[i]) << files[i];
}

}  // namespace
