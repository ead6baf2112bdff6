/*
 * Keeps a player's points per round, sums them, and carries them through a clone, a
 * comma-separated dictionary entry and one JSON text. The two dictionary methods mirror each
 * other, so key and separator must stay the same in both. Malformed text in either serialised form
 * surfaces as GameDataError.
 */
#include "game/MavoGameClient.h"

#include <algorithm>
#include <numeric>

#include "game/DictionaryText.h"
#include "game/GameDataError.h"
#include "game/SerializerHelper.h"

int MavoGameClient::TotalScore() const { return std::accumulate(ScoreSheet.begin(), ScoreSheet.end(), 0); }

int MavoGameClient::TotalScoreByRound(int roundIndex) const {
  if (roundIndex < 0) return 0;
  // The cap keeps the end iterator inside the sheet: with entries 5, 0, 12, index 1 gives count 2
  // and the sum 5, while index 9 gives count 3 and the sum 17.
  std::size_t count = std::min(ScoreSheet.size(), static_cast<std::size_t>(roundIndex) + 1);
  return std::accumulate(ScoreSheet.begin(), ScoreSheet.begin() + static_cast<std::ptrdiff_t>(count), 0);
}

std::unique_ptr<BaseGameClient> MavoGameClient::Clone() const {
  std::unique_ptr<BaseGameClient> copy = BaseGameClient::Clone();
  if (auto* mavo = dynamic_cast<MavoGameClient*>(copy.get()))
    mavo->ScoreSheet.insert(mavo->ScoreSheet.end(), ScoreSheet.begin(), ScoreSheet.end());
  return copy;
}

void MavoGameClient::SerializeLocal(SerializedDictionary& dictionary) const {
  std::string sheet;
  for (std::size_t i = 0; i < ScoreSheet.size(); ++i) {
    if (i > 0) sheet += ',';
    dictionary_text::Append(sheet, ScoreSheet[i]);
  }
  SerializerHelper::SerializeProperty(dictionary, SCORE_SHEET_KEY, sheet);
}

bool MavoGameClient::DeserializeLocal(const SerializedDictionary& dictionary) {
  ScoreSheet.clear();
  std::string text = SerializerHelper::GetValueByKey<std::string>(dictionary, SCORE_SHEET_KEY, "");
  // An empty sheet is written as empty text, so it has to return before the loop, which would
  // otherwise try to parse one entry.
  if (text.empty()) return true;
  std::string_view rest = text;
  while (true) {
    std::size_t comma = rest.find(',');
    std::int32_t entry = 0;
    std::string error;
    if (!dictionary_text::Parse(rest.substr(0, comma), entry, error))
      throw GameDataError(dictionary_text::Concat("score sheet ", SerializerHelper::CurrentPrefix(), "ss: ", error));
    ScoreSheet.push_back(entry);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return true;
}

std::vector<std::string> MavoGameClient::SerializeToStr() const { return {platform::ToJsonText(*this)}; }

void MavoGameClient::DeserializeFromStr(const std::vector<std::string>& texts) {
  if (texts.empty()) throw GameDataError("no player text");
  try {
    platform::OverwriteFromJsonText(texts[0], *this);
  } catch (const platform::JsonReadError& error) {
    throw GameDataError(error.what());
  }
}
