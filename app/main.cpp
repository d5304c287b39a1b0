// talvesh: the Arabic alphabet for small children.
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runtime.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "app/capture.h"

namespace {
talvesh::Runtime* g_page_run = nullptr;
}

// The page's checks read the whole state as --dump writes it, into a file of the page's file system.
extern "C" EMSCRIPTEN_KEEPALIVE int talvesh_dump(const char* file) {
  return g_page_run && talvesh::write_dump(g_page_run->engine(), file);
}
#endif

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
  g_page_run = &rt;
#else
  talvesh::Runtime rt(std::move(*opts));
#endif
  if (int code = rt.init()) return code;
  return rt.run();
}
