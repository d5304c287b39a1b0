#include "shell/zhurnal.h"

#include <optional>
#include <utility>

namespace talvesh {

namespace {
std::optional<platform::RecordStore>& tekushii() {
  static std::optional<platform::RecordStore> z;
  return z;
}
}  // namespace

platform::RecordStore& zhurnal::zapis() {
  auto& z = tekushii();
  if (!z) z.emplace(platform::RecordStore::in_memory([] { return kPervyiDen; }));
  return *z;
}

void zhurnal::otkrit(platform::RecordStore zapis) {
  auto& z = tekushii();
  z.reset();  // writes what it still holds before the next opens the file
  z.emplace(std::move(zapis));
}

}  // namespace talvesh
