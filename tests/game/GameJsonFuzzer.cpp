// Any bytes as saved-state texts, a request text and a move record: the readers never crash, no card id
// outside the deck is ever taken, and what a state reads writes texts that read back to the same texts. A first byte '@' splices the rest into
// the golden state's text, so that the fuzzer starts deep inside a real state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "GameTestSupport.h"
#include "game/GameDataError.h"
#include "game/MavoMovesData.h"
#include "game/MavoPreGameData.h"
#include "platform/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static game_test::Registries* registries = [] {
    platform::Log::SetStderrEnabled(false);
    return new game_test::Registries();
  }();
  static const std::vector<std::string> golden = game_test::GoldenState()->SerializeToStr();
  (void)registries;
  std::string_view input(reinterpret_cast<const char*>(data), size);

  std::vector<std::string> texts;
  if (input.size() >= 3 && input[0] == '@') {
    texts = golden;
    std::string& target = texts[static_cast<unsigned char>(input[1]) % texts.size()];
    std::size_t at = (static_cast<unsigned char>(input[2]) * 13u) % (target.size() + 1);
    target.replace(at, std::min<std::size_t>(input.size() - 3, target.size() - at), input.substr(3));
  } else {
    // Texts separated by the record separator byte.
    while (true) {
      std::size_t end = input.find('\x1e');
      texts.emplace_back(input.substr(0, end));
      if (end == std::string_view::npos) break;
      input.remove_prefix(end + 1);
    }
  }

  MavoGameData state;
  state.DeserializeFromStr(texts);
  state.FinalizeAction();
  std::vector<std::string> written = state.SerializeToStr();
  MavoGameData again;
  again.DeserializeFromStr(written);
  again.FinalizeAction();
  // A listing the text left out is none, written as [] and read back as empty: compare the texts.
  if (again.SerializeToStr() != written) std::abort();
  if (game_test::DumpPiles(again) != game_test::DumpPiles(state)) std::abort();
  for (const Card& card : state.Cards)
    if (card.CardID < 0 || card.CardID >= 112) std::abort();

  MavoPreGameData request;
  request.DeserializeFromStr(texts[0]);
  MavoPreGameData requestAgain;
  requestAgain.DeserializeFromStr(request.SerializeToStr());
  if (requestAgain.SerializeToStr() != request.SerializeToStr()) std::abort();

  MavoMovesData move;
  try {
    move.OverwriteFromJsonText(texts[0]);
  } catch (const GameDataError&) {
  }
  return 0;
}
