#pragma once
// A list of callbacks (the toolkit's onClick / onValueChanged). Invoke calls a snapshot, so a
// listener may add or remove listeners (or destroy the widget's node) while it runs. Copying a
// widget (template instantiation) does not copy its listeners: a copy starts with none.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace platform::toolkit {

template <typename... Args>
class Listeners {
public:
  using Id = std::uint64_t;
  using Callback = std::function<void(Args...)>;

  Listeners() = default;
  Listeners(const Listeners&) {}
  Listeners& operator=(const Listeners&) { return *this; }

  Id Add(Callback callback) {
    Id id = ++_nextId;
    _entries.push_back({id, std::move(callback)});
    return id;
  }
  void Remove(Id id) {
    std::erase_if(_entries, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAll() { _entries.clear(); }
  std::size_t Count() const { return _entries.size(); }

  void Invoke(Args... args) const {
    if (_entries.empty()) return;
    auto snapshot = _entries;
    for (const Entry& e : snapshot) {
      if (e.callback) e.callback(args...);
    }
  }

private:
  struct Entry {
    Id id;
    Callback callback;
  };
  std::vector<Entry> _entries;
  Id _nextId = 0;
};

}  // namespace platform::toolkit
