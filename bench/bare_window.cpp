// The bare SDL program the app is measured against: the same 1280x720 window
// and renderer, one full-window texture copied and presented per frame, paced
// like the app where the display gives no vertical sync. Prints when the window
// is shown and when the first frame is presented; runs until it is closed or
// sent SIGTERM, or for FRAMES frames when given, then prints the CPU time a
// frame took after the first (for comparisons and instruction counts).
// Usage: talvesh_bench_bare [FRAMES]
#include <SDL.h>
#include <time.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
// "startup: stage NAME at MS ms" on the monotonic clock, as the app prints with --report-startup.
void stage(const char* name) {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  std::printf("startup: stage %s at %.3f ms\n", name,
              static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6);
  std::fflush(stdout);
}

double process_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
}  // namespace

int main(int argc, char** argv) {
  stage("main");
  const long frames = argc > 1 ? std::atol(argv[1]) : -1;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "bare: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  stage("sdl");
  const Uint64 t0 = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  auto since_start_ms = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1000 / freq; };
  SDL_Window* win = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!win) {
    std::fprintf(stderr, "bare: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  stage("window");
  std::printf("startup: window shown after %.1f ms\n", since_start_ms());
  std::fflush(stdout);
  SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    std::fprintf(stderr, "bare: cannot draw: %s\n", SDL_GetError());
    return 1;
  }
  stage("renderer");
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels[static_cast<std::size_t>(y) * w + x] = 0xff000000u | static_cast<std::uint32_t>(x * 255 / w) |
                                                    static_cast<std::uint32_t>(y * 255 / h) << 8 | 0x400000u;
  SDL_UpdateTexture(tex, nullptr, pixels.data(), w * 4);
  stage("uploaded");
  bool first = true, quit = false;
  Uint64 last = 0;
  double cpu_after_first = 0;
  for (long n = 0; !quit && n != frames; ++n) {
    if (last != 0) {
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - last) / freq;
      if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
    }
    last = SDL_GetPerformanceCounter();
    for (SDL_Event ev; SDL_PollEvent(&ev);)
      if (ev.type == SDL_QUIT) quit = true;
    SDL_RenderCopy(r, tex, nullptr, nullptr);
    if (first) stage("drawn");
    SDL_RenderPresent(r);
    if (first) {
      first = false;
      stage("presented");
      std::printf("startup: first frame after %.1f ms\n", since_start_ms());
      std::fflush(stdout);
      cpu_after_first = process_cpu_ms();
#ifdef CALLGRIND_START_INSTRUMENTATION
      if (frames > 1) CALLGRIND_START_INSTRUMENTATION;  // callgrind --instr-atstart=no counts the frames after
#endif
    }
  }
  if (frames > 1)
    std::printf("counted: %ld frames, %.2f ms of CPU a frame\n", frames,
                (process_cpu_ms() - cpu_after_first) / static_cast<double>(frames - 1));
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
