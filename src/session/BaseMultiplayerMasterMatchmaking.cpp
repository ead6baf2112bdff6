// Play now: seat the player in the first suitable waiting room, relaxing the search over the allowed
// turn times and ever smaller stakes, or create a room of its own.
#include "core/BaseGameSettings.h"
#include "platform/base/Log.h"
#include "session/BaseMultiplayerMaster.h"
#include "session/ConnectivityMaster.h"

namespace InfrMultiplayer {

using platform::NextFrame;
namespace rt = platform::realtime;

// Both records are passed on by value, so the routine's frame owns a share of each and they
// outlive every wait below, even if the caller drops them at once.
platform::RoutineHandle BaseMultiplayerMaster::SeatAtFirstAvailablePlace(std::shared_ptr<PlayerData> player,
                                                                         std::shared_ptr<BasePreGameData> preGameData,
                                                                         int retryCounter) {
  return StartRoutine(SeatAtFirstAvailablePlaceCR(std::move(player), std::move(preGameData), retryCounter));
}

platform::Routine BaseMultiplayerMaster::SeatAtFirstAvailablePlaceCR(std::shared_ptr<PlayerData> player,
                                                                     std::shared_ptr<BasePreGameData> preGameData,
                                                                     int retryCounter) {
  _roomConnectionType = RoomConnectionType::FirstAvalible;
  // Only an idle session may start a search. A second call while one is running ends here, which
  // is why each ending that gives up must put the state back to None.
  if (_roomConnectionState != RoomConnectionState::None || !preGameData || !_client) co_return;

  auto giveUp = [this] {
    _roomConnectionState = RoomConnectionState::None;
    _roomConnectionType = RoomConnectionType::CreateEmpty;
  };

  // 1-2: online within the limit.
  co_await GetOnline("SeatAtFirstAvailablePlace 0", true);
  if (!ReadyOnline()) {
    giveUp();
    co_return;
  }

  // 3: the run keeps the starting stake and always puts it back, whatever way it ends.
  const std::int32_t startValue = preGameData->GameValueIndex;
  SetLocalPlayerProperties(player.get(), 0, preGameData->CompetitionListing);

  const BaseGameSettings& settings = Settings();
  const bool coinEconomy = settings.TypeOfEconomy == BaseGameSettings::EconomyType::Coin;
  const bool matchmakingActive = BaseGameSettings::Instance ? BaseGameSettings::Instance->MatchmakingActive
                                                            : settings.MatchmakingActive;
  // An empty list falls back to the requested turn time alone. The list therefore has at least one
  // entry, and the modulo by its size further down can't divide by zero.
  const std::vector<std::int32_t> timeIndexes =
      settings.AllowedPlayNowTimeIndexes.empty() ? std::vector<std::int32_t>{preGameData->TurnTimeIndex}
                                                 : settings.AllowedPlayNowTimeIndexes;
  const float connectionTimeout = settings.ConnectionTimeout;

  // The stake is read when the filter is built, not when this lambda is made, so a relaxed try has
  // to lower GameValueIndex before calling it. With the Coin economy, stake 3 and turn time 1 give
  // v = "3" and t = "1"; in another economy v is left out and rooms of any stake match.
  auto baseExpected = [&](std::int32_t timeIndex) {
    rt::PropertyTable expected;
    if (coinEconomy) expected["v"] = std::to_string(preGameData->GameValueIndex);
    expected["t"] = std::to_string(timeIndex);
    expected["s"] = "WaitingForPlayer";
    expected["pt"] = "Multiplayer";
    if (matchmakingActive) expected["ml"] = std::to_string(preGameData->MatchmakingLevel);
    return expected;
  };
  // JoinPendingConfirmation still counts as searching: a room that was entered but not confirmed
  // keeps the wait going until its time limit.
  auto searching = [this] {
    return !IsOnNameServer() && _roomConnectionState != RoomConnectionState::RetryJoin &&
           _roomConnectionState != RoomConnectionState::InRoom;
  };

  bool fallback = false;
  if (preGameData->ForceExactParams) {
    // 5: one exact try.
    rt::PropertyTable expected = baseExpected(preGameData->TurnTimeIndex);
    expected["num"] = std::to_string(preGameData->TargetPlayersNum);
    _roomConnectionState = RoomConnectionState::Join;
    _client->JoinRandomRoom(expected, 0);
    const double start = Now();
    while (searching() && Now() - start < ExactSearchLimitSec) co_await NextFrame{};
    // Only a refused join leads to a room of our own. A search that ends otherwise goes to the
    // closing check.
    fallback = _roomConnectionState == RoomConnectionState::RetryJoin;
  } else {
    // 6: relaxed tries, (V, t0) .. (V, tn-1), (V-1, t0) .. (0, tn-1).
    preGameData->GameValueIndex = 0;
    std::size_t timeIndex = 0;
    const std::size_t n = timeIndexes.size();
    bool firstTry = true;
    // With a starting stake of 2 and two turn times the tries are (2, t0), (2, t1), (1, t0), (1,
    // t1), (0, t0), (0, t1): six misses in a row, then the fallback.
    for (;;) {
      timeIndex %= n;
      if (timeIndex == 0) {
        if (firstTry) {
          preGameData->GameValueIndex = startValue;
        } else if (preGameData->GameValueIndex != 0) {
          preGameData->GameValueIndex -= 1;
        }
      }
      firstTry = false;
      const rt::PropertyTable expected = baseExpected(timeIndexes[timeIndex]);
      // Advanced before the result is known, so after a miss an index equal to n means that the
      // last turn time of this stake has been tried.
      ++timeIndex;

      // The previous miss may have started leaving a room. Joining waits for that to finish, but
      // no longer than the connection timeout.
      double start = Now();
      while (_client->State() == rt::ClientState::Leaving && Now() - start < connectionTimeout) co_await NextFrame{};

      _roomConnectionState = RoomConnectionState::Join;
      if (ConnectivityMasterRef)
        co_await ConnectivityMasterRef->RequestOnlineState(true, "SeatAtFirstAvailablePlace 1", connectionTimeout);
      if (!ReadyOnline()) {
        preGameData->GameValueIndex = startValue;
        giveUp();
        co_return;
      }
      _client->JoinRandomRoom(expected, 0);
      start = Now();
      while (searching() && Now() - start < RelaxedSearchLimitSec) co_await NextFrame{};

      bool miss = false;
      if (_roomConnectionState == RoomConnectionState::JoinPendingConfirmation) {
        // Entered but not confirmed in time: leave it and look further.
        if (InRoom()) _client->LeaveRoom(true);
        _roomConnectionState = RoomConnectionState::RetryJoin;
        miss = true;
      } else if (_roomConnectionState == RoomConnectionState::RetryJoin) {
        miss = true;
      }
      // Not only success ends the loop here: a drop to the name server does too, and the closing
      // check tells the two apart.
      if (!miss) {
        preGameData->GameValueIndex = startValue;
        break;
      }
      if (preGameData->GameValueIndex <= 0 && timeIndex >= n) {
        preGameData->GameValueIndex = startValue;
        fallback = true;
        break;
      }
    }
  }

  if (!fallback) {
    // 7: the closing check.
    preGameData->GameValueIndex = startValue;
    if (IsOnNameServer()) {
      _roomConnectionState = RoomConnectionState::None;
      // The state is None by now, otherwise the new run would return at its first guard. A counter
      // of 1 allows one more run with 0, and that one stops here. The new run is started on its
      // own and not awaited.
      if (retryCounter >= 1) {
        SeatAtFirstAvailablePlace(player, preGameData, retryCounter - 1);
      } else {
        _roomConnectionType = RoomConnectionType::CreateEmpty;
      }
    }
    co_return;
  }

  // 8: a room of our own; never created while the app is in the background.
  while (!_focusState) co_await NextFrame{};
  _roomConnectionState = RoomConnectionState::None;
  bool ready = false;
  // A single-player game runs in an offline room, so readiness is tested for the same mode that
  // was requested.
  if (preGameData->PlayersType == BaseGameData::GamePlayersType::Single) {
    if (ConnectivityMasterRef)
      co_await ConnectivityMasterRef->RequestOnlineState(false, "SeatAtFirstAvailablePlace 2", connectionTimeout);
    ready = ReadyOffline();
  } else {
    if (ConnectivityMasterRef)
      co_await ConnectivityMasterRef->RequestOnlineState(true, "SeatAtFirstAvailablePlace 3", connectionTimeout);
    ready = ReadyOnline();
  }
  preGameData->GameValueIndex = startValue;
  if (!ready) {
    giveUp();
    co_return;
  }
  co_await CreateEmptyGame(player, preGameData, GenerateUniqueRoomName(), false);
}

}  // namespace InfrMultiplayer
