#pragma once
// How the player's record on this device and the account's copy on the server meet at login. Pure: the
// player-data master applies the result (record, sync state, upload, popups).
#include <cstdint>

#include "core/EnumNames.h"
#include "core/PlayerData.h"

namespace backend {

enum class RecordSyncState : std::int32_t { Synced = 0, ChangedByUser = 1, CleanUnsynced = 2, DirtyUnsynced = 3 };

struct PlayerRecordMerge {
  enum class Outcome : std::int32_t {
    AskPlayer = 0,   // progress on this device and an existing account: the player chooses, nothing changes
    KeepLocal = 1,   // this device's values win and are uploaded
    TakeServer = 2,  // the server copy becomes the record
  };

  Outcome Result = Outcome::TakeServer;
  PlayerData Record;                                  // the record to use (the local one when AskPlayer)
  RecordSyncState State = RecordSyncState::Synced;    // the sync state right after the merge
  bool Upload = false;                                // the record goes to the server
  bool ShowSignUp = false;                            // a brand-new player on a brand-new account

  // local: this device's record; server: the account's copy (with its picture already chosen when the
  // server had none); serverHadPicture false makes a taken server copy upload that picture.
  static PlayerRecordMerge Merge(RecordSyncState state, bool isNewDBUser, const PlayerData& local,
                                 const PlayerData& server, bool serverHadPicture);
};

}  // namespace backend

template <> struct EnumNames<backend::RecordSyncState> {
  using E = backend::RecordSyncState;
  static constexpr EnumMember<E> Members[] = {{E::Synced, "Synced"},
                                              {E::ChangedByUser, "ChangedByUser"},
                                              {E::CleanUnsynced, "CleanUnsynced"},
                                              {E::DirtyUnsynced, "DirtyUnsynced"}};
};
template <> struct EnumNames<backend::PlayerRecordMerge::Outcome> {
  using E = backend::PlayerRecordMerge::Outcome;
  static constexpr EnumMember<E> Members[] = {
      {E::AskPlayer, "AskPlayer"}, {E::KeepLocal, "KeepLocal"}, {E::TakeServer, "TakeServer"}};
};
