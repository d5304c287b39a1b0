/*
 * Offers the subject and body through the device's share sheet, with a panel as the fallback,
 * shown by the animator flag "esti". button_share passes press and release to its derzhat, whose
 * callback calls shareText on the same object. m_sheet_offered links shareText to update, which
 * polls for a sheet that fails afterwards.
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

ShareApp::ShareApp()
    : subject("I recommend the application \"Talvesh\"."),
      body("I recommend the application \"Talvesh\" " + std::string(kStoreUrl)) {}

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
  m_sheet_offered = engine().device().share_sheet(subject, body, kZagolovok);
  if (!m_sheet_offered) pokazat();
}

void ShareApp::update() {
  if (m_sheet_offered && engine().device().take_share_sheet_failure()) {
    // Cleared before the panel opens, so one failed share opens it once and a panel closed by the
    // user isn't reopened on the next frame.
    m_sheet_offered = false;
    pokazat();
  }
}

void ShareApp::pokazat() {
  text_tema->text = subject;
  text_tekst->text = body;
  // Removes the result of an earlier copy, which would otherwise still show when the panel opens
  // again.
  if (text_soobshenie) text_soobshenie->text = "";
  panel->set_bool("esti", true);
}

void ShareApp::kopirovat() {
  // A tap that arrives once "esti" is false, for instance while the panel is closing, does
  // nothing.
  if (!otkrita()) return;
  const bool ok = engine().device().share_text(subject, body, kZagolovok, platform::Device::ShareWay::clipboard);
  if (text_soobshenie)
    text_soobshenie->text = ok ? "Copied: paste it into a message" : "The clipboard is not available";
}

void ShareApp::pochta() {
  if (!otkrita()) return;
  engine().device().share_text(subject, body, kZagolovok, platform::Device::ShareWay::mail);
  zakrit();
}

void ShareApp::zakrit() { panel->set_bool("esti", false); }

void button_share::fields(eng::FieldBinder& b) { b.ref("text_taimera", derzhat.text_taimera); }

void button_share::start() { derzhat.sbros(); }

void button_share::najatie() {
  derzhat.najatie(*this, [this] {
    // Looked up when the callback runs; without a ShareApp on the object the hold has no effect.
    if (ShareApp* s = owner()->get<ShareApp>()) s->shareText();
  });
}

void button_share::otjatie() { derzhat.otjatie(*this); }

}  // namespace talvesh
