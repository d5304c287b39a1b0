// Sharing the app: the share button's 3-second hold, the share panel's texts,
// Copy (the body on the clipboard) and E-mail (a percent-encoded mailto:
// draft), each share recorded in the dump; the system's share sheet and the
// panel when that sheet fails.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/dump.h"
#include "engine/animator.h"
#include "parents/ShareApp.h"
#include "platform/device.h"
#include "shell/texts.h"
#include "tests/platform/scratch_dir.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

// This reads the flag that drives the panel's animation, not its place on the screen, so it
// changes as soon as the code opens or closes the panel. Tests that tap inside the panel still
// wait for it to come in.
bool panel_shown(AppRun& run) { return run.get<eng::Animator>("Canvas/Panel_podelitsya").get_bool("esti"); }
std::string text(AppRun& run, const std::string& name) { return run.get<eng::Text>(name).text; }

struct HoldCase {
  const char* scene;
  double held;
  const char* label_at;  // the share button's countdown just before the release
  bool opens;
};
// GoogleTest finds this function by the type's namespace and uses it to print the parameter;
// without it a failing row would be shown as raw bytes.
void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.scene << " " << c.held << "s"; }
class ShareHold : public ::testing::TestWithParam<HoldCase> {};

TEST_P(ShareHold, OpensTheSharePanelOnlyAfterThreeSeconds) {
  const HoldCase& c = GetParam();
  // The value has to be set before the store is moved into the run, since the local store must not
  // be used after the move.
  auto store = platform::SettingsStore::in_memory();
  store.set_int("eto_vajno", 1);
  AppRun run(std::move(store));
  run.load(c.scene);
  run.frames(1);
  EXPECT_EQ(text(run, "Canvas/Taimer_share"), "");
  run.press("Canvas/Podelitsya");
  run.seconds(c.held);
  // The label has to be read before the release, which empties it. In the 3.2 s rows it is already
  // empty, because the hold is complete.
  EXPECT_EQ(text(run, "Canvas/Taimer_share"), c.label_at);
  EXPECT_EQ(text(run, "Canvas/Taimer"), "") << "the settings button's label is its own";
  run.release();
  // Four seconds is longer than a whole hold, so a countdown still running after an early release
  // would open the panel here and fail the next check.
  run.seconds(4);
  EXPECT_EQ(panel_shown(run), c.opens);
  EXPECT_EQ(text(run, "Canvas/Taimer_share"), "");
  // No question for sharing, and nothing leaves the app before a choice in the panel.
  EXPECT_FALSE(run.get<eng::Animator>("PanelProverkiDetei").get_bool("vihodPanelProverkiDetei"));
  EXPECT_TRUE(run.engine().device().shares().empty());
  if (c.opens) {
    EXPECT_EQ(text(run, "Canvas/Panel_podelitsya/Tema"), run.controller<ShareApp>().subject);
    EXPECT_EQ(text(run, "Canvas/Panel_podelitsya/Tekst"), run.controller<ShareApp>().body);
  }
}

// The label shows the seconds left, rounded up: 0.5 s held leaves 2.5 s and reads 3, 2.5 s held
// leaves 0.5 s and reads 1.
INSTANTIATE_TEST_SUITE_P(Rows, ShareHold,
                         ::testing::Values(HoldCase{"zastavka", 0.5, "Hold the button for 3 seconds", false},
                                           HoldCase{"zastavka", 2.5, "Hold the button for 1 seconds", false},
                                           HoldCase{"zastavka", 3.2, "", true},
                                           HoldCase{"obuchalka", 2.5, "Hold the button for 1 seconds", false},
                                           HoldCase{"obuchalka", 3.2, "", true}, HoldCase{"polet", 3.2, "", true}),
                         [](const auto& info) {
                           // Test names may hold letters, digits and underscores, so the time is
                           // written in tenths: 3.2 becomes "32ds". Two rows with the same scene
                           // and the same tenths would clash, and GoogleTest rejects duplicate
                           // names.
                           return std::string(info.param.scene) + "_" +
                                  std::to_string(static_cast<int>(info.param.held * 10)) + "ds";
                         });

TEST(ShareTexts, TheLinkIsOnlyInTheBody) {
  // No AppRun is built here, so the test loads the texts itself before it makes a ShareApp and
  // reads its subject and body.
  load_texts();
  const ShareApp s;
  EXPECT_EQ(s.subject, "I recommend the application \"Talvesh\".");
  EXPECT_EQ(s.subject.back(), '.');
  EXPECT_EQ(s.subject.find("://"), std::string::npos);
  EXPECT_EQ(s.body, "I recommend the application \"Talvesh\" " + std::string(kStoreUrl));
  EXPECT_NE(s.body.find(kStoreUrl), std::string::npos);
}

struct EncodeCase {
  const char* in;
  const char* out;
};
class PercentEncoding : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(PercentEncoding, KeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(platform::percent_encode(GetParam().in), GetParam().out);
}

// Encoding works byte by byte, with two uppercase hex digits: the two UTF-8 bytes C3 A9 become
// "%C3%A9". A space becomes "%20" and not "+", which a mailto: address would keep as a plus sign.
// The percent sign is itself encoded, so decoding gives back the same text.
INSTANTIATE_TEST_SUITE_P(Rows, PercentEncoding,
                         ::testing::Values(EncodeCase{"AZaz09-._~", "AZaz09-._~"}, EncodeCase{"a b", "a%20b"},
                                           EncodeCase{"\"Talvesh\".", "%22Talvesh%22."},
                                           EncodeCase{"https://x.example/a?b=1&c=#d",
                                                      "https%3A%2F%2Fx.example%2Fa%3Fb%3D1%26c%3D%23d"},
                                           EncodeCase{"+%", "%2B%25"}, EncodeCase{"line\r\nnext", "line%0D%0Anext"},
                                           EncodeCase{"\xc3\xa9\xd8\xa8", "%C3%A9%D8%A8"}, EncodeCase{"", ""}));

TEST(ShareWays, CopyPutsTheBodyOnTheClipboardAndEmailOpensADraft) {
  auto store = platform::SettingsStore::in_memory();
  store.set_int("eto_vajno", 1);
  AppRun run(std::move(store));
  run.load("shariki");
  const ShareApp& s = run.controller<ShareApp>();
  // Copy and E-mail do nothing while the panel is closed.
  run.call("ShareApp.kopirovat");
  run.call("ShareApp.pochta");
  EXPECT_TRUE(run.engine().device().shares().empty());

  // The calls above went straight to the handlers; the taps below touch the buttons on the screen,
  // so the panel gets 0.6 s to come in first.
  run.call("ShareApp.shareText");
  run.seconds(0.6);
  run.tap("Canvas/Panel_podelitsya/Kopirovat");
  EXPECT_EQ(run.engine().device().clipboard(), s.body);
  EXPECT_TRUE(panel_shown(run)) << "the panel stays for the e-mail";
  EXPECT_NE(text(run, "Canvas/Panel_podelitsya/Soobshenie"), "");
  run.tap("Canvas/Panel_podelitsya/Pochta");
  EXPECT_FALSE(panel_shown(run));

  const auto& shares = run.engine().device().shares();
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_EQ(shares[0].way, platform::Device::ShareWay::clipboard);
  EXPECT_EQ(shares[1].way, platform::Device::ShareWay::mail);
  // No recipient follows "mailto:", so the user picks one in the draft. The link is encoded too: a
  // bare "&" in it would end the body field and start another.
  EXPECT_EQ(shares[1].address,
            "mailto:?subject=I%20recommend%20the%20application%20%22Talvesh%22.&body=I%20recommend%20"
            "the%20application%20%22Talvesh%22%20" +
                platform::percent_encode(kStoreUrl));
  // Both records carry the full subject, body and title, although the clipboard itself received
  // the body alone.
  for (const auto& sh : shares) {
    EXPECT_EQ(sh.subject, s.subject);
    EXPECT_EQ(sh.body, s.body);
    EXPECT_EQ(sh.title, "Orsinet");
  }
  EXPECT_TRUE(run.engine().device().opened_urls().empty()) << "a draft is not a web address";

  const nlohmann::json d = make_dump(run.engine());
  ASSERT_EQ(d["shares"].size(), 2u);
  EXPECT_EQ(d["shares"][0]["way"], "clipboard");
  EXPECT_EQ(d["shares"][1]["way"], "mail");
  EXPECT_EQ(d["shares"][1]["address"], shares[1].address);
  // The e-mail came after the copy and left the clipboard as it was.
  EXPECT_EQ(d["clipboard"], s.body);
}

// A browser's share sheet answers after the call: when it fails for any reason
// but the user closing it, the panel opens instead; a failure left from an
// earlier sheet, or noted with no sheet offered, opens nothing.
struct SheetCase {
  const char* name;
  bool sheet;          // the system has a share sheet
  bool stale_failure;  // a failure is noted before the share
  bool fails;          // the offered sheet fails later
  bool panel;          // the panel shows at the end
};
class ShareSheet : public ::testing::TestWithParam<SheetCase> {};

TEST_P(ShareSheet, OpensThePanelWhenTheSheetFailsOrIsMissing) {
  const SheetCase& c = GetParam();
  auto store = platform::SettingsStore::in_memory();
  store.set_int("eto_vajno", 1);
  AppRun run(std::move(store));
  run.load("shariki");
  platform::Device& device = run.engine().device();
  int offers = 0;
  // The returned value tells whether a sheet took the share: false makes the panel open at once.
  // The callback refers to locals of this test, so it must not run after the test ends.
  device.set_share_sheet([&](const std::string& title, const std::string& text) {
    ++offers;
    EXPECT_EQ(title, "Orsinet");
    EXPECT_EQ(text, run.controller<ShareApp>().body);
    return c.sheet;
  });
  if (c.stale_failure) device.share_sheet_failed();
  run.frames(2);
  EXPECT_FALSE(panel_shown(run)) << "a failure with no sheet of ours offered opens nothing";
  run.call("ShareApp.shareText");
  run.frames(2);
  EXPECT_EQ(panel_shown(run), !c.sheet) << "the panel at once only where there is no sheet";
  // The failure comes after the call has returned, so in the SheetFailed row the panel is closed
  // at the check above and open at the one below.
  if (c.fails) device.share_sheet_failed();
  run.seconds(0.6);
  EXPECT_EQ(offers, 1);
  EXPECT_EQ(panel_shown(run), c.panel);
  // An offered sheet counts as one share even if it fails later, and opening the panel adds no
  // record. This is checked before the tap on Copy below, which records a share of its own.
  EXPECT_EQ(device.shares().size(), c.sheet ? 1u : 0u);
  if (c.sheet) {
    EXPECT_EQ(device.shares()[0].way, platform::Device::ShareWay::sheet);
  }
  // Taking the failure also clears it, so asking any earlier would keep it from the panel.
  EXPECT_FALSE(device.take_share_sheet_failure()) << "the failure was taken by the share panel or cleared";
  if (c.panel) {
    EXPECT_EQ(text(run, "Canvas/Panel_podelitsya/Tekst"), run.controller<ShareApp>().body);
    run.tap("Canvas/Panel_podelitsya/Kopirovat");
    EXPECT_EQ(device.clipboard(), run.controller<ShareApp>().body);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ShareSheet,
                         ::testing::Values(SheetCase{"NoSheet", false, false, false, true},
                                           SheetCase{"SheetShared", true, false, false, false},
                                           SheetCase{"SheetFailed", true, false, true, true},
                                           SheetCase{"EarlierFailureCleared", true, true, false, false},
                                           SheetCase{"NoSheetAfterFailure", false, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShareWays, TheDraftGoesToTheOpenerAsOneArgument) {
  platform::test::ScratchDir dir;
  // For "sh -c", the first word after the script becomes $0, here the output path, and the address
  // added by the device becomes $1. An address split into pieces would give several lines and fail
  // the comparison.
  const std::filesystem::path out = dir.path() / "args";
  platform::Device device;
  // The opener writes each argument it gets on a line of its own.
  device.set_opener({"sh", "-c", "printf '%s\\n' \"$@\" > \"$0\"", out.string()});
  // With no way given, the share is a mail draft. The texts are full of characters a shell would
  // act on, and the address keeps a bare "&" between its fields, so it must reach the opener
  // without being read as a command line.
  EXPECT_TRUE(device.share_text("a \"b\"; rm -rf x", "c & d | e $(f)", "Orsinet"));
  const std::string address = "mailto:?subject=a%20%22b%22%3B%20rm%20-rf%20x&body=c%20%26%20d%20%7C%20e%20%24%28f%29";
  ASSERT_EQ(device.shares().size(), 1u);
  EXPECT_EQ(device.shares()[0].address, address);
  std::string written;
  // The opener runs as a separate process, so the file may not exist yet or may be empty. The loop
  // tries up to 500 times, 10 ms apart, about 5 s, and stops at the first text it reads.
  for (int i = 0; i < 500 && written.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    written.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_EQ(written, address + "\n");

  // Copying still succeeds with launching turned off, and again puts the body alone on the
  // clipboard.
  platform::Device headless;
  headless.set_launching(false);
  EXPECT_TRUE(headless.share_text("s", "b", "t", platform::Device::ShareWay::clipboard));
  EXPECT_EQ(headless.clipboard(), "b");
}

}  // namespace
}  // namespace talvesh::test
