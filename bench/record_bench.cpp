// What the record of play costs a game: the same half minute of the balloon
// game (asked balloons burst as fast as the burst lock lets them, a wrong one
// touched now and then), played at 60 frames a second of real time as in the
// app, so the writes fall as often as they would, and the logic of each frame
// timed, with the record kept
//   in memory:             counting only, nothing written;
//   on disk, own thread:   as the app keeps it, over a file holding a year of
//                          rows (every letter, every day), written on a thread;
//   on disk, frame loop:   the same file written between frames, as in the
//                          browser, which has no threads;
// and the cost of one count. The frames should not tell the three apart.
// Usage: talvesh_bench_record [DATA_DIR] [SECONDS of play (default 30)]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/game_rig.h"
#include "games/balloons/shariki_start.h"
#include "platform/record_store.h"
#include "shell/dlya_save.h"
#include "shell/zhurnal.h"

namespace {

namespace fs = std::filesystem;
using platform::RecordStore;
using platform::Tally;
using talvesh::dlya_save;
using talvesh::zhurnal;

constexpr platform::Day kToday = zhurnal::kPervyiDen;

// A year of play: every letter counted in every game on each of the last 366 days.
void write_full_year(const fs::path& dir) {
  platform::PlayRecord year;
  for (platform::Day d = kToday - platform::PlayRecord::kKeptDays + 1; d <= kToday; ++d) {
    year.play(d, 1800);
    for (int n = 1; n <= platform::PlayRecord::kLetters; ++n)
      for (std::size_t k = 0; k < platform::kTallyKinds; ++k) year.count(d, n, static_cast<Tally>(k));
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  auto t0 = std::chrono::steady_clock::now();
  const std::string bytes = platform::encode_record(year);
  const double encode_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  t0 = std::chrono::steady_clock::now();
  const platform::DecodedRecord back = platform::decode_record(bytes);
  const double decode_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::printf("record: a year of rows encodes in %.1f ms and reads back in %.1f ms%s\n", encode_ms, decode_ms,
              back.record == year ? "" : " (differently!)");
  std::FILE* f = std::fopen((dir / "progress.json").c_str(), "wb");
  if (f) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::printf("record: a year of rows is %zu bytes on disk\n", bytes.size());
}

// A balloon of the asked letter (or of another) that a finger can reach now.
eng::Object* balloon(eng::Engine& e, talvesh::shariki_start& g, bool asked) {
  for (int s = 1; s <= talvesh::shariki_start::kMestSharikov; ++s) {
    eng::Object* o = g.sharik_v_slote(s);
    if (!o || o->pending_removal()) continue;
    if ((talvesh::shariki_start::bukva_sharika(o) == dlya_save::shariki_tsifra_zadanie) != asked) continue;
    eng::Object* letter = o->child(0);
    const auto* button = letter ? letter->get<eng::Button>() : nullptr;
    if (button && button->interactable && bench::free_point(e, *letter)) return letter;
  }
  return nullptr;
}

struct Played {
  std::vector<double> ms;
  int writes = 0;
};

Played play_balloons(const std::string& data, int seconds, RecordStore record) {
  zhurnal::otkrit(std::move(record));
  auto e = bench::game_engine(data, 2);
  Played out;
  if (!e) return out;
  e->load_scene_now("shariki");
  auto* g = e->scene().find("Groop_Sharik")->get<talvesh::shariki_start>();
  auto next = std::chrono::steady_clock::now();
  for (int f = 0; f < seconds * 60; ++f) {
    next += std::chrono::microseconds(bench::kFrame);
    std::this_thread::sleep_until(next);
    if (f % 90 == 45) {
      if (eng::Object* o = balloon(*e, *g, false)) bench::tap_object(*e, *o);
    } else if (dlya_save::flag_dlya_kol_lopnuvshih) {
      if (eng::Object* o = balloon(*e, *g, true)) bench::tap_object(*e, *o);
    }
    out.ms.push_back(bench::frame_ms(*e));
  }
  zhurnal::zapis().flush();
  out.writes = zhurnal::zapis().writes();
  e.reset();
  zhurnal::otkrit(RecordStore::in_memory([] { return kToday; }));
  return out;
}

void print(const char* label, const Played& p) {
  const bench::Figures f = bench::figures_of(p.ms);
  std::printf(
      "record %-20s balloon frame logic: median %.3f ms, 99%% under %.3f ms, worst %.3f ms over %zu frames, "
      "%d writes\n",
      label, f.median, f.p99, f.worst, f.count, p.writes);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string data = argc > 1 ? argv[1] : TALVESH_DATA_DIR;
  const int seconds = argc > 2 ? std::clamp(std::atoi(argv[2]), 10, 3600) : 30;
  const fs::path dir = fs::temp_directory_path() / ("talvesh-record-bench-" + std::to_string(::getpid()));
  const auto today = [] { return kToday; };

  print("in memory", play_balloons(data, seconds, RecordStore::in_memory(today)));
  write_full_year(dir / "thread");
  print("on disk, own thread", play_balloons(data, seconds, RecordStore::open(dir / "thread", today)));
  write_full_year(dir / "loop");
  print("on disk, frame loop",
        play_balloons(data, seconds, RecordStore::open(dir / "loop", today, RecordStore::Writes::caller)));

  {
    // One count, as a game makes it at a judged answer.
    RecordStore r = RecordStore::open(dir / "thread", today);
    constexpr int kCounts = 1000000;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kCounts; ++i) r.count(1 + i % 28, Tally::balloons_right);
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / kCounts;
    std::printf("record: one count takes %.0f ns (%d counts into a year of rows)\n", ns, kCounts);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
