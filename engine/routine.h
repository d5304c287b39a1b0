#pragma once
// Timed routines: C++20 coroutines driven by the frame clock.
//
//   eng::Routine dvijenie() { step(); co_await eng::wait_seconds(0.01); more(); }
//   scheduler.start(this, "dvijenie", dvijenie());
//
// A routine runs at once up to its first wait when started, then is resumed in
// the first frame whose clock reached the end of the wait (never in the frame
// it waited in). Waits are measured on the virtual frame clock only.
#include <cstdint>
#include <exception>
#include <limits>
#include <list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/coro.h"

namespace eng {

/// Frame-clock time in microseconds.
using Ticks = std::int64_t;
inline Ticks seconds_to_ticks(double s) { return s <= 0 ? 0 : static_cast<Ticks>(s * 1e6 + 0.5); }

class Routine {
 public:
  struct promise_type {
    Ticks wait = 0;  // set by the awaitable, turned into a wake time by the scheduler
    std::exception_ptr error;
    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : m_handle(h) {}
  Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      m_handle = std::exchange(o.m_handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  /// Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle release() { return std::exchange(m_handle, {}); }

 private:
  void reset() {
    if (m_handle) m_handle.destroy();
    m_handle = {};
  }
  Handle m_handle;
};

/// Awaitable: suspends the routine for a number of seconds of the frame clock.
/// A wait of 0 resumes in the next frame.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = seconds_to_ticks(seconds); }
  void await_resume() const noexcept {}
};
inline WaitSeconds wait_seconds(double seconds) { return WaitSeconds{seconds}; }
inline WaitSeconds next_frame() { return WaitSeconds{0}; }

/// Runs every timed routine of the app. Owners are opaque keys (controllers).
class Scheduler {
 public:
  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  ~Scheduler();

  /// Starts a routine under a name and runs it at once up to its first wait.
  void start(const void* owner, std::string_view name, Routine routine);
  /// Stops every running routine of this owner that was started under this name.
  void stop(const void* owner, std::string_view name);
  /// Stops every routine of this owner.
  void stop_all(const void* owner);
  /// Stops everything (scene end).
  void clear();

  /// Advances to frame time `now` and resumes the routines that fell due.
  void tick(Ticks now);
  Ticks now() const { return m_now; }
  /// Moves the clock at the start of a frame, so routines started before the
  /// tick measure their waits from this frame's time. It opens the frame: a
  /// routine that waits before this frame's tick resumes in a later one.
  void set_now(Ticks now) {
    m_now = now;
    ++m_tick;
    m_frame_open = true;
  }

  /// Live (not finished, not stopped) routines, of one owner or of all.
  std::size_t count(const void* owner = nullptr) const;
  bool running(const void* owner, std::string_view name) const;
  /// The earliest frame time at which a waiting routine is due (max() when none waits).
  Ticks next_wake() const {
    Ticks t = std::numeric_limits<Ticks>::max();
    for (const Entry& e : m_entries)
      if (e.live() && !e.running && e.wake < t) t = e.wake;
    return t;
  }
  /// Calls f(owner, name) for every live routine (invariant checks, dump).
  template <class F>
  void for_each(F&& f) const {
    for (const Entry& e : m_entries)
      if (e.live()) f(e.owner, e.name);
  }

 private:
  struct Entry {
    const void* owner = nullptr;
    std::string name;
    Routine::Handle handle;
    Ticks wake = 0;
    std::uint64_t last_tick = 0;  // tick in which it last ran; never resumed twice in one tick
    bool running = false;
    bool stopped = false;
    bool live() const { return handle && !stopped && !handle.done(); }
  };
  void resume(Entry& e);
  void kill(Entry& e);
  void sweep();

  std::list<Entry> m_entries;
  Ticks m_now = 0;
  std::uint64_t m_tick = 1;   // frame number; set_now or tick opens the next one
  bool m_frame_open = false;  // set_now was called and this frame's tick is still to come
  int m_depth = 0;            // > 0 while routines are being resumed
};

}  // namespace eng
