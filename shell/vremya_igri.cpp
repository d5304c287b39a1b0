/*
 * start() gathers the sheets under the listed panels. Each update() then decides from their scale
 * and the input whether the frame's seconds go to the record.
 */
#include "shell/vremya_igri.h"

#include <algorithm>

#include "engine/engine.h"
#include "shell/zhurnal.h"

namespace talvesh {

std::span<const eng::Op> vremya_igri::ops() const { return {}; }

vremya_igri::~vremya_igri() {
  if (started()) zhurnal::zapis().save_soon();
}

void vremya_igri::start() {
  for (const std::string& path : roditeli)
    if (eng::Object* panel = engine().scene().find_any(path))
      for (std::size_t i = 0; i < panel->child_count(); ++i)
        if (panel->child(i)->name() == "Zaslon") m_zaslony.push_back(panel->child(i));
}

void vremya_igri::update() {
  const eng::Ticks now = engine().now();
  // The first frame has no earlier reading and counts 0; afterwards ticks of a microsecond become
  // seconds, so 16000 gives 0.016.
  const double dt = m_proshloe < 0 ? 0 : static_cast<double>(now - m_proshloe) / 1e6;
  m_proshloe = now;
  const bool roditel =
      std::any_of(m_zaslony.begin(), m_zaslony.end(), [](const eng::Object* z) { return z->local_scale().x > 0; });
  const eng::InputState& in = engine().input();
  if (roditel)
    m_bez_kasaniya = kBezKasaniya;  // the child's time begins again with the next touch
  else if (in.primary_held || in.primary_down || !in.touches.empty())
    m_bez_kasaniya = 0;
  else
    m_bez_kasaniya += dt;
  // The idle time already includes this frame, so the frame that brings it to 60 adds 0.
  zhurnal::zapis().play(m_bez_kasaniya < kBezKasaniya ? dt : 0);
}

}  // namespace talvesh
