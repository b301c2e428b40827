#pragma once
// A copy of the demo that a run of the real program plays on (the end-to-end runs, the benchmarks
// that start the game, the soak): the demo's loose files with texts replaced and files added, and
// its archive packed with a console script that ends with lines of the run's own (the loose
// console script stays the demo's).
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace democopy {

namespace fs = std::filesystem;

// The demo as built: the build's data folder, a copy of data/ and what the build makes from it.
fs::path DemoFolder();
// The archive packer (tools/arcpack) of this build.
fs::path Packer();

// A text of a data file replaced in the copy.
struct DataPatch {
  std::string file;  // relative to the data folder
  std::string from;
  std::string to;
};

// What a copy gets on top of the demo, in this order.
struct Recipe {
  std::vector<DataPatch> patches{};                            // each text must be found
  std::vector<std::pair<std::string, std::string>> files{};   // relative path and text, written over any
  std::function<bool(const fs::path& data)> edit{};           // a change of the caller's own
  std::string console{};  // appended to the console script packed into the archive
};

// The demo's loose files copied into `to` (no archive, no screenshots).
bool CopyLooseFiles(const fs::path& to);

// Runs a program (its path first) to its end, its output and errors going to `output`; its exit
// code, or -1 when it did not run or did not exit.
int RunToEnd(const std::vector<std::string>& args, const fs::path& output);

// A fresh copy in `data` (emptied first) made by the recipe and packed into data/corvane.arc
// (the packer's output beside the folder, in arcpack.out). False, with the reason in `why` when
// given, when a step failed.
bool Prepare(const fs::path& data, const Recipe& recipe, std::string* why = nullptr);

// The console lines that run a Lua file of the copy as a chunk of its own (errors then name the
// file and line).
std::string RunFile(const std::string& path);

}  // namespace democopy
