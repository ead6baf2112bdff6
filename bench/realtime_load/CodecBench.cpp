// What decoding one client message costs, per KiB of its text, for the shapes an honest client
// sends and for the shapes a hostile one would pick to make the server work (deep nesting, many
// tiny values, long strings, unknown members). Every hostile shape here is about 256 KiB, the
// default size limit, so the figures compare directly.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/realtime/Protocol.h"

namespace {

using platform::realtime::DecodeClientMessage;

constexpr std::size_t kLimit = 256 * 1024;

std::string GameStateWrite() {
  // A four-seat game state: about 450 short keys, as the client writes them.
  platform::realtime::ClientMessage write;
  write.op = platform::realtime::ClientOp::SetRoomProps;
  write.seq = 12;
  for (int i = 0; i < 450; ++i) write.changes["p" + std::to_string(i % 4) + "c" + std::to_string(i)] = std::to_string(i * 37 % 1000);
  return platform::realtime::Encode(write);
}

std::string ShuffledKeys() {
  // The most keys a write may hold, long and out of order: the worst table an honest size allows.
  std::string text = R"({"op":"setRoomProps","seq":1,"props":{)";
  for (int i = 0; i < 2048; ++i)
    text += (i ? "," : "") + std::string("\"") + std::string(56, 'k') + std::to_string((i * 7919) % 2048 + 10000) + "\":\"v\"";
  return text + "}}";
}

std::string Nested(char open, char close, std::size_t bytes) {
  std::size_t depth = (bytes - 64) / 2;
  return R"({"op":"ping","seq":1,"t":1,"x":)" + std::string(depth, open) + std::string(depth, close) + "}";
}

std::string ManyEmptyArrays() {
  std::string text = R"({"op":"ping","seq":1,"t":1,"x":[)";
  while (text.size() < kLimit - 16) text += "[],";
  return text + "[]]}";
}

std::string ManySmallMembers() {
  std::string text = R"({"op":"ping","seq":1,"t":1)";
  for (int i = 0; text.size() < kLimit - 32; ++i) text += ",\"m" + std::to_string(i) + "\":0";
  return text + "}";
}

std::string ManyTableKeys() {
  // Far more keys than a table may hold; the decoder must not build them all.
  std::string text = R"({"op":"setRoomProps","seq":1,"props":{)";
  for (int i = 0; text.size() < kLimit - 32; ++i) text += (i ? "," : "") + std::string("\"k") + std::to_string(i) + "\":\"v\"";
  return text + "}}";
}

std::string LongValue() {
  return R"({"op":"setRoomProps","seq":1,"props":{"gs":")" + std::string(kLimit - 64, 'x') + "\"}}";
}

std::string EscapedValue() {
  std::string value;
  while (value.size() < kLimit - 64) value += "\\u00e9\\n";
  return R"({"op":"setRoomProps","seq":1,"props":{"gs":")" + value + "\"}}";
}

void Decode(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    auto decoded = DecodeClientMessage(text, kLimit);
    benchmark::DoNotOptimize(decoded);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["KiB"] = static_cast<double>(text.size()) / 1024.0;
  // Seconds per KiB of text ("1.5u" is 1.5 microseconds).
  state.counters["per_KiB"] = benchmark::Counter(static_cast<double>(text.size()) / 1024.0,
                                                 benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Ping(benchmark::State& s) { Decode(s, R"({"op":"ping","seq":7,"t":1767225600.25})"); }
void BM_MoveCall(benchmark::State& s) {
  Decode(s, R"({"op":"rpc","seq":9,"channel":"room","method":"MakeMove","target":"master","args":["{\"c\":5,\"k\":2}",true]})");
}
void BM_GameStateWrite(benchmark::State& s) { Decode(s, GameStateWrite()); }
void BM_ShuffledKeys(benchmark::State& s) { Decode(s, ShuffledKeys()); }
void BM_DeepArrays(benchmark::State& s) { Decode(s, Nested('[', ']', kLimit)); }
void BM_ManyEmptyArrays(benchmark::State& s) { Decode(s, ManyEmptyArrays()); }
void BM_ManySmallMembers(benchmark::State& s) { Decode(s, ManySmallMembers()); }
void BM_ManyTableKeys(benchmark::State& s) { Decode(s, ManyTableKeys()); }
void BM_LongValue(benchmark::State& s) { Decode(s, LongValue()); }
void BM_EscapedValue(benchmark::State& s) { Decode(s, EscapedValue()); }

BENCHMARK(BM_Ping);
BENCHMARK(BM_MoveCall);
BENCHMARK(BM_GameStateWrite);
BENCHMARK(BM_ShuffledKeys);
BENCHMARK(BM_DeepArrays);
BENCHMARK(BM_ManyEmptyArrays);
BENCHMARK(BM_ManySmallMembers);
BENCHMARK(BM_ManyTableKeys);
BENCHMARK(BM_LongValue);
BENCHMARK(BM_EscapedValue);

}  // namespace
