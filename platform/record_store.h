#pragma once
// The record of play kept between runs: "progress.json" beside the settings,
// kept as they are (see store_file.h): replaced atomically under a lock of its
// own, each write adding this run's changes to what is on disk, so two copies
// of the app running at once both keep theirs. A damaged file is kept aside
// and the record starts afresh; one that cannot be read is left untouched and
// the record lives in memory for the run.
//
// Counting never waits for the disk and never fails: a count is a few steps
// in memory, and writes are batched and done on a thread of their own (in
// the browser, which has no threads, at the same moments on the frame loop).
// A write is due a couple of seconds of play after a count, once a minute for
// play time alone, and at once when asked (a scene ends, a reset). A failed
// write keeps the changes and is tried again a little later; the failure and
// the recovery are each logged once. Use it from one thread.
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/play_record.h"

namespace platform {

class RecordStore {
 public:
  /// Today's date, asked at each count.
  using Today = std::function<Day()>;

  /// Where writes run: on a thread of their own, or on the caller's between its calls
  /// (as in the browser, which has no threads; tests that count the writes).
  enum class Writes { own_thread, caller };

  /// Opens <dir>/progress.json, creating dir if needed. Never throws on bad content.
  static RecordStore open(const std::filesystem::path& dir, Today today, Writes writes = Writes::own_thread);
  /// A record that lives in memory only (tests, or when no directory can be used).
  static RecordStore in_memory(Today today);

  RecordStore(RecordStore&& other) noexcept;
  RecordStore& operator=(RecordStore&& other) noexcept;
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;
  /// Writes what is still pending and waits for it.
  ~RecordStore();

  /// Counts one tally for a letter (1..28; any other number is ignored) today.
  void count(int letter, Tally t);
  /// Seconds of play today. Also where a due write starts and a finished one is taken up.
  void play(double seconds);
  /// Forgets the whole record, on disk too with the next write.
  void reset();
  /// Starts a write of what is pending now rather than when it falls due.
  void save_soon();
  /// Writes what is pending and waits for it; false when it could not be written.
  bool flush();

  /// The record as this run knows it: the file as the last write found it, with
  /// this run's changes since. Valid until the next call on the store.
  const PlayRecord& record();
  Day today() const;
  /// True while every change is on its way to the file: false in memory, for an
  /// unusable directory or unreadable file, and while writes are failing.
  bool persistent() const;
  /// Writes finished since the store was opened (figures, tests).
  int writes() const;
  const std::filesystem::path& file() const;

  /// Seconds of play after a count before its write is due, for play time alone, and after a failure.
  static constexpr double kCountDelay = 2, kPlayDelay = 60, kRetryDelay = 10;
  /// Largest file it writes or reads.
  static constexpr std::size_t kMaxFileBytes = std::size_t{8} << 20;

 private:
  struct Impl;
  explicit RecordStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m;
};

}  // namespace platform
