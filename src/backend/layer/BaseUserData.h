#pragma once
// The user document "UserData/" + objectId as the backend keeps it; also the element of server replies
// that describe other users. Plain record: JSON keys are the member names.
#include <cstdint>
#include <string>
#include <tuple>

#include "backend/layer/DocumentValue.h"
#include "core/PlayerData.h"
#include "platform/json/JsonRecord.h"

class BaseUserData {
public:
  std::string objectId;  // the document id, which is the account's id everywhere else (PlayerData::DatabaseID)
  std::int32_t GoldCoins = 0;
  std::string PlayerFaceBookId;
  std::int32_t XP = 0;
  std::string PlayerName;
  std::string PlayerImageURL;
  std::int32_t Score = 0;
  std::int32_t TotalGamesPlayed = 0;
  std::int32_t TotalSingleGamesPlayed = 0;
  std::string PlayerLanguage;
  std::string PlayerOS;  // the operating-system name of the player's device
  bool HasFacebookLogin = false;
  bool HasPlatformLogin = false;
  bool IsFlaggedForDeletion = false;

  static constexpr const char* UPDATED_AT = "UpdatedAt";

  // objectId, name, picture, XP, Score and GoldCoins; every other field at its default (FacebookId
  // stays empty even when PlayerFaceBookId is set).
  PlayerData ToPartialPlayerData() const;
  // The document's fields for a backend write, in declaration order, then "UpdatedAt" = the device's
  // current UTC time, taken now.
  DocumentMap ToKeyValDictionary() const;
  std::string ToString() const { return ToPartialPlayerData().ToString(); }

  friend bool operator==(const BaseUserData&, const BaseUserData&) = default;

  static constexpr auto JsonFields() {
    using R = BaseUserData;
    using platform::JsonField;
    return std::make_tuple(JsonField("objectId", &R::objectId), JsonField("GoldCoins", &R::GoldCoins),
                           JsonField("PlayerFaceBookId", &R::PlayerFaceBookId), JsonField("XP", &R::XP),
                           JsonField("PlayerName", &R::PlayerName), JsonField("PlayerImageURL", &R::PlayerImageURL),
                           JsonField("Score", &R::Score), JsonField("TotalGamesPlayed", &R::TotalGamesPlayed),
                           JsonField("TotalSingleGamesPlayed", &R::TotalSingleGamesPlayed),
                           JsonField("PlayerLanguage", &R::PlayerLanguage), JsonField("PlayerOS", &R::PlayerOS),
                           JsonField("HasFacebookLogin", &R::HasFacebookLogin),
                           JsonField("HasPlatformLogin", &R::HasPlatformLogin),
                           JsonField("IsFlaggedForDeletion", &R::IsFlaggedForDeletion));
  }
};
