// Settings file: any bytes as <dir>/settings.json, opened the way the app
// opens it. Checks that opening never loses the bytes (the file stays as it
// was, or a copy sits aside), and that what was loaded survives a write and a
// reopen.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/log.h"
#include "platform/settings_store.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "fuzz_settings: %s\n", what.c_str());
  std::abort();
}

// One directory per process under $TMPDIR (fuzz/run.sh points it at a folder
// it removes afterwards: libFuzzer ends without running exit handlers), else
// under /dev/shm, since every write syncs.
const fs::path& work_dir() {
  static const fs::path dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    fs::path base = tmp && *tmp ? fs::path(tmp) : fs::path("/dev/shm");
    if (access(base.c_str(), W_OK) != 0) base = "/tmp";
    std::string pattern = (base / "talvesh-fuzz-settings-XXXXXX").string();
    if (!mkdtemp(pattern.data())) broken("cannot create a temporary directory under " + base.string());
    return fs::path(pattern);
  }();
  return dir;
}

std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void empty_dir(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
}

// True when file, or a file beside it, holds exactly bytes. The empty lock
// file does not count as a copy of an empty input.
bool kept_somewhere(const fs::path& dir, std::string_view bytes) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename() == "settings.json.lock") continue;
    if (entry.is_regular_file() && read_all(entry.path()) == bytes) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (platform::log_set_quiet(true), true);
  (void)quiet;
  const fs::path& dir = work_dir();
  empty_dir(dir);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(dir / "settings.json", std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) broken("cannot write the input file");
  }

  platform::SettingsStore store = platform::SettingsStore::open(dir);
  if (!store.persistent()) broken("a writable directory was refused");
  if (!kept_somewhere(dir, bytes)) broken("the original bytes are gone after open");

  platform::SettingsStore::Entries expected = store.entries();
  store.set_int("fuzz.written", 7);
  expected["fuzz.written"] = 7;
  if (!store.persistent()) broken("the write after open failed");

  const platform::SettingsStore again = platform::SettingsStore::open(dir);
  if (again.entries() != expected) broken("entries changed across a write and a reopen");
  platform::log_clear();
  return 0;
}
