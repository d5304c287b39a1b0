#pragma once
// The engine: one frame function driving the current scene, its controllers,
// timed routines, animations, input and audio, on a virtual frame clock.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "engine/draw_list.h"
#include "engine/input.h"
#include "engine/particles/particle_effect.h"
#include "engine/registry.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "platform/device.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/settings_store.h"

namespace eng {

class Pressable;

struct EngineServices {
  platform::SettingsStore store = platform::SettingsStore::in_memory();
  platform::Resources resources;
  platform::Random random{1};
  platform::Device device;
};

class Engine {
 public:
  /// scenes_dir holds "<name>.json" scene files.
  Engine(const Registry& registry, std::filesystem::path scenes_dir, EngineServices services);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Services for controllers.
  platform::SettingsStore& store() { return m_services.store; }
  platform::Resources& resources() { return m_services.resources; }
  platform::Random& random() { return m_services.random; }
  platform::Device& device() { return m_services.device; }
  const platform::Device& device() const { return m_services.device; }
  AudioSystem& audio() { return m_audio; }
  Scheduler& routines() { return m_routines; }
  /// The particle effects of the current scene.
  ParticleEffects& effects() { return m_effects; }
  const ParticleEffects& effects() const { return m_effects; }
  const InputState& input() const { return m_pointers.state(); }

  // Scenes.
  /// Asks for a scene; it replaces the current one at the end of this frame.
  void load_scene(std::string name) { m_pending_scene = std::move(name); }
  /// Loads a scene at once (start of a run, tests). False and a log line when it cannot be loaded.
  bool load_scene_now(const std::string& name);
  Scene& scene() { return *m_scene; }
  bool has_scene() const { return m_scene != nullptr; }
  const std::string& scene_name() const;
  /// Errors of the last failed scene load ("file: where: what").
  const std::vector<std::string>& load_errors() const { return m_load_errors; }
  const std::filesystem::path& scenes_dir() const { return m_scenes_dir; }
  const Registry& registry() const { return m_registry; }

  // Texts.
  /// Shows every message of the scene in the catalogue's current language and
  /// mirrors the rows in reading order while that language reads right to left.
  /// Runs when a scene loads; call it after changing the language. A scene whose
  /// controls in reading order change sides is laid out again at the start of
  /// the next frame, as after a new screen shape.
  void refresh_texts();
  /// Measures a text as the renderer draws it: the width and height of its
  /// block in window pixels, for the item DrawList::text() makes of it.
  using TextMeasure = std::function<Vec2(const std::string& text, const DrawItem& item)>;
  /// The app sets it once its fonts are loaded; without one no text is measured.
  void set_text_measure(TextMeasure m) { m_text_measure = std::move(m); }
  /// The size of the block an object's text is drawn in, in world units: {0, 0}
  /// while it shows nothing; none for an object without a text or while no
  /// measure is set.
  std::optional<Vec2> drawn_text_size(const Object& o) const;

  // Frame clock.
  /// One frame, in this order: controllers not yet started start; queued
  /// pointer events become this frame's input (controls get their presses and
  /// clicks); every active controller's update(); due routine steps; the
  /// animators; the scene's physics (fixed steps on the virtual clock, then
  /// trigger touches to the controllers); removals that are due; a scene asked
  /// for replaces this one.
  void frame(Ticks dt);
  Ticks now() const { return m_now; }
  double time() const { return static_cast<double>(m_now) / 1e6; }
  std::uint64_t frame_count() const { return m_frames; }

  // Screen and camera: world units are reference units with the origin at the
  // screen centre, y up; the camera shows at least kViewW x kViewH of them.
  static constexpr float kViewW = 1600, kViewH = 1080;
  /// The screen's size in pixels (a resized window, a turned phone). A scene
  /// shown when it changes is laid out again at the start of the next frame:
  /// every started controller's relayout() runs, in scene order, before input
  /// and the controllers' updates.
  void set_screen_size(int w, int h);
  int screen_w() const { return m_screen_w; }
  int screen_h() const { return m_screen_h; }
  float pixels_per_unit() const { return m_ppu; }
  Vec2 screen_to_world(Vec2 px) const;
  Vec2 world_to_screen(Vec2 w) const;
  /// The camera's aspect (width / height).
  float camera_aspect() const { return m_screen_h > 0 ? static_cast<float>(m_screen_w) / m_screen_h : 1.0f; }
  bool landscape() const { return m_screen_w >= m_screen_h; }

  // Pointer input, queued for the next frame.
  void pointer(PointerEvent e) { m_events.push_back(e); }
  /// Pointers (fingers, the mouse button) held down right now.
  std::size_t pointers_down() const { return m_pressed.size(); }
  /// The control hit at a screen point, or null (tests, automation).
  Pressable* control_at(Vec2 px) const;
  /// The topmost object at a screen point that has an image, text or control.
  Object* object_at(Vec2 px) const;
  /// The topmost object whose switched-on collider contains a world point (a
  /// point query of the scene's physics), or null.
  Object* collider_object_at(Vec2 world);

  // Drawing.
  /// Builds the draw list of the scene as it is now and returns it (kept until the next build).
  const DrawList& build_draw_list();
  const DrawList& draw_list() const { return m_lists[m_built]; }
  /// True when the last built draw list shows a different picture from the last one marked presented (or none was).
  bool visual_changed() const;
  /// The last built draw list is on the screen now.
  void mark_presented();

 private:
  void destroy_scene();
  void handle_pointer(const PointerEvent& e);
  void start_new_controllers();
  void relayout();

  const Registry& m_registry;
  std::filesystem::path m_scenes_dir;
  EngineServices m_services;
  AudioSystem m_audio;
  Scheduler m_routines;
  ParticleEffects m_effects;
  std::unique_ptr<Scene> m_scene;
  std::optional<std::string> m_pending_scene;
  std::vector<std::string> m_load_errors;
  Ticks m_now = 0;
  std::uint64_t m_frames = 0;
  int m_screen_w = 1920, m_screen_h = 1080;
  bool m_relayout = false;  // the screen or the reading direction changed under a scene that has started
  float m_ppu = 1;
  TextMeasure m_text_measure;
  std::vector<PointerEvent> m_events;
  PointerTracker m_pointers;  // every pointer event, whatever the scene does with it
  struct Press {
    std::uint64_t object;  // the object of the pressed control
  };
  std::map<int, Press> m_pressed;
  // Two lists, swapped rather than copied: the last built and the last presented.
  DrawList m_lists[2];
  int m_built = 0;
  int m_presented = -1;  // none yet
};

}  // namespace eng
