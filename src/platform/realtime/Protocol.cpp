/*
 * Turns protocol messages into JSON text and back, for both directions of the wire. Encoding
 * writes the members straight out; decoding has two stages. First ParseObject drives a pull reader
 * that fills a struct of Slots without regard to the op, then a Checker moves the slots that the
 * op needs into the message and keeps the first error. The split is needed because members may
 * come in any order, so the op can follow the fields it governs. Malformed text, wrong types and
 * bad ranges all end as an error text in Decoded, and no state outlives a call.
 */
#include "platform/realtime/Protocol.h"

#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"

namespace platform::realtime {
namespace {

// Ties an op to its name on the wire. WireName searches the table by op and the decoders search it
// by name, so one entry serves both directions and the two cannot drift apart.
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
// Names must be unique within one table, not across both: "rpc" stands in each, because the caller
// chooses whether a text is decoded as a request or as a server message.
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

// Actor numbers are read as 64-bit integers and kept as int. This upper bound is what makes the
// casts after the range checks lossless.
constexpr std::int64_t kMaxActor = INT32_MAX;
// 2^40 ms is 1,099,511,627,776 ms, or nearly 35 years.
constexpr std::int64_t kMaxTtlMs = std::int64_t{1} << 40;

// ---- writing -------------------------------------------------------------------------------------
// Straight into the text, members in name order (the order the wire has always had).

void WriteTable(JsonWriter& out, const PropertyTable& table) {
  out.BeginObject();
  for (const auto& [key, value] : table) {
    // Table keys come from data and go through Key; PlainKey is kept for the fixed names in this
    // code.
    out.Key(key);
    out.String(value);
  }
  out.EndObject();
}

// A value becomes a text and an empty optional becomes null, which ReadTable turns back into an
// empty optional. So {"a":"1","b":null} sets a and deletes b, while an empty text stays a value
// and deletes nothing.
void WriteChanges(JsonWriter& out, const PropertyChanges& changes) {
  out.BeginObject();
  for (const auto& [key, value] : changes) {
    out.Key(key);
    if (value) out.String(*value);
    else out.Null();
  }
  out.EndObject();
}

void WriteArgs(JsonWriter& out, const RpcArgs& args) {
  out.BeginArray();
  for (const RpcArg& arg : args) {
    // An argument that is not a text must be the bool, or std::get throws. A further alternative
    // in RpcArg would need a branch here and another in ReadArgs.
    if (const auto* text = std::get_if<std::string>(&arg)) out.String(*text);
    else out.Bool(std::get<bool>(arg));
  }
  out.EndArray();
}

void WriteMember(JsonWriter& out, const MemberInfo& member) {
  out.BeginObject();
  out.PlainKey("actor");
  out.Int(member.actor);
  out.PlainKey("props");
  WriteTable(out, member.properties);
  out.PlainKey("user");
  out.String(member.userId);
  out.EndObject();
}

// ---- reading -------------------------------------------------------------------------------------
// One pass over the text with a pull reader: each member is read as the type its name always has,
// whatever the op, so nothing is built but the message itself. A value of another type is kept as
// a problem and reported only if the op uses that member, as unknown members are ignored. Nesting
// and, in requests, the number of values are limited, so no text costs more than one short pass.

// The pull reader with the protocol's limits on top.
class Input {
public:
  // maxValues covers the members and elements of all depths together. Server messages pass
  // SIZE_MAX, so for them the byte size and the nesting are the limits that count.
  Input(std::string_view text, std::size_t maxValues) : reader(text), _maxValues(maxValues) {}

  JsonKind Peek() { return reader.Peek(); }
  // Containers must be opened through this class and not on reader, because NextMember and
  // NextElement lower the depth again when a container ends. Scalars may be read from reader
  // directly.
  void BeginObject() {
    Enter();
    reader.BeginObject();
  }
  void BeginArray() {
    Enter();
    reader.BeginArray();
  }
  bool NextMember(std::string& key) { return Counted(reader.NextMember(key)); }
  bool NextElement() { return Counted(reader.NextElement()); }

  // Steps over one value of any kind.
  void Skip() {
    // Containers are walked with this class's own calls, so ignored values count against both
    // limits too. The nesting limit is also what bounds the recursion.
    JsonKind kind = Peek();
    if (kind == JsonKind::Object) {
      BeginObject();
      std::string key;
      while (NextMember(key)) Skip();
    } else if (kind == JsonKind::Array) {
      BeginArray();
      while (NextElement()) Skip();
    } else {
      reader.SkipValue();
    }
  }

  // Open to the read functions for scalars. ReadInteger even replaces it as a whole, which leaves
  // the counters right because a number opens no container.
  JsonReader reader;

private:
  // The outermost object has depth 1, so a text with exactly MaxNesting containers inside one
  // another still passes.
  void Enter() {
    if (++_depth > Limits::MaxNesting) reader.Fail("nesting too deep");
  }
  // Takes the result of each step through a container: true counts one value, false means that the
  // container has ended and its depth is given back. For {"a":[1,2]} the value count goes to 1 at
  // the member and to 3 after the elements, while the depth runs 1, 2, 1, 0.
  bool Counted(bool more) {
    if (!more) --_depth;
    else if (++_values > _maxValues) reader.Fail("too many values");
    return more;
  }

  int _depth = 0;
  std::size_t _values = 0;
  std::size_t _maxValues;
};

// What one member held. problem is set (with the member's name) when it held the wrong type.
template <typename T> struct Slot {
  // Set for a value of the wrong type as well, so that a bad optional member is reported instead
  // of passing as one that was not sent.
  bool present = false;
  std::string problem;
  T value{};
};

std::string Quoted(const char* name) { return std::string("\"") + name + "\""; }

// Marks a member of the wrong type and steps over its value.
template <typename T> void WrongType(Input& in, const char* name, Slot<T>& slot, const char* problem) {
  // Whatever value holds from an earlier member of the same name stays there, but Checker::Usable
  // refuses the slot as long as problem is set. Stepping over the bad value leaves the reader
  // ready for the next member.
  slot.present = true;
  slot.problem = "field " + Quoted(name) + " " + problem;
  in.Skip();
}

void ReadText(Input& in, const char* name, Slot<std::string>& slot) {
  if (in.Peek() != JsonKind::String) return WrongType(in, name, slot, "must be a text");
  slot.present = true;
  // The last of several members with one name wins, so a good value has to clear the problem that
  // an earlier bad one left. The length is not looked at here; Checker::Text knows the limits that
  // the op sets.
  slot.problem.clear();
  in.reader.ReadString(slot.value);
}

void ReadInteger(Input& in, const char* name, Slot<std::int64_t>& slot) {
  if (in.Peek() != JsonKind::Number) return WrongType(in, name, slot, "must be an integer");
  slot = {};
  slot.present = true;
  // A number with a fraction or an exponent, or beyond 64 bits, is no integer. The probe leaves
  // the reader where it was, so that the number is read again to check its form.
  JsonReader probe = in.reader;
  // For 12 the probe succeeds and takes the place of the reader. For 1.5 it throws, and the
  // reader, still in front of the number, reads it in the general form. That moves past the value,
  // so only this field is bad and the rest of the message can still be read. If that second read
  // throws as well, the error leaves this function and ends the whole decode.
  try {
    slot.value = probe.ReadInteger();
    in.reader = std::move(probe);
  } catch (const JsonReadError&) {
    in.reader.ReadNumber();
    slot.problem = "field " + Quoted(name) + " must be an integer";
  }
}

void ReadNumber(Input& in, const char* name, Slot<double>& slot) {
  if (in.Peek() != JsonKind::Number) return WrongType(in, name, slot, "must be a number");
  // Starts afresh, so that a problem left by an earlier member of the same name does not stick to
  // a good number.
  slot = {};
  slot.present = true;
  slot.value = in.reader.ReadNumber();
}

void ReadBool(Input& in, const char* name, Slot<bool>& slot) {
  if (in.Peek() != JsonKind::Bool) return WrongType(in, name, slot, "must be true or false");
  slot = {};
  slot.present = true;
  slot.value = in.reader.ReadBool();
}

// A table of texts; for a write (PropertyChanges) null values delete keys. At most
// MaxTableEntries keys are kept; the rest of a larger one is only checked for its form.
template <typename Table> void ReadTable(Input& in, const char* name, Slot<Table>& slot) {
  if (in.Peek() != JsonKind::Object) return WrongType(in, name, slot, "must be an object");
  slot = {};
  slot.present = true;
  in.BeginObject();
  std::string key;
  std::size_t count = 0;
  while (in.NextMember(key)) {
    // The first problem does not end the loop: the reader must get past the whole object before
    // the next member of the message can be read.
    if (!slot.problem.empty()) {
      in.Skip();
      continue;
    }
    // count rises with each member, repeated keys included. This branch and the next one leave the
    // value unread and fall through to the Skip() below.
    if (++count > Limits::MaxTableEntries) {
      slot.problem = "field " + Quoted(name) + " has too many keys";
    } else if (key.empty() || key.size() > Limits::MaxKeyBytes) {
      slot.problem = "a key of " + Quoted(name) + " has a bad length";
    } else if (in.Peek() == JsonKind::String) {
      // Writers send keys in order, so the end is almost always the place; a repeated key keeps
      // its last value (the read replaces it).
      auto entry = slot.value.emplace_hint(slot.value.end(), key, typename Table::mapped_type());
      // In a write the entry is an optional, so emplace() first puts a fresh string into it, also
      // when the same key was null earlier in this object. In a plain table the entry is the
      // string itself.
      if constexpr (std::is_same_v<Table, PropertyChanges>) in.reader.ReadString(entry->second.emplace());
      else in.reader.ReadString(entry->second);
      continue;
    } else if constexpr (std::is_same_v<Table, PropertyChanges>) {
      if (in.Peek() == JsonKind::Null) {
        in.reader.ReadNull();
        // emplace_hint leaves an entry that already exists as it is, so the reset is needed for a
        // repeated key: without it {"a":"1","a":null} would keep "1" instead of deleting a.
        slot.value.emplace_hint(slot.value.end(), key, std::nullopt)->second.reset();
        continue;
      }
    }
    // Reached with problem already set after a bad count or length, and with it still empty when
    // the value has another kind; null in a plain table is such a case. In each of them the value
    // is still unread.
    if (slot.problem.empty()) slot.problem = "values of " + Quoted(name) + " must be texts";
    in.Skip();
  }
  // A table is taken whole or not at all: one bad entry discards the good ones before it.
  if (!slot.problem.empty()) slot.value.clear();
}

// The lobby keys: a short list of short texts.
void ReadKeys(Input& in, const char* name, Slot<std::vector<std::string>>& slot) {
  const char* problem = "must be a short list of texts";
  if (in.Peek() != JsonKind::Array) return WrongType(in, name, slot, problem);
  slot = {};
  slot.present = true;
  in.BeginArray();
  while (in.NextElement()) {
    // The size is tested before the key is read, so a list of exactly MaxLobbyKeys is accepted. A
    // text of bad length has been consumed by the time it is refused, whereas the other refused
    // values still need the Skip(). Both ways lead to the same problem line, with one element
    // consumed.
    if (slot.problem.empty() && in.Peek() == JsonKind::String && slot.value.size() < Limits::MaxLobbyKeys) {
      std::string key;
      in.reader.ReadString(key);
      if (!key.empty() && key.size() <= Limits::MaxKeyBytes) {
        slot.value.push_back(std::move(key));
        continue;
      }
    } else {
      in.Skip();
    }
    slot.problem = "field " + Quoted(name) + " " + problem;
  }
  if (!slot.problem.empty()) slot.value.clear();
}

void ReadArgs(Input& in, const char* name, Slot<RpcArgs>& slot) {
  const char* problem = "must be a list of texts and truth values";
  if (in.Peek() != JsonKind::Array) return WrongType(in, name, slot, problem);
  slot = {};
  slot.present = true;
  in.BeginArray();
  while (in.NextElement()) {
    JsonKind kind = in.Peek();
    // A value of another kind and a value beyond MaxRpcArgs both drop to the Skip() at the end of
    // the loop, and so does everything that follows the first problem.
    if (slot.problem.empty() && slot.value.size() < Limits::MaxRpcArgs) {
      if (kind == JsonKind::String) {
        // The argument is appended as an empty string first, so that the text is read in place.
        // std::get cannot fail here, since that alternative has just been chosen.
        in.reader.ReadString(std::get<std::string>(slot.value.emplace_back(std::string())));
        continue;
      }
      if (kind == JsonKind::Bool) {
        slot.value.emplace_back(in.reader.ReadBool());
        continue;
      }
    }
    in.Skip();
    slot.problem = "field " + Quoted(name) + " " + problem;
  }
  if (!slot.problem.empty()) slot.value.clear();
}

// Turns slots into fields, keeping the first problem found; later checks become no-ops.
class Checker {
public:
  bool Ok() const { return _error.empty(); }
  const std::string& Error() const { return _error; }
  // An empty _error stands for success, so why must never be empty.
  void Fail(std::string why) {
    if (_error.empty()) _error = std::move(why);
  }

  // False (and the problem noted) when the slot is missing but required, or held a wrong type.
  template <typename T> bool Usable(const char* name, const Slot<T>& slot, bool required) {
    // After a failure nothing more is looked at and the getters hand out their defaults. A decoder
    // can therefore call them one after another and test Ok() once at the end.
    if (!Ok()) return false;
    if (!slot.present) {
      if (required) Fail("missing field " + Quoted(name));
      return false;
    }
    // A wrong type fails even when the member is optional; required matters only for a member that
    // is absent.
    if (!slot.problem.empty()) return Fail(slot.problem), false;
    return true;
  }

  // Sizes are in bytes, not characters, and both bounds are inclusive. A missing optional text
  // gives an empty string without an error, whatever minBytes is. The value is moved out, so a
  // slot can be taken once.
  std::string Text(const char* name, Slot<std::string>& slot, std::size_t minBytes, std::size_t maxBytes,
                   bool required = true) {
    if (!Usable(name, slot, required)) return {};
    if (slot.value.size() < minBytes || slot.value.size() > maxBytes)
      return Fail("field " + Quoted(name) + " has a bad length"), std::string();
    return std::move(slot.value);
  }

  // The bounds are inclusive and are tested on the 64-bit value, before the caller narrows it: 300
  // against 0 to 255 fails here, where a bare cast to uint8_t would have made it 44. A missing or
  // refused value gives 0 even if 0 is outside the range, so the result means nothing until Ok()
  // has been tested.
  std::int64_t Integer(const char* name, const Slot<std::int64_t>& slot, std::int64_t min, std::int64_t max,
                       bool required = true) {
    if (!Usable(name, slot, required)) return 0;
    if (slot.value < min || slot.value > max) return Fail("field " + Quoted(name) + " is out of range"), 0;
    return slot.value;
  }

  double Number(const char* name, const Slot<double>& slot, bool required = true) {
    return Usable(name, slot, required) ? slot.value : 0.0;
  }

  // nullopt stands for a missing value and for a failed one. Callers either supply a default with
  // value_or or keep the optional, to tell "not sent" from false.
  std::optional<bool> Bool(const char* name, const Slot<bool>& slot, bool required = true) {
    if (!Usable(name, slot, required)) return std::nullopt;
    return slot.value;
  }

  // For tables, key lists and arguments, whose size limits were already applied while they were
  // read. The value is moved out of the slot.
  template <typename T> T Take(const char* name, Slot<T>& slot, bool required = true) {
    if (!Usable(name, slot, required)) return T();
    return std::move(slot.value);
  }

private:
  std::string _error;
};

// Reads one object member by member; read(key) consumes the value of a member it knows and
// returns false for one it does not, which is skipped.
template <typename ReadMember> void ReadObject(Input& in, ReadMember read) {
  in.BeginObject();
  std::string key;
  // When read returns true it must have consumed exactly one value, and when it returns false none
  // at all. Otherwise the next step would start in the wrong place.
  while (in.NextMember(key))
    if (!read(key)) in.Skip();
}

// The members of every client request, by name.
struct ClientFields {
  Slot<std::string> op, version, user, credential, room, channel, method, target;
  Slot<std::int64_t> seq, maxPlayers, actor;
  Slot<double> t;
  Slot<bool> visible, batch;
  Slot<PropertyTable> player, expected;
  // The one table here in which null is allowed, as a deletion. In player, expected and the props
  // of options a null is an error.
  Slot<PropertyChanges> props;
  Slot<RpcArgs> args;
  // "options" of create
  bool optionsPresent = false;
  std::string optionsProblem;
  // The members of options have slots of their own because maxPlayers, visible and props also
  // occur at the top level of other requests.
  Slot<std::int64_t> optMaxPlayers, optEmptyTtlMs;
  Slot<bool> optVisible, optOpen;
  Slot<std::vector<std::string>> optLobbyKeys;
  Slot<PropertyTable> optProps;
};

void ReadClientOptions(Input& in, ClientFields& f) {
  // optionsProblem tells only that options is no object. A bad member inside it is noted in that
  // member's slot and reported when DecodeClientMessage checks the options.
  f.optionsPresent = true;
  if (in.Peek() != JsonKind::Object) {
    f.optionsProblem = "field \"options\" must be an object";
    return in.Skip();
  }
  f.optionsProblem.clear();
  ReadObject(in, [&](const std::string& key) {
    if (key == "maxPlayers") ReadInteger(in, "maxPlayers", f.optMaxPlayers);
    else if (key == "emptyTtlMs") ReadInteger(in, "emptyTtlMs", f.optEmptyTtlMs);
    else if (key == "visible") ReadBool(in, "visible", f.optVisible);
    else if (key == "open") ReadBool(in, "open", f.optOpen);
    else if (key == "lobbyKeys") ReadKeys(in, "lobbyKeys", f.optLobbyKeys);
    else if (key == "props") ReadTable(in, "props", f.optProps);
    else return false;
    return true;
  });
}

void ReadClientFields(Input& in, ClientFields& f) {
  ReadObject(in, [&](const std::string& key) {
    // By first letter: a request may carry thousands of members nobody asked for.
    switch (key.empty() ? '\0' : key[0]) {
      case 'a':
        // The comma runs the read, which returns nothing, and then yields true for "consumed". A
        // name that matches no case falls out of the switch to the false at the end, and
        // ReadObject skips its value.
        if (key == "args") return ReadArgs(in, "args", f.args), true;
        if (key == "actor") return ReadInteger(in, "actor", f.actor), true;
        break;
      case 'b':
        if (key == "batch") return ReadBool(in, "batch", f.batch), true;
        break;
      case 'c':
        if (key == "channel") return ReadText(in, "channel", f.channel), true;
        if (key == "credential") return ReadText(in, "credential", f.credential), true;
        break;
      case 'e':
        if (key == "expected") return ReadTable(in, "expected", f.expected), true;
        break;
      case 'm':
        if (key == "method") return ReadText(in, "method", f.method), true;
        if (key == "maxPlayers") return ReadInteger(in, "maxPlayers", f.maxPlayers), true;
        break;
      case 'o':
        if (key == "op") return ReadText(in, "op", f.op), true;
        if (key == "options") return ReadClientOptions(in, f), true;
        break;
      case 'p':
        if (key == "props") return ReadTable(in, "props", f.props), true;
        if (key == "player") return ReadTable(in, "player", f.player), true;
        break;
      case 'r':
        if (key == "room") return ReadText(in, "room", f.room), true;
        break;
      case 's':
        if (key == "seq") return ReadInteger(in, "seq", f.seq), true;
        break;
      case 't':
        if (key == "t") return ReadNumber(in, "t", f.t), true;
        if (key == "target") return ReadText(in, "target", f.target), true;
        break;
      case 'u':
        if (key == "user") return ReadText(in, "user", f.user), true;
        break;
      case 'v':
        if (key == "visible") return ReadBool(in, "visible", f.visible), true;
        if (key == "version") return ReadText(in, "version", f.version), true;
        break;
    }
    return false;
  });
}

// The members of every server message, by name, with the nested room snapshot and member.
struct MemberFields {
  Slot<std::int64_t> actor;
  Slot<std::string> user;
  Slot<PropertyTable> props;
};

// Like ClientFields, this holds one slot per name, shared by the ops that use it: actor, for
// example, serves six of them. The nested room and member need presence flags and problem texts of
// their own, since they are not Slots.
struct ServerFields {
  Slot<std::string> op, message, channel, method, cause;
  Slot<std::int64_t> re, ev, code, actor, master, maxPlayers;
  Slot<double> time, t;
  Slot<bool> corrective, visible;
  Slot<PropertyChanges> props;
  Slot<RpcArgs> args;
  // "member" of entered
  bool memberPresent = false;
  std::string memberProblem;
  MemberFields member;
  // "room" of joined
  bool roomPresent = false;
  std::string roomProblem;
  Slot<std::string> roomName;
  // Kept apart from the top-level maxPlayers and master, which belong to roomState and playerLeft.
  Slot<std::int64_t> roomMaxPlayers, roomMaster, roomYou;
  Slot<bool> roomVisible, roomOpen;
  Slot<PropertyTable> roomProps;
  bool membersPresent = false;
  std::string membersProblem;
  std::vector<MemberFields> members;
};

// One member record; problem is set when it is not an object.
void ReadMember(Input& in, MemberFields& m, std::string& problem) {
  if (in.Peek() != JsonKind::Object) {
    // problem is set here but never cleared: that is up to the caller, who does it before reading
    // a single member or a whole list.
    problem = "a member must be an object";
    return in.Skip();
  }
  ReadObject(in, [&](const std::string& key) {
    if (key == "actor") ReadInteger(in, "actor", m.actor);
    else if (key == "user") ReadText(in, "user", m.user);
    else if (key == "props") ReadTable(in, "props", m.props);
    else return false;
    return true;
  });
}

void ReadMembers(Input& in, ServerFields& f) {
  f.membersPresent = true;
  f.membersProblem.clear();
  // If the list is sent twice the second one replaces the first, instead of adding its members to
  // it.
  f.members.clear();
  if (in.Peek() != JsonKind::Array) {
    f.membersProblem = "field \"members\" must be a list";
    return in.Skip();
  }
  in.BeginArray();
  while (in.NextElement()) {
    // Tested before each append, so exactly MaxMembers records are accepted. One more marks the
    // list as bad, and its remaining elements are only skipped to bring the reader to the end.
    if (f.membersProblem.empty() && f.members.size() >= Limits::MaxMembers) f.membersProblem = "field \"members\" must be a list";
    if (!f.membersProblem.empty()) {
      in.Skip();
      continue;
    }
    // The record is appended before it is known to be an object. If it is not, an empty record
    // stays in the list, but membersProblem then fails the snapshot before any record is taken.
    ReadMember(in, f.members.emplace_back(), f.membersProblem);
  }
}

void ReadRoom(Input& in, ServerFields& f) {
  f.roomPresent = true;
  f.roomProblem.clear();
  if (in.Peek() != JsonKind::Object) {
    f.roomProblem = "field \"room\" must be an object";
    return in.Skip();
  }
  ReadObject(in, [&](const std::string& key) {
    if (key == "name") ReadText(in, "name", f.roomName);
    else if (key == "maxPlayers") ReadInteger(in, "maxPlayers", f.roomMaxPlayers);
    else if (key == "visible") ReadBool(in, "visible", f.roomVisible);
    else if (key == "open") ReadBool(in, "open", f.roomOpen);
    else if (key == "props") ReadTable(in, "props", f.roomProps);
    else if (key == "master") ReadInteger(in, "master", f.roomMaster);
    else if (key == "you") ReadInteger(in, "you", f.roomYou);
    else if (key == "members") ReadMembers(in, f);
    else return false;
    return true;
  });
}

void ReadServerFields(Input& in, ServerFields& f) {
  ReadObject(in, [&](const std::string& key) {
    if (key == "op") ReadText(in, "op", f.op);
    else if (key == "re") ReadInteger(in, "re", f.re);
    else if (key == "ev") ReadInteger(in, "ev", f.ev);
    else if (key == "props") ReadTable(in, "props", f.props);
    else if (key == "actor") ReadInteger(in, "actor", f.actor);
    else if (key == "args") ReadArgs(in, "args", f.args);
    else if (key == "channel") ReadText(in, "channel", f.channel);
    else if (key == "method") ReadText(in, "method", f.method);
    else if (key == "time") ReadNumber(in, "time", f.time);
    else if (key == "t") ReadNumber(in, "t", f.t);
    else if (key == "code") ReadInteger(in, "code", f.code);
    else if (key == "message") ReadText(in, "message", f.message);
    else if (key == "room") ReadRoom(in, f);
    else if (key == "member") {
      f.memberPresent = true;
      f.memberProblem.clear();
      // ReadMember fills just the slots that it meets, so without this reset a repeated member
      // would mix with the earlier one: {"actor":1} followed by {"user":"x"} would pass as one
      // full record.
      f.member = {};
      ReadMember(in, f.member, f.memberProblem);
    } else if (key == "master") ReadInteger(in, "master", f.master);
    else if (key == "corrective") ReadBool(in, "corrective", f.corrective);
    else if (key == "maxPlayers") ReadInteger(in, "maxPlayers", f.maxPlayers);
    else if (key == "visible") ReadBool(in, "visible", f.visible);
    else if (key == "cause") ReadText(in, "cause", f.cause);
    else return false;
    return true;
  });
}

// Reads the whole text into fields; false with the reason when it is no well-formed object.
template <typename Fields, typename Message, typename Read>
bool ParseObject(std::string_view text, std::size_t maxBytes, std::size_t maxValues, Fields& fields,
                 Decoded<Message>& result, Read read) {
  // The size is tested before anything is read, so the cost of an oversized text does not grow
  // with its length.
  if (text.size() > maxBytes) {
    result.error = "message too large";
    return false;
  }
  try {
    Input in(text, maxValues);
    if (in.Peek() != JsonKind::Object) {
      result.error = "not a JSON object";
      return false;
    }
    // Structural errors are thrown from any depth below this call and end in the catch, leaving
    // fields partly filled; both decoders return at once in that case. Wrong types do not throw:
    // they wait in the slots until an op asks for them.
    read(in, fields);
    // Refuses text that goes on after the object, such as a second object.
    in.reader.ExpectEnd();
    return true;
  } catch (const JsonReadError& error) {
    result.error = std::string("not a JSON object (") + error.what() + ")";
    return false;
  }
}

// Checks one record with a Checker of its own, so that its error can be given a place before it is
// passed on. A member without an actor in a room snapshot ends up as: joined: room: member:
// missing field "actor". The returned member is usable only if the outer Checker is still Ok(). An
// empty user is allowed here, unlike in hello.
MemberInfo TakeMember(Checker& in, MemberFields& fields) {
  MemberInfo member;
  Checker inner;
  member.actor = static_cast<int>(inner.Integer("actor", fields.actor, 1, kMaxActor));
  member.userId = inner.Text("user", fields.user, 0, Limits::MaxNameBytes);
  member.properties = inner.Take("props", fields.props);
  if (!inner.Ok()) in.Fail("member: " + inner.Error());
  return member;
}

}  // namespace

const char* WireName(ClientOp op) {
  for (const auto& entry : kClientOps)
    if (entry.op == op) return entry.name;
  // "?" is in neither table, so a text written for an op without an entry is refused by the
  // decoder as an unknown op.
  return "?";
}

const char* WireName(ServerOp op) {
  for (const auto& entry : kServerOps)
    if (entry.op == op) return entry.name;
  return "?";
}

std::string Encode(const ClientMessage& m) {
  std::string text;
  text.reserve(128);
  JsonWriter out(text);
  out.BeginObject();
  // op and seq belong to every request, but name order puts them in different places: "credential"
  // comes before "op", and "room" comes between "op" and "seq". Hence two small helpers that each
  // case calls at the right point, instead of a common head.
  auto op = [&] {
    out.PlainKey("op");
    out.String(WireName(m.op));
  };
  auto seq = [&] {
    out.PlainKey("seq");
    out.Int(m.seq);
  };
  switch (m.op) {
    case ClientOp::Hello:
      // Left out when false, because the decoder reads a missing batch as false.
      if (m.batch) {
        out.PlainKey("batch");
        out.Bool(true);
      }
      out.PlainKey("credential");
      out.String(m.credential);
      op();
      seq();
      out.PlainKey("user");
      out.String(m.userId);
      out.PlainKey("version");
      out.String(m.appVersion);
      break;
    case ClientOp::CreateRoom:
      op();
      out.PlainKey("options");
      // All six options are written each time, defaults included, since the decoder requires every
      // one of them. They are in name order among themselves.
      out.BeginObject();
      out.PlainKey("emptyTtlMs");
      out.Int(m.options.EmptyRoomTtlMs);
      out.PlainKey("lobbyKeys");
      out.BeginArray();
      for (const std::string& key : m.options.LobbyPropertyKeys) out.String(key);
      out.EndArray();
      out.PlainKey("maxPlayers");
      out.Int(m.options.MaxPlayers);
      out.PlainKey("open");
      out.Bool(m.options.IsOpen);
      out.PlainKey("props");
      WriteTable(out, m.options.InitialProperties);
      out.PlainKey("visible");
      out.Bool(m.options.IsVisible);
      out.EndObject();
      out.PlainKey("player");
      WriteTable(out, m.player);
      out.PlainKey("room");
      out.String(m.room);
      seq();
      break;
    case ClientOp::JoinRoom:
      op();
      out.PlainKey("player");
      WriteTable(out, m.player);
      out.PlainKey("room");
      out.String(m.room);
      seq();
      break;
    case ClientOp::JoinRandomRoom:
      out.PlainKey("expected");
      WriteTable(out, m.expected);
      out.PlainKey("maxPlayers");
      out.Int(m.expectedMaxPlayers);
      op();
      out.PlainKey("player");
      WriteTable(out, m.player);
      seq();
      break;
    case ClientOp::LeaveRoom:
      op();
      seq();
      break;
    case ClientOp::SetRoomProps:
    case ClientOp::SetPlayerProps:
      op();
      out.PlainKey("props");
      WriteChanges(out, m.changes);
      seq();
      break;
    case ClientOp::SetRoomState:
      // Only the settings to be changed are sent. At least one has to be set: with neither, the
      // text is still written, but DecodeClientMessage refuses it.
      if (m.maxPlayers) {
        out.PlainKey("maxPlayers");
        out.Int(*m.maxPlayers);
      }
      op();
      seq();
      if (m.isVisible) {
        out.PlainKey("visible");
        out.Bool(*m.isVisible);
      }
      break;
    case ClientOp::SetMaster:
      out.PlainKey("actor");
      out.Int(m.actor);
      op();
      seq();
      break;
    case ClientOp::Rpc:
      out.PlainKey("args");
      WriteArgs(out, m.args);
      out.PlainKey("channel");
      out.String(m.channel);
      out.PlainKey("method");
      out.String(m.method);
      op();
      seq();
      out.PlainKey("target");
      // Any target other than MasterClient goes out as "all".
      out.String(m.target == RpcTarget::MasterClient ? "master" : "all");
      break;
    case ClientOp::Ping:
      op();
      seq();
      out.PlainKey("t");
      out.Double(m.clientTime);
      break;
  }
  out.EndObject();
  return text;
}

std::string Encode(const ServerMessage& m) {
  const ServerOp op = m.op;
  // Unlike the request encoder, this one makes a single pass over all member names and asks at
  // each whether the op has it. These flags name the groups of ops that share a member. A new
  // member has to be inserted at its alphabetical place, or the order on the wire changes.
  const bool writes = op == ServerOp::RoomProps || op == ServerOp::PlayerProps;
  const bool hasActor = writes || op == ServerOp::PlayerLeft || op == ServerOp::MasterChanged ||
                        op == ServerOp::RoomState || op == ServerOp::Rpc;
  const bool hasMessage = op == ServerOp::Error || op == ServerOp::JoinFailed || op == ServerOp::Closing;
  std::string text;
  text.reserve(128);
  JsonWriter out(text);
  out.BeginObject();
  // Every member in name order; each op writes the ones it has.
  if (hasActor) {
    out.PlainKey("actor");
    out.Int(m.actor);
  }
  if (op == ServerOp::Rpc) {
    out.PlainKey("args");
    WriteArgs(out, m.args);
  }
  if (op == ServerOp::Closing) {
    out.PlainKey("cause");
    out.String(ToString(m.cause));
  }
  if (op == ServerOp::Rpc) {
    out.PlainKey("channel");
    out.String(m.channel);
  }
  if (op == ServerOp::Error || op == ServerOp::JoinFailed) {
    out.PlainKey("code");
    out.Int(m.code);
  }
  // Written only when true; the decoder takes a missing corrective as false.
  if ((writes || op == ServerOp::RoomState) && m.corrective) {
    out.PlainKey("corrective");
    out.Bool(true);
  }
  // ev, like re further down, may go with any op. Zero means that there is none: it is left out
  // here, and the decoder gives back 0 for a missing one, so the value survives the round trip.
  if (m.ev) {
    out.PlainKey("ev");
    out.Int(m.ev);
  }
  if (op == ServerOp::PlayerLeft) {
    out.PlainKey("master");
    out.Int(m.master);
  }
  // This tests the optional and not the number, so a change to 0 is written, while an unset value
  // is left out.
  if (op == ServerOp::RoomState && m.maxPlayers) {
    out.PlainKey("maxPlayers");
    out.Int(*m.maxPlayers);
  }
  if (op == ServerOp::PlayerEntered) {
    out.PlainKey("member");
    WriteMember(out, m.member);
  }
  if (hasMessage) {
    out.PlainKey("message");
    out.String(m.message);
  }
  if (op == ServerOp::Rpc) {
    out.PlainKey("method");
    out.String(m.method);
  }
  out.PlainKey("op");
  out.String(WireName(op));
  if (writes) {
    out.PlainKey("props");
    WriteChanges(out, m.changes);
  }
  if (m.re) {
    out.PlainKey("re");
    out.Int(m.re);
  }
  if (op == ServerOp::Joined) {
    // The whole snapshot is nested under "room", with its own members in name order. Inside it
    // nothing is optional: the decoder asks for all eight.
    const RoomSnapshot& room = m.snapshot;
    out.PlainKey("room");
    out.BeginObject();
    out.PlainKey("master");
    out.Int(room.master);
    out.PlainKey("maxPlayers");
    out.Int(room.maxPlayers);
    out.PlainKey("members");
    out.BeginArray();
    for (const MemberInfo& member : room.members) WriteMember(out, member);
    out.EndArray();
    out.PlainKey("name");
    out.String(room.name);
    out.PlainKey("open");
    out.Bool(room.isOpen);
    out.PlainKey("props");
    WriteTable(out, room.properties);
    out.PlainKey("visible");
    out.Bool(room.isVisible);
    out.PlainKey("you");
    out.Int(room.you);
    out.EndObject();
  }
  if (op == ServerOp::Pong) {
    out.PlainKey("t");
    out.Double(m.clientTime);
  }
  if (op == ServerOp::Welcome || op == ServerOp::Pong) {
    out.PlainKey("time");
    out.Double(m.serverTime);
  }
  if (op == ServerOp::RoomState && m.isVisible) {
    out.PlainKey("visible");
    out.Bool(*m.isVisible);
  }
  out.EndObject();
  return text;
}

Decoded<ClientMessage> DecodeClientMessage(std::string_view text, std::size_t maxBytes) {
  Decoded<ClientMessage> result;
  ClientFields f;
  if (!ParseObject(text, maxBytes, Limits::MaxRequestValues, f, result, ReadClientFields)) {
    // The request could not be read, but a seq found in its raw text still lets the caller tie the
    // error to it. An oversized text is not searched, so refusing it stays cheap.
    if (text.size() <= maxBytes) result.seq = PeekSeq(text);
    return result;
  }
  Checker in;
  ClientMessage m;
  m.seq = in.Integer("seq", f.seq, 0, Limits::MaxSeq);
  // Stored before anything else is checked, so that each later error, an unknown op included,
  // carries the seq of its request.
  if (in.Ok()) result.seq = m.seq;
  // The limit of 32 bytes also bounds what the unknown-op error quotes back.
  std::string op = in.Text("op", f.op, 1, 32);
  if (!in.Ok()) return result.error = in.Error(), result;
  const ClientOpName* entry = nullptr;
  for (const auto& candidate : kClientOps)
    if (op == candidate.name) entry = &candidate;
  if (!entry) return result.error = "unknown op \"" + op + "\"", result;
  m.op = entry->op;
  switch (m.op) {
    case ClientOp::Hello:
      m.appVersion = in.Text("version", f.version, 0, Limits::MaxVersionBytes);
      m.userId = in.Text("user", f.user, 1, Limits::MaxNameBytes);
      // The credential has a least length as well as a greatest one. The version may be empty but
      // must be there, and the user must have at least one byte.
      m.credential = in.Text("credential", f.credential, Limits::MinCredentialBytes, Limits::MaxCredentialBytes);
      m.batch = in.Bool("batch", f.batch, false).value_or(false);
      break;
    case ClientOp::CreateRoom: {
      m.room = in.Text("room", f.room, 1, Limits::MaxNameBytes);
      if (in.Ok() && !f.optionsPresent) in.Fail("missing field \"options\"");
      if (in.Ok() && !f.optionsProblem.empty()) in.Fail(f.optionsProblem);
      if (in.Ok()) {
        // A second Checker lets the error say where it arose, as in: create: options: missing
        // field "open".
        Checker o;
        m.options.MaxPlayers = static_cast<std::uint8_t>(o.Integer("maxPlayers", f.optMaxPlayers, 0, 255));
        m.options.EmptyRoomTtlMs = o.Integer("emptyTtlMs", f.optEmptyTtlMs, 0, kMaxTtlMs);
        // visible and open are required, so value_or(true) gives a value only after a failure,
        // when the message is dropped anyway.
        m.options.IsVisible = o.Bool("visible", f.optVisible).value_or(true);
        m.options.IsOpen = o.Bool("open", f.optOpen).value_or(true);
        m.options.LobbyPropertyKeys = o.Take("lobbyKeys", f.optLobbyKeys);
        m.options.InitialProperties = o.Take("props", f.optProps);
        if (!o.Ok()) in.Fail("options: " + o.Error());
      }
      m.player = in.Take("player", f.player);
      break;
    }
    case ClientOp::JoinRoom:
      m.room = in.Text("room", f.room, 1, Limits::MaxNameBytes);
      m.player = in.Take("player", f.player);
      break;
    case ClientOp::JoinRandomRoom:
      m.expected = in.Take("expected", f.expected);
      m.expectedMaxPlayers = static_cast<int>(in.Integer("maxPlayers", f.maxPlayers, 0, 255));
      m.player = in.Take("player", f.player);
      break;
    case ClientOp::LeaveRoom: break;
    case ClientOp::SetRoomProps:
    case ClientOp::SetPlayerProps: m.changes = in.Take("props", f.props); break;
    case ClientOp::SetRoomState:
      // Without the test for present, a missing maxPlayers would come back from Integer as 0 and
      // look like a change to 0. visible needs no such test, since Bool returns nullopt for a
      // missing slot.
      if (f.maxPlayers.present) m.maxPlayers = static_cast<int>(in.Integer("maxPlayers", f.maxPlayers, 0, 255));
      m.isVisible = in.Bool("visible", f.visible, false);
      if (in.Ok() && !m.maxPlayers && !m.isVisible) in.Fail("setRoom needs \"maxPlayers\" or \"visible\"");
      break;
    case ClientOp::SetMaster: m.actor = static_cast<int>(in.Integer("actor", f.actor, 1, kMaxActor)); break;
    case ClientOp::Rpc: {
      m.channel = in.Text("channel", f.channel, 0, Limits::MaxChannelBytes);
      m.method = in.Text("method", f.method, 1, Limits::MaxChannelBytes);
      std::string target = in.Text("target", f.target, 1, 16);
      // Tested only while all is well: after a failed read target is empty, and the error already
      // noted is the one to report. The choice below then yields All, but in a message that is
      // never returned.
      if (in.Ok() && target != "master" && target != "all") in.Fail("field \"target\" must be \"master\" or \"all\"");
      m.target = target == "master" ? RpcTarget::MasterClient : RpcTarget::All;
      m.args = in.Take("args", f.args);
      break;
    }
    case ClientOp::Ping: m.clientTime = in.Number("t", f.t); break;
  }
  // Field errors are headed by the op, as in: join: missing field "room". The message is stored
  // only past this point, so a result with an error never holds a half-filled one.
  if (!in.Ok()) return result.error = std::string(entry->name) + ": " + in.Error(), result;
  result.message = std::move(m);
  return result;
}

Decoded<ServerMessage> DecodeServerMessage(std::string_view text, std::size_t maxBytes) {
  Decoded<ServerMessage> result;
  ServerFields f;
  // No limit on the number of values here, as a snapshot can hold many members with large tables.
  // A failure returns without a search for re, whereas a failed request has its seq looked up.
  if (!ParseObject(text, maxBytes, SIZE_MAX, f, result, ReadServerFields)) return result;
  Checker in;
  ServerMessage m;
  std::string op = in.Text("op", f.op, 1, 32);
  // Both are optional for every op and are therefore read ahead of the switch; a missing one gives
  // 0.
  m.re = in.Integer("re", f.re, 0, Limits::MaxSeq, false);
  m.ev = in.Integer("ev", f.ev, 0, INT64_MAX, false);
  if (!in.Ok()) return result.error = in.Error(), result;
  const ServerOpName* entry = nullptr;
  for (const auto& candidate : kServerOps)
    if (op == candidate.name) entry = &candidate;
  if (!entry) return result.error = "unknown op \"" + op + "\"", result;
  m.op = entry->op;
  switch (m.op) {
    case ServerOp::Welcome: m.serverTime = in.Number("time", f.time); break;
    case ServerOp::Pong:
      m.clientTime = in.Number("t", f.t);
      m.serverTime = in.Number("time", f.time);
      break;
    case ServerOp::Error:
    case ServerOp::JoinFailed:
      // The full range of a 32-bit int, so negative codes pass too.
      m.code = static_cast<int>(in.Integer("code", f.code, INT32_MIN, INT32_MAX));
      m.message = in.Text("message", f.message, 0, 4096);
      break;
    case ServerOp::Joined: {
      if (in.Ok() && !f.roomPresent) in.Fail("missing field \"room\"");
      // roomProblem tells only that room is no object; the problems of its members come out
      // through the slots and the inner Checker below.
      if (in.Ok() && !f.roomProblem.empty()) in.Fail(f.roomProblem);
      if (in.Ok()) {
        Checker r;
        RoomSnapshot& snapshot = m.snapshot;
        snapshot.name = r.Text("name", f.roomName, 1, Limits::MaxNameBytes);
        snapshot.maxPlayers = static_cast<int>(r.Integer("maxPlayers", f.roomMaxPlayers, 0, 255));
        snapshot.isVisible = r.Bool("visible", f.roomVisible).value_or(true);
        snapshot.isOpen = r.Bool("open", f.roomOpen).value_or(true);
        snapshot.properties = r.Take("props", f.roomProps);
        // master may be 0, whereas you must be a real actor number from 1 up.
        snapshot.master = static_cast<int>(r.Integer("master", f.roomMaster, 0, kMaxActor));
        snapshot.you = static_cast<int>(r.Integer("you", f.roomYou, 1, kMaxActor));
        if (r.Ok() && !f.membersPresent) r.Fail("missing field \"members\"");
        if (r.Ok() && !f.membersProblem.empty()) r.Fail(f.membersProblem);
        // Stops at the first bad record, since its error is the one that is kept. The number of
        // records was already bounded by ReadMembers.
        for (MemberFields& member : f.members) {
          if (!r.Ok()) break;
          snapshot.members.push_back(TakeMember(r, member));
        }
        if (!r.Ok()) in.Fail("room: " + r.Error());
      }
      break;
    }
    case ServerOp::Left: break;
    case ServerOp::PlayerEntered:
      if (in.Ok() && !f.memberPresent) in.Fail("missing field \"member\"");
      if (in.Ok() && !f.memberProblem.empty()) in.Fail(f.memberProblem);
      if (in.Ok()) m.member = TakeMember(in, f.member);
      break;
    case ServerOp::PlayerLeft:
      m.actor = static_cast<int>(in.Integer("actor", f.actor, 1, kMaxActor));
      // The encoder always sends master, but a missing one is accepted and read as 0, which is
      // also the lowest value allowed.
      m.master = static_cast<int>(in.Integer("master", f.master, 0, kMaxActor, false));
      break;
    case ServerOp::MasterChanged: m.actor = static_cast<int>(in.Integer("actor", f.actor, 1, kMaxActor)); break;
    case ServerOp::RoomProps:
    case ServerOp::PlayerProps:
      // Property and room-state messages accept actor 0, while playerLeft, master and rpc need at
      // least 1.
      m.actor = static_cast<int>(in.Integer("actor", f.actor, 0, kMaxActor));
      m.changes = in.Take("props", f.props);
      m.corrective = in.Bool("corrective", f.corrective, false).value_or(false);
      break;
    case ServerOp::RoomState:
      m.actor = static_cast<int>(in.Integer("actor", f.actor, 0, kMaxActor));
      // present is tested for the same reason as in setRoom. Unlike the request, a room state with
      // neither maxPlayers nor visible is accepted.
      if (f.maxPlayers.present) m.maxPlayers = static_cast<int>(in.Integer("maxPlayers", f.maxPlayers, 0, 255));
      m.isVisible = in.Bool("visible", f.visible, false);
      m.corrective = in.Bool("corrective", f.corrective, false).value_or(false);
      break;
    case ServerOp::Rpc:
      m.actor = static_cast<int>(in.Integer("actor", f.actor, 1, kMaxActor));
      m.channel = in.Text("channel", f.channel, 0, Limits::MaxChannelBytes);
      m.method = in.Text("method", f.method, 1, Limits::MaxChannelBytes);
      m.args = in.Take("args", f.args);
      break;
    case ServerOp::Closing: {
      std::string cause = in.Text("cause", f.cause, 1, 32);
      m.message = in.Text("message", f.message, 0, 4096, false);
      // A cause that this build does not know is no error: it becomes ServerClosed, so the client
      // still learns that the connection is closing. A missing cause fails the decode, but a
      // missing message does not.
      m.cause = DisconnectCauseFromString(cause).value_or(DisconnectCause::ServerClosed);
      break;
    }
    case ServerOp::ToNameServer: break;
  }
  if (!in.Ok()) return result.error = std::string(entry->name) + ": " + in.Error(), result;
  result.message = std::move(m);
  return result;
}

// Finds a seq by text search alone, so that it also works on texts the parser gave up on. The
// first match that holds a usable number counts, at whatever depth it stands; 0 means that none
// was found. In {"op":"join","seq":42,"room": the name follows a comma and 42 is returned,
// although the object never ends. Blanks are accepted before the name and after the colon, but not
// between the name and the colon.
std::int64_t PeekSeq(std::string_view text) {
  constexpr std::string_view kMember = "\"seq\":";
  for (std::size_t at = text.find(kMember); at != std::string_view::npos; at = text.find(kMember, at + 1)) {
    // A member name follows '{' or ','; inside a string the quote would be escaped.
    std::size_t before = at;
    while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '\n' || text[before - 1] == '\t' || text[before - 1] == '\r')) --before;
    // A match at the very start of the text has nothing before it and so cannot be a member. The
    // search then goes on behind it.
    if (before == 0 || (text[before - 1] != '{' && text[before - 1] != ',')) continue;
    std::size_t digit = at + kMember.size();
    while (digit < text.size() && text[digit] == ' ') ++digit;
    std::int64_t seq = 0;
    std::size_t end = digit;
    // At most 17 digits are taken, which keeps seq below 10^17 and well inside 64 bits, so the sum
    // cannot overflow before it is compared with MaxSeq.
    for (; end < text.size() && end - digit < 17 && text[end] >= '0' && text[end] <= '9'; ++end) seq = seq * 10 + (text[end] - '0');
    // A value without a leading digit, such as null, a quoted text or a negative number, is passed
    // over like one that is too large, and a later match may still succeed.
    if (end > digit && seq <= Limits::MaxSeq) return seq;
  }
  return 0;
}

}  // namespace platform::realtime
