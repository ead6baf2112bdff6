// Any bytes as changes to a real dictionary ("key=value" lines; a line without "=" removes the value):
// reading never crashes or leaves a group open, and a state that reads writes back to a dictionary that
// reads to the same state. The same bytes also go to the request and player-property readers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "GameTestSupport.h"
#include "game/GameDataError.h"
#include "game/MavoPreGameData.h"
#include "game/SerializerHelper.h"
#include "platform/base/Log.h"

namespace {

SerializedDictionary Changed(const SerializedDictionary& base, std::string_view changes) {
  SerializedDictionary dictionary = base;
  while (!changes.empty()) {
    std::size_t end = changes.find('\n');
    std::string_view line = changes.substr(0, end);
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) dictionary[std::string(line)] = std::nullopt;
    else dictionary[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
    changes = end == std::string_view::npos ? std::string_view() : changes.substr(end + 1);
  }
  return dictionary;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static game_test::Registries* registries = [] {
    platform::Log::SetStderrEnabled(false);
    return new game_test::Registries();
  }();
  static const SerializedDictionary golden = game_test::GoldenState()->Serialize();
  (void)registries;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  bool fromScratch = !input.empty() && input[0] == '!';
  SerializedDictionary dictionary = Changed(fromScratch ? SerializedDictionary{} : golden, fromScratch ? input.substr(1) : input);

  MavoGameData state;
  bool read = false;
  try {
    read = state.Deserialize(dictionary);
  } catch (const GameDataError&) {
  }
  if (SerializerHelper::CurrentPrefix() != "") std::abort();
  if (read) {
    MavoGameData again;
    if (!again.Deserialize(state.Serialize())) std::abort();  // must not throw either
    if (game_test::DumpState(again) != game_test::DumpState(state)) std::abort();
    if (game_test::DumpPiles(again) != game_test::DumpPiles(state)) std::abort();
  }

  MavoPreGameData request;
  if (!request.Deserialize(dictionary)) std::abort();
  SerializerHelper::Reset();
  MavoGameClient client;
  try {
    client.Deserialize(dictionary);
  } catch (const GameDataError&) {
  }
  return 0;
}
