#pragma once
// Test rig for the engine: a spy controller that records what is called on it,
// a scratch folder of scene files, and an engine on the virtual clock whose
// screen maps one pixel to one world unit.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/scene_loader.h"
#include "engine/ui.h"
#include "platform/log.h"
#include "tests/platform/scratch_dir.h"

namespace eng::test {

using platform::test::ScratchDir;

inline constexpr Ticks kFrame = 16667;  // 60 frames a second

/// Everything spies did, as "label.what", in call order.
inline std::vector<std::string>& spy_calls() {
  static std::vector<std::string> calls;
  return calls;
}

class spy : public Controller {
  ENG_CONTROLLER(spy)
 public:
  std::string label;
  std::string next;          // scene asked for by go()
  Object* target = nullptr;  // optional reference
  int number = 0;
  float speed = 0;
  // Not declared: a copy must start without them.
  Object* scratch = nullptr;
  std::function<void()> callback;
  /// Runs on every recorded call, after it is recorded (tests add behaviour here).
  static inline std::function<void(spy&, const std::string&)> hook;

  void fields(FieldBinder& b) override {
    b.value("label", label);
    b.value("next", next);
    b.value("number", number);
    b.value("speed", speed);
    b.ref("target", target, false);
  }
  void create() override { note("create"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void relayout() override { note("relayout"); }
  void on_trigger_enter(Object& other) override { note("enter " + other.name()); }
  void on_trigger_exit(Object& other) override { note("exit " + other.name()); }
  void ping() { note("ping"); }
  void pong() { note("pong"); }
  void down() { note("down"); }
  void up() { note("up"); }
  void go() {
    engine().load_scene(next);
    note("go");
  }

 private:
  void note(const std::string& what) {
    spy_calls().push_back(label + "." + what);
    if (hook) hook(*this, what);
  }
};

inline std::span<const Op> spy::ops() const {
  static const Op k[] = {ENG_OP(spy, ping), ENG_OP(spy, pong), ENG_OP(spy, down), ENG_OP(spy, up), ENG_OP(spy, go)};
  return k;
}

/// A controller with a required object field and a field that needs a text on its object.
class needy : public Controller {
  ENG_CONTROLLER(needy)
 public:
  Object* target = nullptr;
  Text* caption = nullptr;
  void fields(FieldBinder& b) override {
    b.ref("target", target);
    b.ref("caption", caption, false);
  }
};

inline std::span<const Op> needy::ops() const { return {}; }

inline Registry& test_registry() {
  static Registry r = [] {
    Registry x;
    x.add<spy>();
    x.add<needy>();
    return x;
  }();
  return r;
}

/// The recorded calls of one verb ("ping"), of any spy, in order.
inline std::vector<std::string> calls_of(const std::string& verb) {
  std::vector<std::string> out;
  for (const auto& c : spy_calls())
    if (c.size() > verb.size() && c.compare(c.size() - verb.size(), verb.size(), verb) == 0 &&
        c[c.size() - verb.size() - 1] == '.')
      out.push_back(c);
  return out;
}

/// An engine on a scratch folder of scenes, 1600 x 1080 pixels = world units.
class EngineRig {
 public:
  EngineRig() {
    platform::log_set_quiet(true);
    platform::log_clear();
    spy_calls().clear();
    spy::hook = nullptr;
    EngineServices services;
    m_engine = std::make_unique<Engine>(test_registry(), m_dir.path(), std::move(services));
    m_engine->set_screen_size(1600, 1080);
  }
  ~EngineRig() {
    m_engine.reset();
    spy::hook = nullptr;
  }

  Engine& engine() { return *m_engine; }
  Scene& scene() { return m_engine->scene(); }
  void write_scene(const std::string& name, const std::string& text) { m_dir.write(name + ".json", text); }
  /// Writes a scene and loads it at once; the test fails when it does not load.
  void load(const std::string& name, const std::string& text) {
    write_scene(name, text);
    ASSERT_TRUE(m_engine->load_scene_now(name)) << [&] {
      std::string all;
      for (const auto& e : m_engine->load_errors()) all += e + "\n";
      return all;
    }();
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) m_engine->frame(kFrame);
  }
  Vec2 screen_of(Vec2 world) const { return m_engine->world_to_screen(world); }
  Vec2 centre_of(const std::string& name) {
    Object* o = scene().find_any(name);
    if (!o) {
      ADD_FAILURE() << "no object " << name;
      return {};
    }
    Vec3 w = o->world_position();
    return {w.x, w.y};
  }
  void press(Vec2 world) { m_engine->pointer({PointerEvent::Down, 0, screen_of(world)}); }
  void release(Vec2 world) { m_engine->pointer({PointerEvent::Up, 0, screen_of(world)}); }
  /// Press and release, each in its own frame.
  void tap(Vec2 world) {
    press(world);
    frames();
    release(world);
    frames();
  }

 private:
  ScratchDir m_dir;
  std::unique_ptr<Engine> m_engine;
};

/// Scene objects `depth` deep: objects named A, each the only child of the one
/// before, the last holding the objects `inner`.
inline std::string tower(int depth, const std::string& inner = "") {
  std::string s;
  for (int i = 0; i < depth; ++i) s += R"({"name": "A", "children": [)";
  s += inner;
  for (int i = 0; i < depth; ++i) s += "]}";
  return s;
}

inline bool log_has(const std::string& part) {
  for (const auto& l : platform::log_lines())
    if (l.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace eng::test
