// Server functions of the competitions: the listing with its phases, the periodic high-score
// tables, and the head-to-head lines between friends.
#include <algorithm>

#include "ServiceInternal.h"

namespace servers::cloud {

namespace {

constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
constexpr std::int64_t kWeekMs = 7 * kDayMs;
// Reported as the remaining time when no end is set: a fixed 3650 days at every call, so that
// countdown never shrinks.
constexpr std::int64_t kOpenEndedMs = 10LL * 365 * kDayMs;

// Rounds towards minus infinity, where plain C++ division rounds towards zero; b must be above 0.
// FloorDiv(-1, kDayMs) is -1 while -1 / kDayMs is 0, so the last millisecond before the start
// falls in phase 0, not in phase 1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

struct Phases {
  std::int64_t daily, weekly, toDailyEnd, toWeeklyEnd, toEnd;
};

// Numbered from 1, so that 0 keeps meaning "no status yet" on the device.
Phases CurrentPhases(const ServiceSettings& s, std::int64_t now) {
  // Worked case: 25 hours after the start, daily is 1 + 1 = 2 with 48 - 25 = 23 hours left, and
  // weekly is 1 with 168 - 25 = 143 hours left. Exactly on a boundary the new phase has begun with
  // its full length left.
  std::int64_t since = now - s.competitionStartMs;
  Phases p{};
  p.daily = 1 + FloorDiv(since, kDayMs);
  p.weekly = 1 + FloorDiv(since, kWeekMs);
  p.toDailyEnd = s.competitionStartMs + p.daily * kDayMs - now;
  p.toWeeklyEnd = s.competitionStartMs + p.weekly * kWeekMs - now;
  p.toEnd = s.competitionEndMs > 0 ? s.competitionEndMs - now : kOpenEndedMs;
  return p;
}

// The start belongs to the competition, the end does not, and an end of 0 means none. The listing
// and the score writes share this test.
bool Running(const ServiceSettings& s, std::int64_t now) {
  return now >= s.competitionStartMs && (s.competitionEndMs == 0 || now < s.competitionEndMs);
}

Json GetCompetitionListings(FunctionContext& c, const Json& data) {
  std::string bundle = TextArg(data, "bundleID", 128);
  auto version = data.find("competitionVersion");
  if (version == data.end() || !version->is_number() || version->get<double>() < 2)
    FunctionFailed("this competition version is not served");
  Json competitions = Json::array();
  // An empty bundleId setting accepts every bundle. A foreign bundle or a time outside the
  // competition is no error: the reply then holds an empty list.
  if ((c.settings.bundleId.empty() || bundle == c.settings.bundleId) && Running(c.settings, c.now)) {
    Phases p = CurrentPhases(c.settings, c.now);
    Json details{{"weeklyPhaseNum", p.weekly},
                 {"timeToWeeklyPhaseEndMS", p.toWeeklyEnd},
                 {"dailyPhaseNum", p.daily},
                 {"timeToDailyPhaseEndMS", p.toDailyEnd},
                 {"timeToEndOfCompetitionMS", p.toEnd}};
    // The details go out as JSON text inside a string, so a reader has to parse them a second
    // time.
    competitions.push_back(Json{{"CompetitionName", "MavoHighScore"}, {"CompetitionDetails", details.dump()}});
    competitions.push_back(Json{{"CompetitionName", "PvPCompetition"}, {"CompetitionDetails", "{}"}});
  }
  return Json{{"competitions", competitions}};
}

// The PlayerData form of a user document, as high-score rows carry it.
Json PlayerData(const Json& user) {
  return Json{{"DatabaseID", user.value("objectId", "")},
              {"FullName", user.value("PlayerName", Json(""))},
              {"ImageUrl", user.value("PlayerImageURL", Json(""))},
              {"XP", user.value("XP", Json(0))},
              {"Score", user.value("Score", Json(0))},
              {"GoldCoins", user.value("GoldCoins", Json(0))},
              {"FacebookId", user.value("PlayerFaceBookId", Json(""))},
              {"TotalGamesPlayed", 0},
              {"TotalSingleGamesPlayed", 0},
              {"IsFlaggedForDeletion", false}};
}

struct Entry {
  std::int64_t score = 0, wins = 0;
};

// A missing document reads as zeros, so a player's first report in a phase needs no separate
// creation step.
Entry ReadEntry(const std::optional<Json>& doc) {
  if (!doc) return {};
  return {doc->value("score", std::int64_t{0}), doc->value("wins", std::int64_t{0})};
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is returned.
std::string IdOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

Json GetAndSetPeriodicHighScores(FunctionContext& c, const Json& data) {
  RequireOwnUser(c.caller, data, "privateDataID");
  std::int64_t delta = IntArg(data, "scoreDelta", 0, c.settings.maxScoreDelta);
  bool isWin = BoolArg(data, "isWin", false);
  bool getAll = BoolArg(data, "doGetAllHighScores", false);
  auto me = c.tx.Get(pub::User(c.caller.objectId));
  if (IsDeletedUser(me)) FunctionFailed("the caller's user document is missing");
  // The current phases, whatever numbers the device sent (its own may be stale).
  Phases p = CurrentPhases(c.settings, c.now);
  // The phase number helps choose the collection, so nothing is reset when a day or week changes:
  // the next phase reads elsewhere and starts from zeros.
  std::string dailyCollection = priv::HighScoreCollection("daily", p.daily);
  std::string weeklyCollection = priv::HighScoreCollection("weekly", p.weekly);
  std::string dailyPath = dailyCollection + "/" + c.caller.objectId;
  std::string weeklyPath = weeklyCollection + "/" + c.caller.objectId;
  Entry daily = ReadEntry(c.tx.Get(dailyPath));
  Entry weekly = ReadEntry(c.tx.Get(weeklyPath));
  // Outside the competition the stored totals are still returned, but nothing is added. The first
  // test also keeps pure reads from creating rows of zeros.
  if ((delta > 0 || isWin) && Running(c.settings, c.now)) {
    daily.score += delta;
    weekly.score += delta;
    if (isWin) weekly.wins += 1;
    c.tx.Put(dailyPath, Json{{"score", daily.score}, {"wins", daily.wins}});
    c.tx.Put(weeklyPath, Json{{"score", weekly.score}, {"wins", weekly.wins}});
  }
  Json reply{{"playerHighScore", Json{{"DailyHighScore", daily.score},
                                      {"WeeklyHighScore", weekly.score},
                                      {"WeeklyWins", weekly.wins},
                                      {"UserData", PlayerData(*me)}}}};
  if (!getAll) return reply;

  // The maximum is taken before the cast: a setting of 0 or less gives one row, whereas a negative
  // number cast to size_t would become huge and lift the limit.
  std::size_t top = static_cast<std::size_t>(std::max(1, c.settings.highScoreTopCount));
  // byDaily tells which period the row itself holds; the other is looked up by the player's id.
  // With 50 points from an earlier day of the week and none today, a player stands in the weekly
  // table with 50 and a daily score of 0.
  auto table = [&](const std::string& collection, bool byDaily) {
    std::vector<StoredDocument> rows = c.tx.List(collection);
    std::stable_sort(rows.begin(), rows.end(), [](const StoredDocument& a, const StoredDocument& b) {
      return a.fields.value("score", std::int64_t{0}) > b.fields.value("score", std::int64_t{0});
    });
    Json out = Json::array();
    for (StoredDocument& row : rows) {
      // The limit counts accepted rows, not visited ones, so a deleted player's row takes no place
      // and the next player moves up.
      if (out.size() >= top) break;
      std::string id = IdOf(row.path);
      auto user = c.tx.Get(pub::User(id));
      if (IsDeletedUser(user)) continue;
      Entry d = byDaily ? ReadEntry(row.fields) : ReadEntry(c.tx.Get(dailyCollection + "/" + id));
      Entry w = byDaily ? ReadEntry(c.tx.Get(weeklyCollection + "/" + id)) : ReadEntry(row.fields);
      out.push_back(Json{{"DailyHighScore", d.score}, {"WeeklyHighScore", w.score}, {"WeeklyWins", w.wins},
                         {"UserData", PlayerData(*user)}});
    }
    return out;
  };
  std::vector<StoredDocument> users = c.tx.List(pub::UserData);
  // Flagged users go before the cut, so the loop below can count plain positions and still fill
  // the table.
  std::erase_if(users, [](const StoredDocument& u) { return u.fields.value("IsFlaggedForDeletion", false); });
  std::stable_sort(users.begin(), users.end(), [](const StoredDocument& a, const StoredDocument& b) {
    return a.fields.value("Score", std::int64_t{0}) > b.fields.value("Score", std::int64_t{0});
  });
  Json allTime = Json::array();
  for (std::size_t i = 0; i < users.size() && i < top; ++i) allTime.push_back(PlayerData(users[i].fields));
  reply["allHighScores"] = Json{{"DailyHighScorePlayers", table(dailyCollection, true)},
                                {"WeeklyHighScorePlayers", table(weeklyCollection, false)},
                                {"AllTimeHighScorePlayers", allTime}};
  return reply;
}

// ---- head-to-head lines ----------------------------------------------------------------------

std::string PairKey(const std::string& a, const std::string& b) { return a < b ? a + "~" + b : b + "~" + a; }

// The id becomes part of paths and pair keys, so it must be exactly one segment in normalised
// form. "/u1" parses to the segment "u1" but is refused because the text differs; "u1/x" is
// refused for its two segments.
std::string UserIdArg(const Json& data, const char* key) {
  std::string id = TextArg(data, key, 128);
  auto path = ParsePath(id);
  if (!path || path->segments.size() != 1 || path->text != id) BadArgument(std::string("\"") + key + "\" is not a user id");
  return id;
}

Json GetMyPvPData(FunctionContext& c, const Json& data) {
  RequireOwnUser(c.caller, data, "userID");
  const std::string& me = c.caller.objectId;
  Json lines = Json::array();
  // Each index document is named after the key of a line. A line whose opponent is deleted is left
  // out of the reply but stays stored.
  for (StoredDocument& index : c.tx.List(priv::PvPIndexCollection(me))) {
    auto line = c.tx.Get(priv::PvPLine(IdOf(index.path)));
    if (!line) continue;
    std::string opponent = line->value("Player1ID", "") == me ? line->value("Player2ID", "") : line->value("Player1ID", "");
    auto user = c.tx.Get(pub::User(opponent));
    if (IsDeletedUser(user)) continue;
    std::int64_t ms = line->value("LastInteractedMs", std::int64_t{0});
    // Milliseconds are split into seconds and a rest in nanoseconds: 1500 gives 1 and 500000000.
    lines.push_back(Json{{"LastInteractedWithTime", Json{{"_seconds", ms / 1000}, {"_nanoseconds", (ms % 1000) * 1'000'000}}},
                         {"Player1FBID", line->value("Player1FBID", Json(""))},
                         {"Player2FBID", line->value("Player2FBID", Json(""))},
                         {"Player1ID", line->value("Player1ID", "")},
                         {"Player2ID", line->value("Player2ID", "")},
                         {"Player1Score", line->value("Player1Score", 0)},
                         {"Player2Score", line->value("Player2Score", 0)},
                         {"OpponentUserData", PublicUserData(*user)}});
  }
  return Json{{"pvpData", lines}};
}

Json CreatePvPData(FunctionContext& c, const Json& data) {
  RequireOwnUser(c.caller, data, "Player1ID");
  std::string other = UserIdArg(data, "Player2ID");
  const std::string& me = c.caller.objectId;
  if (other == me) BadArgument("a line needs two players");
  auto opponent = c.tx.Get(pub::User(other));
  if (IsDeletedUser(opponent)) FunctionFailed("the opponent does not exist");
  // PairKey puts the smaller id first, so "u2" with "u1" and "u1" with "u2" both give "u1~u2", and
  // two players share one line whoever creates it.
  std::string key = PairKey(me, other);
  // A repeated creation succeeds and leaves the scores alone. Standing before the limit check, it
  // also works for a player who is already at the limit.
  if (c.tx.Get(priv::PvPLine(key))) return Json::object();
  // The new line adds an index entry on both sides, so both need room; a side that holds exactly
  // the maximum is refused.
  for (const std::string& side : {me, other})
    if (static_cast<int>(c.tx.List(priv::PvPIndexCollection(side)).size()) >= c.settings.maxPvPLinesPerUser)
      FunctionFailed("too many head-to-head lines");
  auto mine = c.tx.Get(pub::User(me));
  c.tx.Put(priv::PvPLine(key), Json{{"Player1ID", me},
                                    {"Player2ID", other},
                                    {"Player1FBID", mine ? mine->value("PlayerFaceBookId", Json("")) : Json("")},
                                    {"Player2FBID", opponent->value("PlayerFaceBookId", Json(""))},
                                    {"Player1Score", 0},
                                    {"Player2Score", 0},
                                    {"LastInteractedMs", c.now},
                                    {"LastVictoryMs", 0}});
  c.tx.Put(priv::PvPIndex(me, key), Json::object());
  c.tx.Put(priv::PvPIndex(other, key), Json::object());
  return Json::object();
}

// Removes the line for both players, whoever asked. The index owners are read from the line, and
// all three documents go together so that no index entry is left pointing at nothing.
void DeleteLine(Transaction& tx, const std::string& key, const Json& line) {
  tx.Delete(priv::PvPLine(key));
  tx.Delete(priv::PvPIndex(line.value("Player1ID", ""), key));
  tx.Delete(priv::PvPIndex(line.value("Player2ID", ""), key));
}

Json DeletePvPData(FunctionContext& c, const Json& data) {
  RequireOwnUser(c.caller, data, "PlayerID");
  std::string friendId = TextArg(data, "FriendID", 128, true);
  bool byFacebookId = BoolArg(data, "isFriendFBID", false);
  const std::string& me = c.caller.objectId;
  if (!byFacebookId) {
    auto path = ParsePath(friendId);
    if (!path || path->segments.size() != 1) return Json::object();
    std::string key = PairKey(me, friendId);
    if (auto line = c.tx.Get(priv::PvPLine(key))) DeleteLine(c.tx, key, *line);
    return Json::object();
  }
  // A line stores "" for a player without a Facebook id, so an empty argument would match and
  // delete every such line.
  if (friendId.empty()) return Json::object();
  for (StoredDocument& index : c.tx.List(priv::PvPIndexCollection(me))) {
    std::string key = IdOf(index.path);
    auto line = c.tx.Get(priv::PvPLine(key));
    if (!line) continue;
    const char* theirs = line->value("Player1ID", "") == me ? "Player2FBID" : "Player1FBID";
    if (line->value(theirs, Json("")) == friendId) DeleteLine(c.tx, key, *line);
  }
  return Json::object();
}

Json RegisterPvPVictory(FunctionContext& c, const Json& data) {
  RequireOwnUser(c.caller, data, "winnerID");
  std::string other = UserIdArg(data, "opponentID");
  const std::string& me = c.caller.objectId;
  std::string key = PairKey(me, other);
  // CreatePvPData must have made the line before. Naming oneself ends here too, since it makes no
  // line for two equal ids.
  auto line = c.tx.Get(priv::PvPLine(key));
  if (!line) FunctionFailed("no head-to-head line with that player");
  // A game lasts longer than this, so a faster second victory is not a real one.
  if (c.now - line->value("LastVictoryMs", std::int64_t{0}) < c.settings.victoryCooldownMs)
    Refuse(429, codes::RateLimited, "a victory over this player was just registered");
  // Sides are fixed at creation: if the other player created the line, the caller is Player2, and
  // it is Player2Score that grows, say from 4 to 5.
  const char* score = line->value("Player1ID", "") == me ? "Player1Score" : "Player2Score";
  (*line)[score] = line->value(score, std::int64_t{0}) + 1;
  (*line)["LastInteractedMs"] = c.now;
  (*line)["LastVictoryMs"] = c.now;
  c.tx.Put(priv::PvPLine(key), *line);
  return Json::object();
}

}  // namespace

// The flag is true for the functions here that put or delete documents and false for the two that
// do not.
void RegisterCompetitionFunctions(std::unordered_map<std::string, ServerFunction>& t) {
  t["GetCompetitionListings"] = {false, GetCompetitionListings};
  t["GetAndSetPeriodicHighScores"] = {true, GetAndSetPeriodicHighScores};
  t["GetMyPvPData"] = {false, GetMyPvPData};
  t["CreatePvPData"] = {true, CreatePvPData};
  t["DeletePvPData"] = {true, DeletePvPData};
  t["RegisterPvPVictory"] = {true, RegisterPvPVictory};
}

}  // namespace servers::cloud
