#include "platform/engine/detail/DelayedCalls.h"

#include <algorithm>

#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/detail/Guard.h"

namespace platform::detail {

void DelayedCalls::Schedule(Component& host, std::string name, double due, std::function<void()> fn) {
  std::uint32_t slot;
  if (!_freeSlots.empty()) {
    slot = _freeSlots.back();
    _freeSlots.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(_calls.size());
    _calls.emplace_back();
  }
  const std::uint64_t sequence = _nextSequence++;
  _calls[slot] = Call{sequence, &host, std::move(name), std::move(fn)};
  ++_live;
  if (_firing)
    _incoming.push_back(Entry{due, sequence, slot});
  else
    Push(Entry{due, sequence, slot});
  host._pendingCalls.push_back({slot, sequence});
}

void DelayedCalls::Free(std::uint32_t slot) {
  Call& call = _calls[slot];
  call.sequence = 0;
  call.host = nullptr;
  call.fn = nullptr;  // captures go now, not when the stale heap entry surfaces
  _freeSlots.push_back(slot);
  --_live;
}

void DelayedCalls::Cancel(Component& host, std::string_view name) {
  auto& keys = host._pendingCalls;
  for (std::size_t i = 0; i < keys.size();) {
    if (_calls[keys[i].slot].name == name) {
      Free(keys[i].slot);
      keys[i] = keys.back();
      keys.pop_back();
    } else {
      ++i;
    }
  }
  DropStale();
}

void DelayedCalls::CancelAll(Component& host) {
  for (const auto& key : host._pendingCalls) Free(key.slot);
  host._pendingCalls.clear();
  DropStale();
}

bool DelayedCalls::IsPending(const Component& host, std::string_view name) const {
  return std::any_of(host._pendingCalls.begin(), host._pendingCalls.end(),
                     [&](const auto& key) { return _calls[key.slot].name == name; });
}

void DelayedCalls::Push(const Entry& entry) {
  _heap.push_back(entry);
  std::push_heap(_heap.begin(), _heap.end(), Later{});
}

void DelayedCalls::Pop() {
  std::pop_heap(_heap.begin(), _heap.end(), Later{});
  _heap.pop_back();
}

void DelayedCalls::DropStale() {
  // Keeps the heap within twice the live calls plus a little, however often calls are cancelled.
  if (_firing || _heap.size() <= 2 * _live + 64) return;
  std::erase_if(_heap, [&](const Entry& entry) { return !IsLive(entry); });
  std::make_heap(_heap.begin(), _heap.end(), Later{});
}

void DelayedCalls::FireDue(double now) {
  // Calls scheduled while this runs wait in _incoming for the next frame, even when already due; a
  // call cancelled by an earlier one is found stale and skipped.
  _firing = true;
  while (!_heap.empty() && _heap.front().due <= now + Clock::kTimeEpsilon) {
    const Entry entry = _heap.front();
    Pop();
    if (!IsLive(entry)) continue;
    Call& slot = _calls[entry.slot];
    Component* host = slot.host;
    std::string name = std::move(slot.name);
    std::function<void()> fn = std::move(slot.fn);
    auto& keys = host->_pendingCalls;
    const auto key = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.slot == entry.slot; });
    *key = keys.back();
    keys.pop_back();
    Free(entry.slot);
    // Not RunGuarded: the call's name goes into the message only when it is needed.
    try {
      fn();
    } catch (const std::exception& error) {
      LogEscapedException("delayed call \"" + name + "\"", host, error.what());
    } catch (...) {
      LogEscapedException("delayed call \"" + name + "\"", host, "(not a std::exception)");
    }
  }
  _firing = false;
  for (const Entry& entry : _incoming)
    if (IsLive(entry)) Push(entry);
  _incoming.clear();
  DropStale();
}

}  // namespace platform::detail
