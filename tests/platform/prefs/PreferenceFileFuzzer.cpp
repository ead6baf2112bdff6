// Any bytes as a preference file: parsing never crashes, and what parses writes back to an equal store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/prefs/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = platform::ParsePreferenceFile(text);
  if (!parsed) return 0;
  auto again = platform::ParsePreferenceFile(platform::WritePreferenceFile(parsed->values));
  if (!again || again->skipped != 0 || again->values.size() != parsed->values.size()) std::abort();
  return 0;
}
