/*
 * Offers a subject and a body holding the store address to the device's share sheet, and falls
 * back to a panel of its own. Holding the share button leads to shareText; while a sheet is on
 * offer, update polls for its failure and opens the panel if one comes. Copying and mailing act
 * only while that panel is open, and both rebuild the texts first.
 */
#include "parents/ShareApp.h"

#include "engine/engine.h"
#include "shell/texts.h"

namespace talvesh {

namespace {
const eng::Op kShareOps[] = {
    ENG_OP(ShareApp, shareText),
    ENG_OP(ShareApp, kopirovat),
    ENG_OP(ShareApp, pochta),
    ENG_OP(ShareApp, zakrit),
};
const eng::Op kButtonOps[] = {
    ENG_OP(button_share, najatie),
    ENG_OP(button_share, otjatie),
};
}  // namespace
std::span<const eng::Op> ShareApp::ops() const { return kShareOps; }
std::span<const eng::Op> button_share::ops() const { return kButtonOps; }

namespace {
constexpr std::string_view kTema = "share.subject";
constexpr std::string_view kTekst = "share.body";  // with the store page as {address}
}  // namespace

ShareApp::ShareApp() { obnovit(); }

void ShareApp::obnovit() {
  const platform::MessageArg address{"address", std::string(kStoreUrl)};
  subject = platform::messages().text(kTema);
  body = platform::messages().text(kTekst, {&address, 1});
}

void ShareApp::fields(eng::FieldBinder& b) {
  b.ref("panel", panel);
  b.ref("text_tema", text_tema);
  b.ref("text_tekst", text_tekst);
  b.ref("text_soobshenie", text_soobshenie, false);
}

// The system's share sheet where there is one (a browser's); else, or when the
// sheet fails later, the panel shows what would be shared and offers copying it
// or an e-mail draft.
void ShareApp::shareText() {
  // Rebuilt for each share, because the language of the texts may have changed since the last one.
  obnovit();
  m_sheet_offered = engine().device().share_sheet(subject, body, kZagolovok);
  if (!m_sheet_offered) pokazat();
}

void ShareApp::update() {
  // The flag is tested first, so a failure is taken only after a share that went to the sheet.
  // Clearing it makes the panel open once per failed share.
  if (m_sheet_offered && engine().device().take_share_sheet_failure()) {
    m_sheet_offered = false;
    pokazat();
  }
}

void ShareApp::pokazat() {
  text_tema->set_message(kTema);
  text_tekst->set_message(kTekst, {{"address", std::string(kStoreUrl)}});
  // Wipes the result of an earlier copy, which would otherwise greet the reopened panel.
  if (text_soobshenie) text_soobshenie->set_text("");
  panel->set_bool("esti", true);
}

void ShareApp::kopirovat() {
  if (!otkrita()) return;
  obnovit();
  const bool ok = engine().device().share_text(subject, body, kZagolovok, platform::Device::ShareWay::clipboard);
  if (text_soobshenie) text_soobshenie->set_message(ok ? "share.copied" : "share.no_clipboard");
}

void ShareApp::pochta() {
  if (!otkrita()) return;
  obnovit();
  engine().device().share_text(subject, body, kZagolovok, platform::Device::ShareWay::mail);
  zakrit();
}

void ShareApp::zakrit() { panel->set_bool("esti", false); }

void button_share::fields(eng::FieldBinder& b) { b.ref("text_taimera", derzhat.text_taimera); }

void button_share::start() { derzhat.sbros(); }

void button_share::najatie() {
  // The share is handed over as the action of the hold. ShareApp is looked up when the action
  // runs; without one on this object nothing happens.
  derzhat.najatie(*this, [this] {
    if (ShareApp* s = owner()->get<ShareApp>()) s->shareText();
  });
}

void button_share::otjatie() { derzhat.otjatie(*this); }

}  // namespace talvesh
