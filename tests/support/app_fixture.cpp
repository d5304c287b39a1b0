/*
 * Builds an engine with the app's controllers and drives it for a test. The constructor resets the
 * shared state, picks the language of the texts and opens the engine; load then brings in a scene.
 * The pointer calls look objects up by name, turn their drawn place into screen pixels and run a
 * frame after each event so that it takes effect.
 */
#include "tests/support/app_fixture.h"

#include <cmath>
#include <cstdlib>

#include "engine/sdl/renderer.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "shell/yazik_tekstov.h"
#include "shell/zhurnal.h"

namespace talvesh::test {

std::string data_dir() { return TALVESH_DATA_DIR; }

const platform::FontSet& pack_fonts() {
  static platform::FontSet fonts;
  // The static flag makes the load run once; later calls check the same result, so a failed load
  // fails each test that asks for the fonts.
  static const bool loaded = fonts.load(data_dir() + "/fonts");
  EXPECT_TRUE(loaded) << "the pack's fonts";
  return fonts;
}

void measure_texts(eng::Engine& e) {
  e.set_text_measure([&fonts = pack_fonts()](const std::string& text, const eng::DrawItem& it) {
    const SDL_Point size = fonts.measure(text, eng::sdl::text_style(it));
    return eng::Vec2{static_cast<float>(size.x), static_cast<float>(size.y)};
  });
}

void load_texts(platform::Language l) {
  platform::messages().load(data_dir() + "/texts");
  platform::messages().set_language(l);
}

platform::Tallies recorded(int n) { return platform::letter_totals(zhurnal::zapis().record(), n).tallies; }

std::array<int, 29> recorded(platform::Tally t) {
  std::array<int, 29> out{};
  // Letters count from 1, so entry 0 stays zero; kLetters may be at most 28, or the write leaves
  // the array.
  for (int n = 1; n <= platform::PlayRecord::kLetters; ++n)
    out[static_cast<std::size_t>(n)] = platform::at(recorded(n), t);
  return out;
}

AppRun::AppRun(platform::SettingsStore store, std::string system_language, std::uint32_t seed, std::string scenes_dir) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::log_set_quiet(true);
  platform::log_clear();
  dlya_save::nachalo_zapuska();
  zhurnal::otkrit(platform::RecordStore::in_memory([] { return zhurnal::kPervyiDen; }));
  eng::EngineServices s;
  s.store = std::move(store);
  s.resources.set_roots({data_dir()});
  s.resources.set_decode_when_drawn(true);  // as the app reads its pictures
  s.random.seed(seed);
  s.device.set_system_language(std::move(system_language));
  s.device.set_launching(false);
  // Needs the store and the system language set above, and must come before s is moved into the
  // engine.
  load_texts(yazik_tekstov(s.store, s.device));
  if (scenes_dir.empty()) scenes_dir = data_dir() + "/scenes";
  m_engine = std::make_unique<eng::Engine>(app_registry(), std::move(scenes_dir), std::move(s));
  m_engine->audio().open();
  m_engine->set_screen_size(1920, 1080);
}

AppRun::~AppRun() = default;

void AppRun::load(const std::string& scene) {
  ASSERT_TRUE(m_engine->load_scene_now(scene)) << [&] {
    std::string all;
    for (const auto& e : m_engine->load_errors()) all += e + "\n";
    return all;
  }();
}

void AppRun::frames(int n) {
  for (int i = 0; i < n; ++i) m_engine->frame(kFrame);
}

void AppRun::seconds(double s) {
  // Whole frames run until the end is reached, so the clock can pass it by part of a frame; zero
  // or less runs none.
  const eng::Ticks end = m_engine->now() + eng::seconds_to_ticks(s);
  while (m_engine->now() < end) m_engine->frame(kFrame);
}

eng::Vec2 AppRun::centre(const std::string& name) {
  eng::Object* o = scene().find(name);
  if (!o) {
    ADD_FAILURE() << "no active object " << name;
    return {};
  }
  const eng::Vec3 w = o->world_position();
  const eng::Vec2 off = o->drawn_offset();
  return m_engine->world_to_screen({w.x + off.x, w.y + off.y});
}

void AppRun::press(const std::string& name) {
  m_pressed = centre(name);
  m_engine->pointer({eng::PointerEvent::Down, 0, m_pressed});
  frames(1);
}

void AppRun::release() {
  // Uses the point that press stored, not a new lookup, so the release lands there even if the
  // object has moved since.
  m_engine->pointer({eng::PointerEvent::Up, 0, m_pressed});
  frames(1);
}

void AppRun::tap(const std::string& name) {
  press(name);
  release();
}

void AppRun::tap_in(const std::string& name, float fx, float fy) {
  eng::Object* o = scene().find(name);
  if (!o) {
    ADD_FAILURE() << "no active object " << name;
    return;
  }
  const eng::Vec3 w = o->world_position();
  const eng::Vec2 off = o->drawn_offset(), s = o->world_scale();
  // The scale's sign is dropped so that fx = 1 stays on the right of a mirrored object: width 200
  // at scale -0.5 gives hw 50, and fx 0.5 lands 25 right of the centre.
  const float hw = o->size().x * std::abs(s.x) / 2, hh = o->size().y * std::abs(s.y) / 2;
  m_pressed = m_engine->world_to_screen({w.x + off.x + fx * hw, w.y + off.y + fy * hh});
  m_engine->pointer({eng::PointerEvent::Down, 0, m_pressed});
  frames(1);
  release();
}

eng::Object& AppRun::obj(const std::string& name) {
  eng::Object* o = scene().find_any(name);
  if (!o) {
    ADD_FAILURE() << "no object " << name;
    throw std::runtime_error("no object " + name);
  }
  return *o;
}

void AppRun::call(const std::string& what) {
  const auto dot = what.find('.');
  // Splits at the first dot. With no dot, npos + 1 wraps to 0, so both parts are the whole text.
  const std::string kind = what.substr(0, dot), op = what.substr(dot + 1);
  for (eng::Controller* c : scene().controllers())
    if (c->kind() == kind) {
      const eng::Op* o = c->find_op(op);
      ASSERT_NE(o, nullptr) << what;
      eng::Binding{what, c, o}.invoke();
      return;
    }
  ADD_FAILURE() << "no controller " << kind;
}

}  // namespace talvesh::test
