/*
 * Plays parsed commands in order against the host. Pointer commands go to the engine as events
 * with frames stepped after them, while calls, toggles and drop-downs act on the scene directly
 * and step no frame. Time is moved through ScriptHost::step, and the loops test quitting, so a
 * quit ends the run early with code 0. A command that cannot be done prints its line and ends the
 * script with 2.
 */
#include "app/script_runner.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/ui.h"

namespace talvesh {

namespace {

class Runner {
 public:
  explicit Runner(ScriptHost& host) : m_host(host), m_e(host.engine()) {}

  int run(const std::vector<ScriptCommand>& cmds) {
    for (const ScriptCommand& c : cmds) {
      if (m_host.quitting()) break;
      if (int code = command(c)) return code;
    }
    return 0;
  }

 private:
  using K = ScriptCommand;

  int fail(const ScriptCommand& c, const std::string& msg) {
    std::fprintf(stderr, "script:%d: %s\n", c.line, msg.c_str());
    return 2;
  }

  void frames(long n) {
    for (long i = 0; i < n && !m_host.quitting(); ++i) m_host.step();
  }

  // The end is set once from the virtual clock, and whole frames round up: at 16667 microseconds a
  // step, 0.1 s ends after 6 frames, at 100002. Zero seconds steps none.
  void frames_for(double seconds) {
    const eng::Ticks end = m_e.now() + eng::seconds_to_ticks(seconds);
    while (m_e.now() < end && !m_host.quitting()) m_host.step();
  }

  // Looks the name up afresh on each call, so no object pointer is kept across a step.
  // drawn_offset is added to aim at the place where the object is drawn. On failure px keeps its
  // value, which DragTo relies on.
  bool object_centre(const std::string& name, eng::Vec2& px) {
    eng::Object* o = m_e.scene().find(name);
    if (!o || !o->active_in_hierarchy()) return false;
    const eng::Vec3 w = o->world_position();
    const eng::Vec2 off = o->drawn_offset();
    px = m_e.world_to_screen({w.x + off.x, w.y + off.y});
    return true;
  }

  void pointer(eng::PointerEvent::Type type, eng::Vec2 p) { m_e.pointer({type, 0, p}); }

  int command(const ScriptCommand& c) {
    eng::Vec2 p{c.x, c.y};
    switch (c.kind) {
      case K::Wait:
        frames_for(c.seconds);
        break;
      case K::Frames:
        frames(c.count);
        break;
      case K::Tap:
      case K::TapAt:
        if (c.kind == K::Tap && !object_centre(c.name, p)) return fail(c, "no active object " + c.name);
        pointer(eng::PointerEvent::Down, p);
        frames(1);
        pointer(eng::PointerEvent::Up, p);
        frames(1);
        m_last = p;
        break;
      case K::Down:
        pointer(eng::PointerEvent::Down, p);
        frames(1);
        m_last = p;
        break;
      case K::Move:
        pointer(eng::PointerEvent::Move, p);
        frames(1);
        m_last = p;
        break;
      case K::Up:
        // up has no coordinates of its own: after "down 10 20" and "move 30 40" it releases at 30,
        // 40.
        pointer(eng::PointerEvent::Up, m_last);
        frames(1);
        break;
      case K::Hold:
        if (!object_centre(c.name, p)) return fail(c, "no active object " + c.name);
        pointer(eng::PointerEvent::Down, p);
        frames_for(c.seconds);
        pointer(eng::PointerEvent::Up, p);
        frames(1);
        m_last = p;
        break;
      case K::Drag:
      case K::DragTo: {
        eng::Vec2 from;
        if (!object_centre(c.name, from)) return fail(c, "no active object " + c.name);
        // Both ends are found before the press, so a missing target does not leave the pointer
        // down.
        if (c.kind == K::DragTo && !object_centre(c.target, p)) return fail(c, "no active object " + c.target);
        pointer(eng::PointerEvent::Down, from);
        frames(1);
        // Sixty moves a second, rounded: 0.5 s gives 30 steps, and 0 s still gives one, so there
        // is a move between press and release.
        const long steps = std::max<long>(1, static_cast<long>(c.seconds * 60 + 0.5));
        for (long i = 1; i <= steps && !m_host.quitting(); ++i) {
          // A target that moves is followed; one that went away leaves the drag on its last place.
          if (c.kind == K::DragTo) object_centre(c.target, p);
          // The fraction runs from 1/steps to exactly 1, measured from the start to the target's
          // present place, so the last move lands on the target even if it has moved.
          const float u = static_cast<float>(i) / steps;
          pointer(eng::PointerEvent::Move, from + (p - from) * u);
          frames(1);
        }
        pointer(eng::PointerEvent::Up, p);
        frames(1);
        m_last = p;
        break;
      }
      case K::Screenshot:
        if (!m_host.screenshot(c.name)) return fail(c, "cannot write " + c.name);
        break;
      case K::Dump:
        if (!m_host.dump(c.name)) return fail(c, "cannot write " + c.name);
        break;
      case K::Quit:
        m_host.quit();
        break;
      case K::Call:
        return call(c);
      case K::SetToggle:
      case K::SetDropdown: {
        eng::Object* o = m_e.scene().find(c.name);
        if (!o) return fail(c, "no active object " + c.name);
        if (c.kind == K::SetToggle) {
          auto* t = o->get<eng::Toggle>();
          if (!t) return fail(c, c.name + " is not a toggle");
          t->set_on(c.on);
        } else {
          auto* d = o->get<eng::Dropdown>();
          if (!d) return fail(c, c.name + " is not a drop-down");
          d->set_value(static_cast<int>(c.count));
        }
        break;
      }
    }
    return 0;
  }

  int call(const ScriptCommand& c) {
    const std::string kind = c.name.substr(0, c.name.find('.'));
    const std::string op = c.name.substr(c.name.find('.') + 1);
    eng::Controller* target = nullptr;
    // If several controllers share a kind, the first in the scene's list is called.
    for (eng::Controller* ctl : m_e.scene().controllers())
      if (ctl->kind() == kind) {
        target = ctl;
        break;
      }
    if (!target) return fail(c, "no controller " + kind + " in scene " + m_e.scene_name());
    const eng::Op* o = target->find_op(op);
    if (!o) return fail(c, "controller " + kind + " has no operation " + op);
    eng::Binding b{c.name, target, o};
    b.invoke();
    return 0;
  }

  ScriptHost& m_host;
  eng::Engine& m_e;
  eng::Vec2 m_last{};
};

}  // namespace

// A new Runner for each script, so the last pointer place does not carry over.
int run_script(ScriptHost& host, const std::vector<ScriptCommand>& cmds) { return Runner(host).run(cmds); }

}  // namespace talvesh
