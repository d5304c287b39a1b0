#include "games/balloons/saluti.h"

#include "engine/engine.h"
#include "games/balloons/effekt.h"

namespace talvesh {

std::span<const eng::Op> saluti::ops() const { return {}; }

void saluti::fields(eng::FieldBinder& b) { b.value("dlitelnost", dlitelnost); }

// Its time runs from its copy's making: a copy made during a frame's input is updated before it starts.
void saluti::create() { m_nachalo = engine().time(); }

void saluti::update() {
  const bool konchilsya = effekt_zakonchen(engine(), *owner()) || engine().time() - m_nachalo >= dlitelnost;
  if (konchilsya && !owner()->pending_removal()) {
    owner()->mark_removal();
    engine().scene().remove(owner());
  }
}

}  // namespace talvesh
