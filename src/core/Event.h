#pragma once
// Event<Args...>: the E... fields through which components announce things. Subscribers are called in
// subscription order; raising with no subscriber does nothing; an exception from a subscriber reaches
// the raiser. A subscriber removed while the event is being raised is not called afterwards.
//
// Subscribe attaches for good (the usual case: services wire their events once at start-up).
// Attach returns a token that detaches when it goes away, for objects that may die before the event
// (a label bound to the process-wide language event); the token may outlive the event safely.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class EventSubscription {
public:
  EventSubscription() = default;
  EventSubscription(EventSubscription&& other) noexcept : _detach(std::exchange(other._detach, nullptr)) {}
  EventSubscription& operator=(EventSubscription&& other) noexcept {
    if (this != &other) {
      Reset();
      _detach = std::exchange(other._detach, nullptr);
    }
    return *this;
  }
  EventSubscription(const EventSubscription&) = delete;
  EventSubscription& operator=(const EventSubscription&) = delete;
  ~EventSubscription() { Reset(); }

  void Reset() {
    if (_detach) std::exchange(_detach, nullptr)();
  }
  bool Attached() const { return static_cast<bool>(_detach); }

private:
  template <typename...> friend class Event;
  explicit EventSubscription(std::function<void()> detach) : _detach(std::move(detach)) {}
  std::function<void()> _detach;
};

template <typename... Args> class Event {
public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Subscribe(Handler handler) { Add(std::move(handler)); }

  [[nodiscard]] EventSubscription Attach(Handler handler) {
    std::weak_ptr<Entry> entry = Add(std::move(handler));
    std::weak_ptr<State> state = _state;
    return EventSubscription([state, entry] {
      auto liveState = state.lock();
      auto liveEntry = entry.lock();
      if (!liveState || !liveEntry) return;
      liveEntry->active = false;
      std::erase(liveState->entries, liveEntry);
    });
  }

  void operator()(Args... args) const { Raise(args...); }
  void Raise(Args... args) const {
    if (_state->entries.empty()) return;
    const auto snapshot = _state->entries;
    for (const auto& entry : snapshot)
      if (entry->active) entry->handler(args...);
  }

  std::size_t SubscriberCount() const { return _state->entries.size(); }
  void Clear() {
    for (auto& entry : _state->entries) entry->active = false;
    _state->entries.clear();
  }

private:
  struct Entry {
    Handler handler;
    bool active = true;
  };
  struct State {
    std::vector<std::shared_ptr<Entry>> entries;
  };

  std::shared_ptr<Entry> Add(Handler handler) {
    auto entry = std::make_shared<Entry>(Entry{std::move(handler), true});
    _state->entries.push_back(entry);
    return entry;
  }

  std::shared_ptr<State> _state = std::make_shared<State>();
};
