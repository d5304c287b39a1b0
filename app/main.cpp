// talvesh: the Arabic alphabet for small children.
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runtime.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  bool help = false;
  auto opts = talvesh::parse_options(args, error, help);
  if (!opts) {
    if (help) {
      std::fputs(talvesh::usage(), stdout);
      return 0;
    }
    std::fprintf(stderr, "talvesh: %s\n%s", error.c_str(), talvesh::usage());
    return 2;
  }
  if (opts->show_version) {
    std::printf("%s\n", talvesh::version());
    return 0;
  }
#ifdef __EMSCRIPTEN__
  // The browser goes on calling the frame after main has been left: the run outlives it.
  talvesh::Runtime& rt = *new talvesh::Runtime(std::move(*opts));
#else
  talvesh::Runtime rt(std::move(*opts));
#endif
  if (int code = rt.init()) return code;
  return rt.run();
}
