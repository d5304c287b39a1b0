/*
 * Owns the coroutine frames of timed routines and resumes them by the frame clock. start() runs a
 * routine to its first wait, and tick() resumes those that are due. Both go through resume(),
 * which logs an escaped exception, then destroys the frame or sets its next wake time. A running
 * routine may start or stop others, so sweeping waits while m_depth is above 0.
 */
#include "engine/routine.h"

#include <string>

#include "platform/log.h"

namespace eng {

Scheduler::~Scheduler() { clear(); }

void Scheduler::start(const void* owner, std::string_view name, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return;
  m_entries.push_back(Entry{owner, std::string(name), h, m_now, m_tick});
  resume(m_entries.back());
  if (m_depth == 0) sweep();
}

void Scheduler::resume(Entry& e) {
  e.running = true;
  e.last_tick = m_tick;
  ++m_depth;
  e.handle.resume();
  --m_depth;
  e.running = false;
  auto& p = e.handle.promise();
  if (p.error) {
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& ex) {
      platform::log_line("routine " + e.name + " failed: " + ex.what());
    } catch (...) {
      platform::log_line("routine " + e.name + " failed");
    }
    p.error = nullptr;
    e.stopped = true;
  }
  if (e.stopped || e.handle.done()) {
    kill(e);
  } else {
    // Counted from the frame's time: a wait of 0.5 seconds begun at 2'000'000 is due at 2'500'000.
    e.wake = m_now + p.wait;
  }
}

void Scheduler::kill(Entry& e) {
  e.stopped = true;
  // A running coroutine must not be destroyed. One that stops itself is only marked, and resume()
  // destroys it once it has suspended.
  if (e.handle && !e.running) {
    e.handle.destroy();
    e.handle = {};
  }
}

void Scheduler::stop(const void* owner, std::string_view name) {
  for (Entry& e : m_entries)
    if (e.owner == owner && e.name == name) kill(e);
  if (m_depth == 0) sweep();
}

void Scheduler::stop_all(const void* owner) {
  for (Entry& e : m_entries)
    if (e.owner == owner) kill(e);
  if (m_depth == 0) sweep();
}

void Scheduler::clear() {
  for (Entry& e : m_entries) {
    e.running = false;  // clear() is only called outside of routines
    kill(e);
  }
  m_entries.clear();
}

void Scheduler::tick(Ticks now) {
  m_now = now;
  // set_now() has already numbered an open frame; counting again would let a routine run twice in
  // it.
  if (!m_frame_open) ++m_tick;
  m_frame_open = false;
  // Entries added while iterating are appended and seen by this loop, but the
  // last_tick check keeps them from running twice in their first frame.
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    Entry& e = *it;
    if (!e.live() || e.running || e.last_tick == m_tick || e.wake > m_now) continue;
    resume(e);
  }
  sweep();
}

void Scheduler::sweep() {
  m_entries.remove_if([](const Entry& e) { return !e.handle && !e.running; });
}

std::size_t Scheduler::count(const void* owner) const {
  std::size_t n = 0;
  for (const Entry& e : m_entries)
    if (e.live() && (owner == nullptr || e.owner == owner)) ++n;
  return n;
}

bool Scheduler::running(const void* owner, std::string_view name) const {
  for (const Entry& e : m_entries)
    if (e.live() && e.owner == owner && e.name == name) return true;
  return false;
}

}  // namespace eng
