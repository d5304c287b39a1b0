#include "engine/input.h"

#include <algorithm>

namespace eng {

void PointerTracker::begin_frame() {
  m_state.touches.clear();
  m_state.primary_down = m_state.primary_up = false;
}

void PointerTracker::record(const PointerEvent& e) {
  const bool is_primary = m_state.primary == e.id;
  switch (e.type) {
    case PointerEvent::Down:
      m_state.touches.push_back({e.id, e.screen, TouchPhase::Began});
      // Only a pointer that comes down while none is held becomes primary.
      if (m_held.empty()) {
        m_state.primary = e.id;
        m_state.primary_down = true;
        m_state.primary_held = true;
        m_state.primary_pos = e.screen;
      } else if (is_primary) {
        m_state.primary_pos = e.screen;  // a repeated down of the primary: it is still held
      }
      m_held[e.id] = e.screen;
      break;
    case PointerEvent::Move:
      m_state.touches.push_back({e.id, e.screen, TouchPhase::Moved});
      if (is_primary) m_state.primary_pos = e.screen;
      if (auto it = m_held.find(e.id); it != m_held.end()) it->second = e.screen;
      break;
    case PointerEvent::Up:
      m_state.touches.push_back({e.id, e.screen, TouchPhase::Ended});
      if (is_primary) {
        m_state.primary.reset();
        m_state.primary_up = true;
        m_state.primary_held = false;
        m_state.primary_pos = e.screen;
      }
      m_held.erase(e.id);
      break;
  }
}

void PointerTracker::end_frame() {
  for (const auto& [id, last] : m_held) {
    // A named copy: clang 14 cannot capture a structured binding in a lambda.
    const int held_id = id;
    const bool seen =
        std::any_of(m_state.touches.begin(), m_state.touches.end(), [&](const Touch& t) { return t.id == held_id; });
    if (!seen) m_state.touches.push_back({id, last, TouchPhase::Stationary});
  }
}

}  // namespace eng
