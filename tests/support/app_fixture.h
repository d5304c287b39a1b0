#pragma once
// Runs the real app controllers and scene files in-process on the virtual
// clock: a fresh run per fixture, settings in memory (or a given directory),
// taps by object name, frames by count or seconds.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "app/registry.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "platform/play_record.h"
#include "platform/text_raster.h"
#include "shell/dlya_save.h"

namespace talvesh::test {

inline constexpr eng::Ticks kFrame = 16667;

/// Loads the build tree's texts into the app's catalogue and shows them in `l`.
void load_texts(platform::Language l = platform::Language::en);

class AppRun {
 public:
  /// A new run: shared state reset, the given store, the build tree's pack and scenes
  /// (or the scene files of another folder).
  explicit AppRun(platform::SettingsStore store = platform::SettingsStore::in_memory(),
                  std::string system_language = "en", std::uint32_t seed = 1, std::string scenes_dir = "");
  ~AppRun();

  eng::Engine& engine() { return *m_engine; }
  eng::Scene& scene() { return m_engine->scene(); }
  platform::SettingsStore& store() { return m_engine->store(); }

  /// Loads a scene at once; fails the test when it cannot be loaded.
  void load(const std::string& scene);
  void frames(int n = 1);
  void seconds(double s);
  /// Presses and releases the centre of the first active object of this name or path.
  void tap(const std::string& name);
  /// Presses and releases a point of the first active object of this name as it is
  /// drawn: fx and fy run from -1 (its left, bottom edge) to 1 (its right, top edge).
  void tap_in(const std::string& name, float fx, float fy);
  void press(const std::string& name);
  void release();
  /// The object (active or not) and its components; fails the test when absent.
  eng::Object& obj(const std::string& name_or_path);
  template <class T>
  T& get(const std::string& name_or_path) {
    T* c = obj(name_or_path).get<T>();
    if (!c) ADD_FAILURE() << name_or_path << " has no such component";
    return *c;
  }
  /// Calls a bound operation of the first controller of that kind, as a button would.
  void call(const std::string& controller_dot_op);
  template <class T>
  T& controller() {
    for (eng::Controller* c : scene().controllers())
      if (auto* t = dynamic_cast<T*>(c)) return *t;
    ADD_FAILURE() << "no controller " << T::kind_name;
    throw std::runtime_error("no controller");
  }
  /// Where the first active object of this name or path is drawn, in window pixels.
  eng::Vec2 centre(const std::string& name);

 private:
  std::unique_ptr<eng::Engine> m_engine;
  eng::Vec2 m_pressed{};
};

/// The build tree's data directory (scenes, pack).
std::string data_dir();

/// The pack's fonts, loaded at the first call and kept for the whole run (the
/// test fails where they cannot be loaded).
const platform::FontSet& pack_fonts();
/// Has the engine measure its texts with the pack's fonts, as the app does.
void measure_texts(eng::Engine& e);

/// What the run's record of play holds for letter n, every day together.
platform::Tallies recorded(int n);
/// Every letter's counts of one tally in the record, by letter number (entry 0 unused).
std::array<int, 29> recorded(platform::Tally t);

}  // namespace talvesh::test
