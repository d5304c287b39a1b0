/*
 * Runs a controller's operations by name and hands its timed routines to the engine, filed under
 * the controller's own address.
 */
#include "engine/controller.h"

#include "engine/engine.h"

namespace eng {

Controller::~Controller() {
  // Stops routines that would otherwise outlive their owner; a controller never given an engine
  // has none.
  if (m_engine) m_engine->routines().stop_all(this);
}

const Op* Controller::find_op(std::string_view name) const {
  for (const Op& op : ops())
    if (op.name == name) return &op;
  return nullptr;
}

bool Controller::call(std::string_view name) {
  const Op* op = find_op(name);
  if (!op) return false;
  op->fn(*this);
  return true;
}

// Unlike the destructor, these three calls need attach_engine() to have run first.
void Controller::start_routine(std::string_view name, Routine r) {
  m_engine->routines().start(this, name, std::move(r));
}
void Controller::stop_routine(std::string_view name) { m_engine->routines().stop(this, name); }
void Controller::stop_all_routines() { m_engine->routines().stop_all(this); }

}  // namespace eng
