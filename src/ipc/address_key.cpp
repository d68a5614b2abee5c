/*
 * Uses the settings key for ini as the address key.
 */
#include "ipc/address.h"
#include "store/settings_location.h"

namespace zorvek::ipc {

std::string address_key(const std::filesystem::path& ini) {
  return settings_key(ini);
}

}  // namespace zorvek::ipc
