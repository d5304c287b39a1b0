#include "games/flight/polet_unichtojenie.h"

#include "alphabet/bukvi.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "games/flight/start_polet.h"
#include "shell/dlya_save.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {ENG_OP(polet_unichtojenie, najatie)};
}
std::span<const eng::Op> polet_unichtojenie::ops() const { return kOps; }

void polet_unichtojenie::fields(eng::FieldBinder& b) { b.value("vzriv", vzriv); }

void polet_unichtojenie::start() {
  Canvas = engine().scene().find("Canvas");
  zvuk_molodes = alphabet::load_praise(engine().resources(), dlya_save::yazik);
  zvuk_nea = engine().resources().clip("molodes" + dlya_save::yazik + "/nea");
}

void polet_unichtojenie::najatie() {
  eng::AudioSource* zvuk = Canvas ? Canvas->get<eng::AudioSource>() : nullptr;
  eng::Animator* anim = owner()->get<eng::Animator>();
  if (start_polet::bukva_apparata(owner()) != dlya_save::shariki_tsifra_zadanie) {
    if (zvuk) {
      zvuk->clip = zvuk_nea;
      zvuk->set_volume(kGromkostOshibki);
      zvuk->play();
    }
    if (!dlya_save::vkluchatel_vibratora) engine().device().vibrate();
    if (anim) anim->set_bool("tryaska", true);
    return;
  }
  sluchainii_molodes = engine().random().range(0, 9);
  if (zvuk) {
    zvuk->clip = zvuk_molodes[static_cast<std::size_t>(sluchainii_molodes)];
    zvuk->set_volume(1);
    zvuk->play();
  }
  if (eng::Object* shablon = vzriv.empty() ? nullptr : engine().scene().template_object(vzriv)) {
    const eng::Vec3 p = owner()->world_position();
    engine().scene().instantiate(*shablon, owner(), {p.x, p.y, kGlubinaVzriva}, owner()->world_rotation());
  }
  if (anim) anim->set_bool("perevorot", true);
}

void polet_unichtojenie::pokinul(const eng::Object& other) {
  if (other.name() == "granisa_verh") engine().scene().remove(owner());
}

}  // namespace talvesh
