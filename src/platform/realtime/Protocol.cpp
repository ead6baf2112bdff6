#include "platform/realtime/Protocol.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace platform::realtime {
namespace {

using Json = nlohmann::json;

struct ClientOpName {
  ClientOp op;
  const char* name;
};
struct ServerOpName {
  ServerOp op;
  const char* name;
};

// The wire names. Appending is fine; renaming breaks every other build that speaks the protocol.
constexpr ClientOpName kClientOps[] = {
    {ClientOp::Hello, "hello"},
    {ClientOp::CreateRoom, "create"},
    {ClientOp::JoinRoom, "join"},
    {ClientOp::JoinRandomRoom, "joinRandom"},
    {ClientOp::LeaveRoom, "leave"},
    {ClientOp::SetRoomProps, "setRoomProps"},
    {ClientOp::SetPlayerProps, "setPlayerProps"},
    {ClientOp::SetRoomState, "setRoom"},
    {ClientOp::SetMaster, "setMaster"},
    {ClientOp::Rpc, "rpc"},
    {ClientOp::Ping, "ping"},
};
constexpr ServerOpName kServerOps[] = {
    {ServerOp::Welcome, "welcome"},
    {ServerOp::Pong, "pong"},
    {ServerOp::Error, "error"},
    {ServerOp::Joined, "joined"},
    {ServerOp::JoinFailed, "joinFailed"},
    {ServerOp::Left, "left"},
    {ServerOp::PlayerEntered, "entered"},
    {ServerOp::PlayerLeft, "playerLeft"},
    {ServerOp::MasterChanged, "master"},
    {ServerOp::RoomProps, "roomProps"},
    {ServerOp::RoomState, "room"},
    {ServerOp::PlayerProps, "playerProps"},
    {ServerOp::Rpc, "rpc"},
    {ServerOp::Closing, "closing"},
    {ServerOp::ToNameServer, "toNameServer"},
};

std::string Dump(const Json& json) {
  // Replace rather than throw on bytes that are not UTF-8: property values come from game code.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json TableToJson(const PropertyTable& table) {
  Json json = Json::object();
  for (const auto& [key, value] : table) json[key] = value;
  return json;
}

Json ChangesToJson(const PropertyChanges& changes) {
  Json json = Json::object();
  for (const auto& [key, value] : changes) json[key] = value ? Json(*value) : Json(nullptr);
  return json;
}

Json ArgsToJson(const RpcArgs& args) {
  Json json = Json::array();
  for (const RpcArg& arg : args) {
    if (const auto* text = std::get_if<std::string>(&arg)) json.push_back(*text);
    else json.push_back(std::get<bool>(arg));
  }
  return json;
}

Json MemberToJson(const MemberInfo& member) {
  return Json{{"actor", member.actor}, {"user", member.userId}, {"props", TableToJson(member.properties)}};
}

// Reads fields of one object, keeping the first problem found; later reads become no-ops.
class Reader {
public:
  explicit Reader(const Json& object) : _object(object) {}

  bool Ok() const { return _error.empty(); }
  const std::string& Error() const { return _error; }
  void Fail(std::string why) {
    if (_error.empty()) _error = std::move(why);
  }

  const Json* Field(const char* name, bool required) {
    if (!Ok()) return nullptr;
    auto it = _object.find(name);
    if (it == _object.end()) {
      if (required) Fail(std::string("missing field \"") + name + "\"");
      return nullptr;
    }
    return &*it;
  }

  std::string Text(const char* name, std::size_t minBytes, std::size_t maxBytes, bool required = true) {
    const Json* field = Field(name, required);
    if (!field) return {};
    if (!field->is_string()) return Fail(std::string("field \"") + name + "\" must be a text"), std::string();
    const auto& text = field->get_ref<const std::string&>();
    if (text.size() < minBytes || text.size() > maxBytes)
      return Fail(std::string("field \"") + name + "\" has a bad length"), std::string();
    return text;
  }

  std::int64_t Integer(const char* name, std::int64_t min, std::int64_t max, bool required = true,
                       std::int64_t fallback = 0) {
    const Json* field = Field(name, required);
    if (!field) return fallback;
    if (!field->is_number_integer())
      return Fail(std::string("field \"") + name + "\" must be an integer"), fallback;
    std::int64_t value = field->is_number_unsigned() && field->get<std::uint64_t>() > std::uint64_t(INT64_MAX)
                             ? INT64_MAX
                             : field->get<std::int64_t>();
    if (value < min || value > max) return Fail(std::string("field \"") + name + "\" is out of range"), fallback;
    return value;
  }

  double Number(const char* name, bool required = true) {
    const Json* field = Field(name, required);
    if (!field) return 0;
    if (!field->is_number() || !std::isfinite(field->get<double>()))
      return Fail(std::string("field \"") + name + "\" must be a number"), 0.0;
    return field->get<double>();
  }

  std::optional<bool> Bool(const char* name, bool required = true) {
    const Json* field = Field(name, required);
    if (!field) return std::nullopt;
    if (!field->is_boolean()) return Fail(std::string("field \"") + name + "\" must be true or false"), std::nullopt;
    return field->get<bool>();
  }

  // A table of texts; with allowNull, a write whose null values delete keys.
  template <typename Table> Table ReadTable(const char* name, bool allowNull, bool required = true) {
    Table table;
    const Json* field = Field(name, required);
    if (!field) return table;
    if (!field->is_object()) return Fail(std::string("field \"") + name + "\" must be an object"), table;
    if (field->size() > Limits::MaxTableEntries) return Fail(std::string("field \"") + name + "\" has too many keys"), table;
    for (const auto& [key, value] : field->items()) {
      if (key.empty() || key.size() > Limits::MaxKeyBytes)
        return Fail(std::string("a key of \"") + name + "\" has a bad length"), Table();
      if (value.is_string()) {
        table.emplace(key, value.template get<std::string>());
      } else if (value.is_null() && allowNull) {
        if constexpr (std::is_same_v<Table, PropertyChanges>) table.emplace(key, std::nullopt);
      } else {
        return Fail(std::string("values of \"") + name + "\" must be texts"), Table();
      }
    }
    return table;
  }

  PropertyTable Table(const char* name, bool required = true) { return ReadTable<PropertyTable>(name, false, required); }
  PropertyChanges Changes(const char* name) { return ReadTable<PropertyChanges>(name, true); }

  std::vector<std::string> Keys(const char* name, bool required = true) {
    std::vector<std::string> keys;
    const Json* field = Field(name, required);
    if (!field) return keys;
    if (!field->is_array() || field->size() > Limits::MaxLobbyKeys)
      return Fail(std::string("field \"") + name + "\" must be a short list of texts"), keys;
    for (const Json& key : *field) {
      if (!key.is_string() || key.get_ref<const std::string&>().empty() ||
          key.get_ref<const std::string&>().size() > Limits::MaxKeyBytes)
        return Fail(std::string("field \"") + name + "\" must be a short list of texts"), std::vector<std::string>();
      keys.push_back(key.get<std::string>());
    }
    return keys;
  }

  RpcArgs Args(const char* name) {
    RpcArgs args;
    const Json* field = Field(name, true);
    if (!field) return args;
    if (!field->is_array() || field->size() > Limits::MaxRpcArgs)
      return Fail(std::string("field \"") + name + "\" must be a list of texts and truth values"), args;
    for (const Json& arg : *field) {
      if (arg.is_string()) args.emplace_back(arg.get<std::string>());
      else if (arg.is_boolean()) args.emplace_back(arg.get<bool>());
      else return Fail(std::string("field \"") + name + "\" must be a list of texts and truth values"), RpcArgs();
    }
    return args;
  }

  MemberInfo Member(const Json& json) {
    MemberInfo member;
    Reader inner(json);
    if (!json.is_object()) return Fail("a member must be an object"), member;
    member.actor = static_cast<int>(inner.Integer("actor", 1, INT32_MAX));
    member.userId = inner.Text("user", 0, Limits::MaxNameBytes);
    member.properties = inner.Table("props");
    if (!inner.Ok()) Fail("member: " + inner.Error());
    return member;
  }

private:
  const Json& _object;
  std::string _error;
};

constexpr std::int64_t kMaxActor = INT32_MAX;
constexpr std::int64_t kMaxTtlMs = std::int64_t{1} << 40;

template <typename Message>
bool ParseObject(std::string_view text, std::size_t maxBytes, Json& json, Decoded<Message>& result) {
  if (text.size() > maxBytes) {
    result.error = "message too large";
    return false;
  }
  json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded() || !json.is_object()) {
    result.error = "not a JSON object";
    return false;
  }
  return true;
}

}  // namespace

const char* WireName(ClientOp op) {
  for (const auto& entry : kClientOps)
    if (entry.op == op) return entry.name;
  return "?";
}

const char* WireName(ServerOp op) {
  for (const auto& entry : kServerOps)
    if (entry.op == op) return entry.name;
  return "?";
}

std::string Encode(const ClientMessage& m) {
  Json json{{"op", WireName(m.op)}, {"seq", m.seq}};
  switch (m.op) {
    case ClientOp::Hello:
      json["version"] = m.appVersion;
      json["user"] = m.userId;
      json["credential"] = m.credential;
      break;
    case ClientOp::CreateRoom:
      json["room"] = m.room;
      json["options"] = Json{{"maxPlayers", m.options.MaxPlayers},
                             {"emptyTtlMs", m.options.EmptyRoomTtlMs},
                             {"visible", m.options.IsVisible},
                             {"open", m.options.IsOpen},
                             {"lobbyKeys", m.options.LobbyPropertyKeys},
                             {"props", TableToJson(m.options.InitialProperties)}};
      json["player"] = TableToJson(m.player);
      break;
    case ClientOp::JoinRoom:
      json["room"] = m.room;
      json["player"] = TableToJson(m.player);
      break;
    case ClientOp::JoinRandomRoom:
      json["expected"] = TableToJson(m.expected);
      json["maxPlayers"] = m.expectedMaxPlayers;
      json["player"] = TableToJson(m.player);
      break;
    case ClientOp::LeaveRoom: break;
    case ClientOp::SetRoomProps:
    case ClientOp::SetPlayerProps: json["props"] = ChangesToJson(m.changes); break;
    case ClientOp::SetRoomState:
      if (m.maxPlayers) json["maxPlayers"] = *m.maxPlayers;
      if (m.isVisible) json["visible"] = *m.isVisible;
      break;
    case ClientOp::SetMaster: json["actor"] = m.actor; break;
    case ClientOp::Rpc:
      json["channel"] = m.channel;
      json["method"] = m.method;
      json["target"] = m.target == RpcTarget::MasterClient ? "master" : "all";
      json["args"] = ArgsToJson(m.args);
      break;
    case ClientOp::Ping: json["t"] = m.clientTime; break;
  }
  return Dump(json);
}

std::string Encode(const ServerMessage& m) {
  Json json{{"op", WireName(m.op)}};
  if (m.re) json["re"] = m.re;
  if (m.ev) json["ev"] = m.ev;
  switch (m.op) {
    case ServerOp::Welcome: json["time"] = m.serverTime; break;
    case ServerOp::Pong:
      json["t"] = m.clientTime;
      json["time"] = m.serverTime;
      break;
    case ServerOp::Error:
    case ServerOp::JoinFailed:
      json["code"] = m.code;
      json["message"] = m.message;
      break;
    case ServerOp::Joined: {
      Json members = Json::array();
      for (const MemberInfo& member : m.snapshot.members) members.push_back(MemberToJson(member));
      json["room"] = Json{{"name", m.snapshot.name},
                          {"maxPlayers", m.snapshot.maxPlayers},
                          {"visible", m.snapshot.isVisible},
                          {"open", m.snapshot.isOpen},
                          {"props", TableToJson(m.snapshot.properties)},
                          {"master", m.snapshot.master},
                          {"you", m.snapshot.you},
                          {"members", std::move(members)}};
      break;
    }
    case ServerOp::Left: break;
    case ServerOp::PlayerEntered: json["member"] = MemberToJson(m.member); break;
    case ServerOp::PlayerLeft:
      json["actor"] = m.actor;
      json["master"] = m.master;
      break;
    case ServerOp::MasterChanged: json["actor"] = m.actor; break;
    case ServerOp::RoomProps:
    case ServerOp::PlayerProps:
      json["actor"] = m.actor;
      json["props"] = ChangesToJson(m.changes);
      if (m.corrective) json["corrective"] = true;
      break;
    case ServerOp::RoomState:
      json["actor"] = m.actor;
      if (m.maxPlayers) json["maxPlayers"] = *m.maxPlayers;
      if (m.isVisible) json["visible"] = *m.isVisible;
      if (m.corrective) json["corrective"] = true;
      break;
    case ServerOp::Rpc:
      json["actor"] = m.actor;
      json["channel"] = m.channel;
      json["method"] = m.method;
      json["args"] = ArgsToJson(m.args);
      break;
    case ServerOp::Closing:
      json["cause"] = ToString(m.cause);
      json["message"] = m.message;
      break;
    case ServerOp::ToNameServer: break;
  }
  return Dump(json);
}

Decoded<ClientMessage> DecodeClientMessage(std::string_view text, std::size_t maxBytes) {
  Decoded<ClientMessage> result;
  Json json;
  if (!ParseObject(text, maxBytes, json, result)) return result;
  Reader in(json);
  ClientMessage m;
  m.seq = in.Integer("seq", 0, Limits::MaxSeq);
  if (in.Ok()) result.seq = m.seq;
  std::string op = in.Text("op", 1, 32);
  if (!in.Ok()) return result.error = in.Error(), result;
  const ClientOpName* entry = nullptr;
  for (const auto& candidate : kClientOps)
    if (op == candidate.name) entry = &candidate;
  if (!entry) return result.error = "unknown op \"" + op + "\"", result;
  m.op = entry->op;
  switch (m.op) {
    case ClientOp::Hello:
      m.appVersion = in.Text("version", 0, Limits::MaxVersionBytes);
      m.userId = in.Text("user", 1, Limits::MaxNameBytes);
      m.credential = in.Text("credential", Limits::MinCredentialBytes, Limits::MaxCredentialBytes);
      break;
    case ClientOp::CreateRoom: {
      m.room = in.Text("room", 1, Limits::MaxNameBytes);
      const Json* options = in.Field("options", true);
      if (options && !options->is_object()) in.Fail("field \"options\" must be an object");
      if (options && in.Ok()) {
        Reader o(*options);
        m.options.MaxPlayers = static_cast<std::uint8_t>(o.Integer("maxPlayers", 0, 255));
        m.options.EmptyRoomTtlMs = o.Integer("emptyTtlMs", 0, kMaxTtlMs);
        m.options.IsVisible = o.Bool("visible").value_or(true);
        m.options.IsOpen = o.Bool("open").value_or(true);
        m.options.LobbyPropertyKeys = o.Keys("lobbyKeys");
        m.options.InitialProperties = o.Table("props");
        if (!o.Ok()) in.Fail("options: " + o.Error());
      }
      m.player = in.Table("player");
      break;
    }
    case ClientOp::JoinRoom:
      m.room = in.Text("room", 1, Limits::MaxNameBytes);
      m.player = in.Table("player");
      break;
    case ClientOp::JoinRandomRoom:
      m.expected = in.Table("expected");
      m.expectedMaxPlayers = static_cast<int>(in.Integer("maxPlayers", 0, 255));
      m.player = in.Table("player");
      break;
    case ClientOp::LeaveRoom: break;
    case ClientOp::SetRoomProps:
    case ClientOp::SetPlayerProps: m.changes = in.Changes("props"); break;
    case ClientOp::SetRoomState:
      if (in.Field("maxPlayers", false)) m.maxPlayers = static_cast<int>(in.Integer("maxPlayers", 0, 255));
      m.isVisible = in.Bool("visible", false);
      if (in.Ok() && !m.maxPlayers && !m.isVisible) in.Fail("setRoom needs \"maxPlayers\" or \"visible\"");
      break;
    case ClientOp::SetMaster: m.actor = static_cast<int>(in.Integer("actor", 1, kMaxActor)); break;
    case ClientOp::Rpc: {
      m.channel = in.Text("channel", 0, Limits::MaxChannelBytes);
      m.method = in.Text("method", 1, Limits::MaxChannelBytes);
      std::string target = in.Text("target", 1, 16);
      if (in.Ok() && target != "master" && target != "all") in.Fail("field \"target\" must be \"master\" or \"all\"");
      m.target = target == "master" ? RpcTarget::MasterClient : RpcTarget::All;
      m.args = in.Args("args");
      break;
    }
    case ClientOp::Ping: m.clientTime = in.Number("t"); break;
  }
  if (!in.Ok()) return result.error = std::string(entry->name) + ": " + in.Error(), result;
  result.message = std::move(m);
  return result;
}

Decoded<ServerMessage> DecodeServerMessage(std::string_view text, std::size_t maxBytes) {
  Decoded<ServerMessage> result;
  Json json;
  if (!ParseObject(text, maxBytes, json, result)) return result;
  Reader in(json);
  ServerMessage m;
  std::string op = in.Text("op", 1, 32);
  m.re = in.Integer("re", 0, Limits::MaxSeq, false);
  m.ev = in.Integer("ev", 0, INT64_MAX, false);
  if (!in.Ok()) return result.error = in.Error(), result;
  const ServerOpName* entry = nullptr;
  for (const auto& candidate : kServerOps)
    if (op == candidate.name) entry = &candidate;
  if (!entry) return result.error = "unknown op \"" + op + "\"", result;
  m.op = entry->op;
  switch (m.op) {
    case ServerOp::Welcome: m.serverTime = in.Number("time"); break;
    case ServerOp::Pong:
      m.clientTime = in.Number("t");
      m.serverTime = in.Number("time");
      break;
    case ServerOp::Error:
    case ServerOp::JoinFailed:
      m.code = static_cast<int>(in.Integer("code", INT32_MIN, INT32_MAX));
      m.message = in.Text("message", 0, 4096);
      break;
    case ServerOp::Joined: {
      const Json* room = in.Field("room", true);
      if (room && !room->is_object()) in.Fail("field \"room\" must be an object");
      if (room && in.Ok()) {
        Reader r(*room);
        m.snapshot.name = r.Text("name", 1, Limits::MaxNameBytes);
        m.snapshot.maxPlayers = static_cast<int>(r.Integer("maxPlayers", 0, 255));
        m.snapshot.isVisible = r.Bool("visible").value_or(true);
        m.snapshot.isOpen = r.Bool("open").value_or(true);
        m.snapshot.properties = r.Table("props");
        m.snapshot.master = static_cast<int>(r.Integer("master", 0, kMaxActor));
        m.snapshot.you = static_cast<int>(r.Integer("you", 1, kMaxActor));
        const Json* members = r.Field("members", true);
        if (members && (!members->is_array() || members->size() > Limits::MaxMembers))
          r.Fail("field \"members\" must be a list");
        if (members && r.Ok()) {
          for (const Json& member : *members) {
            m.snapshot.members.push_back(r.Member(member));
            if (!r.Ok()) break;
          }
        }
        if (!r.Ok()) in.Fail("room: " + r.Error());
      }
      break;
    }
    case ServerOp::Left: break;
    case ServerOp::PlayerEntered: {
      const Json* member = in.Field("member", true);
      if (member) m.member = in.Member(*member);
      break;
    }
    case ServerOp::PlayerLeft:
      m.actor = static_cast<int>(in.Integer("actor", 1, kMaxActor));
      m.master = static_cast<int>(in.Integer("master", 0, kMaxActor, false));
      break;
    case ServerOp::MasterChanged: m.actor = static_cast<int>(in.Integer("actor", 1, kMaxActor)); break;
    case ServerOp::RoomProps:
    case ServerOp::PlayerProps:
      m.actor = static_cast<int>(in.Integer("actor", 0, kMaxActor));
      m.changes = in.Changes("props");
      m.corrective = in.Bool("corrective", false).value_or(false);
      break;
    case ServerOp::RoomState:
      m.actor = static_cast<int>(in.Integer("actor", 0, kMaxActor));
      if (in.Field("maxPlayers", false)) m.maxPlayers = static_cast<int>(in.Integer("maxPlayers", 0, 255));
      m.isVisible = in.Bool("visible", false);
      m.corrective = in.Bool("corrective", false).value_or(false);
      break;
    case ServerOp::Rpc:
      m.actor = static_cast<int>(in.Integer("actor", 1, kMaxActor));
      m.channel = in.Text("channel", 0, Limits::MaxChannelBytes);
      m.method = in.Text("method", 1, Limits::MaxChannelBytes);
      m.args = in.Args("args");
      break;
    case ServerOp::Closing: {
      std::string cause = in.Text("cause", 1, 32);
      m.message = in.Text("message", 0, 4096, false);
      m.cause = DisconnectCauseFromString(cause).value_or(DisconnectCause::ServerClosed);
      break;
    }
    case ServerOp::ToNameServer: break;
  }
  if (!in.Ok()) return result.error = std::string(entry->name) + ": " + in.Error(), result;
  result.message = std::move(m);
  return result;
}

}  // namespace platform::realtime
