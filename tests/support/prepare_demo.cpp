// Makes a copy of the demo for a run of the real program (the soak uses it): the demo's loose
// files, files added, and the archive packed with console lines of the run's own.
//
//   prepare_demo DATA_FOLDER [--add PATH_IN_COPY FILE]... [--console TEXT]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "support/demo_copy.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: prepare_demo DATA_FOLDER [--add PATH_IN_COPY FILE]... [--console TEXT]\n");
    return 2;
  }
  democopy::Recipe recipe;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--add") == 0 && i + 2 < argc) {
      std::ifstream in(argv[i + 2], std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "prepare_demo: cannot read %s\n", argv[i + 2]);
        return 1;
      }
      recipe.files.emplace_back(argv[i + 1], std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
      i += 2;
    } else if (std::strcmp(argv[i], "--console") == 0 && i + 1 < argc) {
      recipe.console += argv[++i];
    } else {
      std::fprintf(stderr, "prepare_demo: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  std::string why;
  if (!democopy::Prepare(argv[1], recipe, &why)) {
    std::fprintf(stderr, "prepare_demo: %s\n", why.c_str());
    return 1;
  }
  return 0;
}
