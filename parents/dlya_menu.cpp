/*
 * Ties the settings controls to the dlya_save fields and the stored options, and puts the parental
 * question before the menu. create loads the options and sets the toggles from them, start does
 * the same for the level, and later changes arrive through the handlers. A new level or range
 * takes effect by way of flag_perezagruzit, which zakrit_menu turns into a reload of the scene. A
 * held settings button leads to otkrit_proverku, which asks the question and shows the gate.
 */
#include "parents/dlya_menu.h"

#include <optional>
#include <string>

#include "alphabet/bukvi.h"
#include "engine/engine.h"
#include "parents/PanelProverkiDetei.h"
#include "parents/obrab_knopok.h"
#include "shell/dlya_save.h"
#include "shell/knopki.h"
#include "shell/yazik_tekstov.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {
    ENG_OP(dlya_menu, fun_vkl_zvuk),
    ENG_OP(dlya_menu, fun_vkl_zvuk_fona),
    ENG_OP(dlya_menu, fun_vikluchatel_vibratora),
    ENG_OP(dlya_menu, fun_izmenit_diapazon_tsifr),
    ENG_OP(dlya_menu, myDropdown_uroven_ValueChangedHandler),
    ENG_OP(dlya_menu, myDropdown_yazik_tekstov_ValueChangedHandler),
    ENG_OP(dlya_menu, zakrit_menu),
    ENG_OP(dlya_menu, uezd_menu),
    ENG_OP(dlya_menu, najatie),
    ENG_OP(dlya_menu, otjatie),
    ENG_OP(dlya_menu, zakrit_panelProverkiDetei),
};

// A 111/100 option key: only those two values change the field.
void prochitat_opciyu(platform::SettingsStore& store, const char* key, bool& field) {
  // Any other number leaves the field as it was, so an option without a valid stored value keeps
  // the value the field already had.
  const int v = store.get_int(key);
  if (v == 111) field = true;
  if (v == 100) field = false;
}

// Null when the scene has no "Canvas" or the controller is not on it; callers test for that.
obrab_knopok* obrabotchik(eng::Engine& e) {
  eng::Object* canvas = e.scene().find("Canvas");
  return canvas ? canvas->get<obrab_knopok>() : nullptr;
}
}  // namespace
std::span<const eng::Op> dlya_menu::ops() const { return kOps; }

void dlya_menu::fields(eng::FieldBinder& b) {
  b.ref("menu", menu);
  b.ref("vkl_zvuk", vkl_zvuk);
  b.ref("vkl_zvuk_fon", vkl_zvuk_fon);
  b.ref("vikl_vibrator", vikl_vibrator);
  b.ref("izmenit_diapazon_tsifr", izmenit_diapazon_tsifr);
  b.ref("myDropdown_uroven", myDropdown_uroven);
  b.ref("myDropdown_yazik_tekstov", myDropdown_yazik_tekstov, false);
  b.ref("text_taimera", derzhat.text_taimera);
}

void dlya_menu::create() {
  auto& scene = engine().scene();
  Panel_menu = scene.find_any("Panel_menu");
  Canvas = scene.find_any("Canvas");
  // The list keeps the order of the components on "Canvas", and fon() takes the second source as
  // the background sound. Reordering or inserting audio sources there changes which one gets
  // muted.
  audio_istochniki.clear();
  if (Canvas)
    for (const auto& c : Canvas->components())
      if (auto* a = dynamic_cast<eng::AudioSource*>(c.get())) audio_istochniki.push_back(a);

  auto& store = engine().store();
  // The fields must be loaded before the toggles are set: a toggle's handler writes its state back
  // to the field and, for these three options, to the store.
  prochitat_opciyu(store, "peremennaya_zvuka_fon", dlya_save::peremennaya_zvuka_fon);
  prochitat_opciyu(store, "flag_izmenit_diapazon_tsifr", dlya_save::flag_izmenit_diapazon_tsifr);
  prochitat_opciyu(store, "vkluchatel_vibratora", dlya_save::vkluchatel_vibratora);

  // Setting a toggle runs its handler when the state changes, as a parent's tap would.
  vkl_zvuk_fon->set_on(dlya_save::peremennaya_zvuka_fon);
  vikl_vibrator->set_on(dlya_save::vkluchatel_vibratora);
  // This field is not read from the store above, and fun_vkl_zvuk does not store it, so the choice
  // carries over between scenes but is not saved by this menu.
  vkl_zvuk->set_on(dlya_save::peremennaya_zvuka);
  izmenit_diapazon_tsifr->set_on(dlya_save::flag_izmenit_diapazon_tsifr);

  // A toggle that already had the wanted state runs no handler, so the audio is brought in line
  // here in either case. On means silent for both toggles.
  engine().audio().set_paused(vkl_zvuk->is_on());
  if (eng::AudioSource* f = fon()) f->set_mute(vkl_zvuk_fon->is_on());

  // The list shows the stored choice; restoring it changes nothing, so it is not reported.
  if (myDropdown_yazik_tekstov) {
    myDropdown_yazik_tekstov->set_value_silently(punkt_yazika(vibrannii_yazik_tekstov(store)));
    myDropdown_yazik_tekstov->refresh();
  }
}

// A choice applies at once to every text of the scene and is kept for the next runs.
void dlya_menu::myDropdown_yazik_tekstov_ValueChangedHandler() {
  if (!myDropdown_yazik_tekstov) return;
  const std::optional<platform::Language> chosen = yazik_punkta(myDropdown_yazik_tekstov->value());
  // The order matters: yazik_tekstov works from the store, so the choice is written first, then
  // the language is set, and only then are the texts refreshed in it.
  engine().store().set_text(kKlyuchYazikaTekstov, kod_yazika_tekstov(chosen));
  platform::messages().set_language(yazik_tekstov(engine().store(), engine().device()));
  engine().refresh_texts();
}

void dlya_menu::start() {
  derzhat.sbros();
  // A stored level outside 1 to 7 is played as the nearest level. The drop-down
  // shows that level without reporting it, so the stored value stays as it is
  // until a parent chooses a level.
  const int stored = engine().store().get_int("Uroven_igri");
  dlya_save::Uroven_igri = alphabet::clamp_level(stored);
  // The drop-down counts from 0 and levels from 1: a stored 3 selects index 2. A stored 9 is
  // played as level 7 and shown as index 6, while the store keeps the 9.
  if (stored >= 1 && stored <= alphabet::kol_urovnei) {
    SetDropdownIndex_uroven(stored - 1);
  } else if (myDropdown_uroven->value() != dlya_save::Uroven_igri - 1) {
    myDropdown_uroven->set_value_silently(dlya_save::Uroven_igri - 1);
    myDropdown_uroven->refresh();
  }
}

void dlya_menu::SetDropdownIndex_uroven(int index) {
  // Setting an equal value is skipped, so the change handler is not run for nothing.
  if (myDropdown_uroven->value() != index) myDropdown_uroven->set_value(index);
}

void dlya_menu::myDropdown_uroven_ValueChangedHandler() {
  flag_perezagruzit = true;
  const int i = myDropdown_uroven->value();
  // Indexes 0 to 6 become levels 1 to 7; any other index leaves both the field and the stored
  // level untouched.
  if (i >= 0 && i <= 6) {
    dlya_save::Uroven_igri = i + 1;
    engine().store().set_int("Uroven_igri", i + 1);
  }
}

void dlya_menu::fun_vkl_zvuk() {
  const bool on = vkl_zvuk->is_on();
  // The toggle switches sound off: on pauses the audio, off resumes it.
  engine().audio().set_paused(on);
  dlya_save::peremennaya_zvuka = on;
}

void dlya_menu::fun_vkl_zvuk_fona() {
  const bool on = vkl_zvuk_fon->is_on();
  if (eng::AudioSource* f = fon()) f->set_mute(on);
  dlya_save::peremennaya_zvuka_fon = on;
  // 111 and 100 are the two values prochitat_opciyu accepts; writing anything else would make the
  // option be ignored at the next load.
  engine().store().set_int("peremennaya_zvuka_fon", on ? 111 : 100);
}

void dlya_menu::fun_vikluchatel_vibratora() {
  const bool on = vikl_vibrator->is_on();
  dlya_save::vkluchatel_vibratora = on;
  engine().store().set_int("vkluchatel_vibratora", on ? 111 : 100);
}

void dlya_menu::fun_izmenit_diapazon_tsifr() {
  const bool on = izmenit_diapazon_tsifr->is_on();
  dlya_save::flag_izmenit_diapazon_tsifr = on;
  engine().store().set_int("flag_izmenit_diapazon_tsifr", on ? 111 : 100);
  // The new range is not applied to the running scene; the reload waits until the menu is closed.
  flag_perezagruzit = true;
}

void dlya_menu::zakrit_menu() {
  const std::string& scene = engine().scene_name();
  if (flag_perezagruzit) {
    // Cleared before the reload, so closing the menu again without a further change does not
    // reload once more.
    flag_perezagruzit = false;
    knopki* k = Canvas ? Canvas->get<knopki>() : nullptr;
    if (k) {
      // On "zastavka" the method is called directly and the menu is then hidden below. Other
      // scenes are reloaded through an operation named after them: a scene "abc" calls
      // "abc_russkii". If that call reports false, the menu is hidden as usual.
      if (scene == "zastavka") {
        k->zastavka_russkii();
      } else if (k->call(scene + "_russkii")) {
        return;  // the scene is replaced; its new menu starts hidden
      }
    }
  }
  if (Panel_menu)
    if (auto* a = Panel_menu->get<eng::Animator>()) a->set_bool("vihod_menu", false);
}

// Clears "viezd" on the bound animator only; unlike zakrit_menu it neither touches "vihod_menu"
// nor carries out a pending reload.
void dlya_menu::uezd_menu() { menu->set_bool("viezd", false); }

void dlya_menu::najatie() {
  derzhat.najatie(*this, [this] { otkrit_proverku(); });
}

void dlya_menu::otjatie() { derzhat.otjatie(*this); }

void dlya_menu::otkrit_proverku() {
  // The question is asked before the gate is shown, so the gate comes up with fresh numbers.
  // startProverki also restarts the reading time, during which answers do not count.
  if (eng::Object* gate = engine().scene().find_any("PanelProverkiDetei"))
    if (auto* p = gate->get<PanelProverkiDetei>()) p->startProverki();
  if (obrab_knopok* o = obrabotchik(engine()))
    if (o->panelZashitaOtDetei) o->panelZashitaOtDetei->set_bool("vihodPanelProverkiDetei", true);
}

void dlya_menu::zakrit_panelProverkiDetei() {
  if (obrab_knopok* o = obrabotchik(engine()))
    if (o->panelZashitaOtDetei) o->panelZashitaOtDetei->set_bool("vihodPanelProverkiDetei", false);
}

}  // namespace talvesh
