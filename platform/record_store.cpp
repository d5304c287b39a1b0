#include "platform/record_store.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#include "platform/log.h"
#include "platform/store_file.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// This run's changes that have not reached the file: counts and time to add,
// after a reset of everything before them.
struct Changes {
  bool reset = false;
  PlayRecord added;

  bool empty() const { return !reset && added.empty(); }
  // Then the later changes: a reset in them drops these.
  void then(Changes later) {
    if (later.reset) {
      *this = std::move(later);
    } else {
      added.add(later.added);
    }
  }
};

struct Outcome {
  std::string error;  // "" when written
  PlayRecord merged;  // the file as written
};

// Writes changes over the file; knows what the file held at its last write.
class Writer {
 public:
  Writer(settings_io::StoreFile file, PlayRecord disk, settings_io::FileStamp stamp)
      : m_file(std::move(file)), m_disk(std::move(disk)), m_stamp(stamp) {}

  Outcome write(const Changes& c, Day today) {
    PlayRecord merged;
    const auto read = [&](const std::string* bytes) -> settings_io::Parsed {
      // No usable file (gone, or just moved aside): what it held at the last write.
      if (!bytes) {
        merged = c.reset ? PlayRecord{} : m_disk;
        return {};
      }
      DecodedRecord d = decode_record(*bytes);
      if (!d.problem.empty()) return {d.problem, {}};
      merged = c.reset ? PlayRecord{} : std::move(d.record);
      return {{}, std::move(d.skipped)};
    };
    const auto encode = [&](std::string&) -> std::optional<std::string> {
      merged.add(c.added);
      merged.fold_before(today - PlayRecord::kKeptDays + 1);
      return encode_record(merged, &m_lines);
    };
    Outcome out;
    // A file that nobody replaced since this writer's last write is not read again.
    out.error = settings_io::write_merged(m_file, read, encode, &m_stamp);
    if (out.error.empty()) {
      m_disk = merged;
      out.merged = std::move(merged);
    }
    return out;
  }

 private:
  settings_io::StoreFile m_file;
  PlayRecord m_disk;
  settings_io::FileStamp m_stamp;  // of the file m_disk was read from or written to
  EncodedDays m_lines;             // its days' lines as last written
};

settings_io::StoreFile record_file(const fs::path& dir) {
  return {dir / "progress.json",
          RecordStore::kMaxFileBytes,
          "progress: ",
          "the record is kept in memory only for this run",
          "started an empty record",
          "started an empty record"};
}

}  // namespace

struct RecordStore::Impl {
  Today today;
  fs::path file;
  bool disk = false;     // writes go to the file
  bool failing = false;  // the last write failed; logged once
  PlayRecord view;
  Changes pending;                   // not handed to the writer yet
  std::optional<Changes> in_flight;  // being written
  bool counted = false;              // a count waits in pending
  bool soon = false;
  double since_write = 0;  // seconds of play since the last write began
  double fraction = 0;     // play time not yet counted in whole seconds
  int writes = 0;
  std::unique_ptr<Writer> writer;

  // The writer's thread, when it has one, and what passes between it and the frame loop.
  bool threaded = false;
  std::optional<Outcome> done;
#ifndef __EMSCRIPTEN__
  std::thread thread;
  std::mutex mutex;
  std::condition_variable wake;
  std::optional<Changes> job;
  Day job_day = 0;
  std::vector<PlayRecord> retired;  // views taken over, let go on the writer's thread
  bool stop = false;
#endif

  ~Impl() {
#ifndef __EMSCRIPTEN__
    if (thread.joinable()) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
      }
      wake.notify_all();
      thread.join();
    }
#endif
  }

  void start_thread() {
#ifndef __EMSCRIPTEN__
    threaded = true;
    thread = std::thread([this] {
      std::unique_lock<std::mutex> lock(mutex);
      for (;;) {
        wake.wait(lock, [this] { return stop || job.has_value() || !retired.empty(); });
        if (!retired.empty()) {
          std::vector<PlayRecord> old = std::move(retired);
          retired.clear();
          lock.unlock();
          old.clear();
          lock.lock();
          continue;
        }
        if (!job) return;  // stopping with nothing to write
        const Changes c = std::move(*job);
        job.reset();
        const Day day = job_day;
        lock.unlock();
        Outcome out = writer->write(c, day);
        lock.lock();
        done = std::move(out);
        wake.notify_all();
      }
    });
#endif
  }

  bool due() const {
    if (!disk || in_flight || pending.empty()) return false;
    if (soon) return true;
    if (failing) return since_write >= kRetryDelay;
    return (counted && since_write >= kCountDelay) || since_write >= kPlayDelay;
  }

  void begin_write() {
    in_flight = std::move(pending);
    pending = {};
    counted = soon = false;
    since_write = 0;
    if (!threaded) {
      done = writer->write(*in_flight, today());
      return;
    }
#ifndef __EMSCRIPTEN__
    {
      std::lock_guard<std::mutex> lock(mutex);
      job = *in_flight;
      job_day = today();
    }
    wake.notify_all();
#endif
  }

  // Takes up a finished write: the file as written, with what was counted meanwhile.
  void take_done([[maybe_unused]] bool wait) {
    if (!in_flight) return;
    std::optional<Outcome> out;
    if (!threaded) {
      out = std::exchange(done, std::nullopt);
    } else {
#ifndef __EMSCRIPTEN__
      std::unique_lock<std::mutex> lock(mutex);
      if (wait) wake.wait(lock, [this] { return done.has_value(); });
      out = std::exchange(done, std::nullopt);
#endif
    }
    if (!out) return;
    Changes written = std::move(*in_flight);
    in_flight.reset();
    if (out->error.empty()) {
      ++writes;
      if (std::exchange(failing, false))
        log_line("progress: saved " + file.string() + " again; it holds everything counted so far");
      if (pending.reset) return;  // the view already starts from the reset
      retire(std::exchange(view, std::move(out->merged)));
      view.add(pending.added);
      return;
    }
    // Kept for the next try, before what was counted since.
    written.then(std::move(pending));
    pending = std::move(written);
    if (!std::exchange(failing, true))
      log_line("progress: could not save " + file.string() + " (" + out->error +
               "); the record is kept in memory and saved with a later write");
  }

  // A whole record takes a while to let go of; the writer's thread does it.
  void retire([[maybe_unused]] PlayRecord old) {
#ifndef __EMSCRIPTEN__
    if (!threaded) return;
    {
      std::lock_guard<std::mutex> lock(mutex);
      retired.push_back(std::move(old));
    }
    wake.notify_all();
#endif
  }

  void poll() {
    take_done(false);
    if (!due()) return;
    begin_write();
    take_done(false);  // a write on this thread is done already
  }
};

RecordStore::RecordStore(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}
RecordStore::RecordStore(RecordStore&& other) noexcept = default;
RecordStore& RecordStore::operator=(RecordStore&& other) noexcept {
  if (this != &other) {
    if (m) flush();
    m = std::move(other.m);
  }
  return *this;
}

RecordStore::~RecordStore() {
  if (m) flush();
}

RecordStore RecordStore::in_memory(Today today) {
  auto impl = std::make_unique<Impl>();
  impl->today = std::move(today);
  return RecordStore(std::move(impl));
}

RecordStore RecordStore::open(const fs::path& dir, Today today, Writes writes) {
  auto impl = std::make_unique<Impl>();
  impl->today = std::move(today);
  const settings_io::StoreFile f = record_file(dir);
  impl->file = f.file;
  PlayRecord on_disk;
  const auto read = [&on_disk](const std::string* bytes) -> settings_io::Parsed {
    if (!bytes) {
      on_disk = {};
      return {};
    }
    DecodedRecord d = decode_record(*bytes);
    if (!d.problem.empty()) return {d.problem, {}};
    on_disk = std::move(d.record);
    return {{}, std::move(d.skipped)};
  };
  settings_io::FileStamp stamp;
  impl->disk = settings_io::open_store(dir, f, read, &stamp) == settings_io::Opened::disk;
  impl->view = on_disk;
  impl->view.fold_before(impl->today() - PlayRecord::kKeptDays + 1);
  impl->writer = std::make_unique<Writer>(f, std::move(on_disk), stamp);
#ifndef __EMSCRIPTEN__
  if (impl->disk && writes == Writes::own_thread) impl->start_thread();
#else
  (void)writes;
#endif
  return RecordStore(std::move(impl));
}

void RecordStore::count(int letter, Tally t) {
  if (letter < 1 || letter > PlayRecord::kLetters) return;
  const Day day = m->today();
  m->view.count(day, letter, t);
  if (!m->disk) return;
  m->pending.added.count(day, letter, t);
  m->counted = true;
}

void RecordStore::play(double seconds) {
  if (seconds > 0) {
    // Whole seconds go to the day they end on; the fraction waits for the next.
    m->since_write += seconds;
    m->fraction += seconds;
  }
  const int whole = static_cast<int>(m->fraction);
  if (whole > 0) {
    m->fraction -= whole;
    const Day day = m->today();
    m->view.play(day, whole);
    if (m->disk) m->pending.added.play(day, whole);
  }
  m->poll();
}

void RecordStore::reset() {
  m->view = {};
  m->fraction = 0;
  if (!m->disk) return;
  m->pending = {};
  m->pending.reset = true;
  m->soon = true;
  m->poll();
}

void RecordStore::save_soon() {
  m->soon = true;
  m->poll();
}

bool RecordStore::flush() {
  m->take_done(true);
  if (m->disk && !m->pending.empty()) {
    m->begin_write();
    m->take_done(true);
  }
  return !m->disk || (!m->failing && m->pending.empty());
}

const PlayRecord& RecordStore::record() {
  m->take_done(false);
  return m->view;
}

Day RecordStore::today() const { return m->today(); }
bool RecordStore::persistent() const { return m->disk && !m->failing; }
int RecordStore::writes() const { return m->writes; }
const fs::path& RecordStore::file() const { return m->file; }

}  // namespace platform
