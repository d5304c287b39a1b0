#pragma once
// Sharing the app. The share button (button_share) is held for 3 seconds; then
// ShareApp, on the same object, opens the share panel, which shows the subject
// and the body and offers copying the body and an e-mail draft.
#include <string>

#include "engine/animator.h"
#include "engine/controller.h"
#include "engine/ui.h"
#include "shell/uderzhanie.h"

namespace talvesh {

class ShareApp : public eng::Controller {
  ENG_CONTROLLER(ShareApp)
 public:
  static constexpr const char* kZagolovok = "Orsinet";  // the title of the share sheet

  ShareApp();
  std::string subject;  // in the texts' language, as it was when last shared
  std::string body;
  eng::Animator* panel = nullptr;        // the share panel; "esti" true shows it
  eng::Text* text_tema = nullptr;        // shows the subject
  eng::Text* text_tekst = nullptr;       // shows the body
  eng::Text* text_soobshenie = nullptr;  // optional: tells that the body was copied

  void fields(eng::FieldBinder& b) override;
  void update() override;

  void shareText();
  void kopirovat();  // Copy: the body to the clipboard; the panel stays
  void pochta();     // E-mail: a draft with the subject and the body; the panel closes
  void zakrit();
  bool otkrita() const { return panel && panel->get_bool("esti"); }

 private:
  void pokazat();                // opens the panel with the texts
  void obnovit();                // the subject and the body in the texts' language now
  bool m_sheet_offered = false;  // the last share went to the system's sheet, which may still fail
};

class button_share : public eng::Controller {
  ENG_CONTROLLER(button_share)
 public:
  uderzhanie derzhat;  // text_taimera and n of the share button

  void fields(eng::FieldBinder& b) override;
  void start() override;
  void najatie();
  void otjatie();
};

}  // namespace talvesh
