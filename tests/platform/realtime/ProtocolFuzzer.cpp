// Feeds the message decoders arbitrary bytes. Besides the raw input, the bytes are also spliced
// into an object of every known op, so the fuzzer reaches each op's field checks without a seed
// corpus. Whatever decodes must encode and decode again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/realtime/Protocol.h"

using namespace platform::realtime;

namespace {

constexpr const char* kClientOps[] = {"hello", "create", "join", "joinRandom", "leave", "setRoomProps",
                                      "setPlayerProps", "setRoom", "setMaster", "rpc", "ping"};
constexpr const char* kServerOps[] = {"welcome", "pong", "error", "joined", "joinFailed", "left", "entered", "playerLeft",
                                      "master", "roomProps", "room", "playerProps", "rpc", "closing", "toNameServer"};

void CheckClient(std::string_view text) {
  auto decoded = DecodeClientMessage(text, 64 * 1024);
  if (!decoded.message) return;
  std::string encoded = Encode(*decoded.message);
  auto again = DecodeClientMessage(encoded, 1 << 30);
  if (!again.message || Encode(*again.message) != encoded) std::abort();
}

void CheckServer(std::string_view text) {
  auto decoded = DecodeServerMessage(text, 64 * 1024);
  if (!decoded.message) return;
  std::string encoded = Encode(*decoded.message);
  // Batch frames separate messages by line feeds, so no encoded message may hold one.
  if (encoded.find('\n') != std::string::npos) std::abort();
  auto again = DecodeServerMessage(encoded, 1 << 30);
  if (!again.message || Encode(*again.message) != encoded) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view raw(reinterpret_cast<const char*>(data), size);
  CheckClient(raw);
  CheckServer(raw);
  if (raw.find('\n') != std::string_view::npos) SplitFrame(raw, [](std::string_view piece) { CheckServer(piece); });
  if (size == 0) return 0;
  std::string_view rest = raw.substr(1);
  std::string client = std::string(R"({"op":")") + kClientOps[data[0] % std::size(kClientOps)] + R"(","seq":1,)";
  client.append(rest).append("}");
  CheckClient(client);
  std::string server = std::string(R"({"op":")") + kServerOps[data[0] % std::size(kServerOps)] + R"(","re":1,)";
  server.append(rest).append("}");
  CheckServer(server);
  return 0;
}
