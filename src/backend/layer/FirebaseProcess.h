#pragma once
// The handle of one backend operation. The layer creates it and returns it at once; the caller polls
// IsRunning() once a frame from a waiting routine until it turns false, then reads Success() and the
// result fields. Caller and layer share it (it lives as long as either holds it); a caller that gives up
// waiting simply drops it.
//
// Every field is written on the main thread only, in the layer's per-frame drain, and IsRunning turns
// false last: a routine that sees IsRunning() false sees every result. Once finished it never changes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "backend/layer/DocumentValue.h"
#include "core/EnumNames.h"

class FirebaseProcess {
public:
  // A label for diagnostics; nothing branches on it.
  enum class ProcessTypes : std::int32_t {
    None = 0,
    LoginAction = 1,             // the sign-in operations
    ShopProductsAction = 2,      // the catalogue read
    InvitationalGameAction = 3,  // the invitational-room lookup
    GameStatsAction = 4,         // the statistics read
  };

  bool IsRunning() const { return _isRunning; }
  ProcessTypes ProcessType() const { return _processType; }
  bool Success() const { return _success; }
  // The JSON reply of a server function, or a field read's value when it is text; none otherwise.
  const std::optional<std::string>& ResultJSON() const { return _resultJSON; }
  // The raw value of a field read; null otherwise.
  const DocumentValue& ResultObject() const { return _resultObject; }
  // A document read, the matching document of a query, or the sign-in reply; none otherwise.
  const std::optional<DocumentMap>& ResultDict() const { return _resultDict; }

  // Callers that label their operation (the statistics read, the invitational lookup) set it right
  // after starting it.
  void SetProcessType(ProcessTypes type) { _processType = type; }

private:
  friend class FirebaseAsyncOperationsLayer;

  // Main thread, once; the result fields first, IsRunning last.
  void Finish(bool success) {
    if (!_isRunning) return;
    _success = success;
    _isRunning = false;
  }

  bool _isRunning = true;
  ProcessTypes _processType = ProcessTypes::None;
  bool _success = false;
  std::optional<std::string> _resultJSON;
  DocumentValue _resultObject;
  std::optional<DocumentMap> _resultDict;
};

using FirebaseProcessHandle = std::shared_ptr<FirebaseProcess>;

// What a waiting routine polls once a frame: co_await platform::WaitWhile{[&p] { return StillRunning(p); }}.
inline bool StillRunning(const FirebaseProcessHandle& process) { return process && process->IsRunning(); }

template <> struct EnumNames<FirebaseProcess::ProcessTypes> {
  using E = FirebaseProcess::ProcessTypes;
  static constexpr EnumMember<E> Members[] = {{E::None, "None"},
                                              {E::LoginAction, "LoginAction"},
                                              {E::ShopProductsAction, "ShopProductsAction"},
                                              {E::InvitationalGameAction, "InvitationalGameAction"},
                                              {E::GameStatsAction, "GameStatsAction"}};
};
