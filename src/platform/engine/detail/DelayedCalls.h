#pragma once
// Internal: the named delayed calls of every component, in due-time order.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Component;
}

namespace platform::detail {

// A binary heap of (due, sequence) over a slab of calls. Cancelling frees the slot at once and leaves
// a stale heap entry behind (recognised by its sequence), which is dropped when it reaches the top or
// when stale entries outnumber live ones.
class DelayedCalls {
public:
  void Schedule(Component& host, std::string name, double due, std::function<void()> fn);
  void Cancel(Component& host, std::string_view name);
  void CancelAll(Component& host);
  bool IsPending(const Component& host, std::string_view name) const;
  // Fires the calls due at `now` that were scheduled before this call, in (due, scheduling) order.
  void FireDue(double now);
  std::size_t PendingCount() const { return _live; }

private:
  struct Entry {
    double due;
    std::uint64_t sequence;
    std::uint32_t slot;
  };
  struct Call {
    std::uint64_t sequence = 0;  // 0 = free slot
    Component* host = nullptr;
    std::string name;
    std::function<void()> fn;
  };
  struct Later {  // a type, not a function pointer, so the heap operations inline it
    bool operator()(const Entry& a, const Entry& b) const {
      return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
    }
  };
  bool IsLive(const Entry& entry) const { return _calls[entry.slot].sequence == entry.sequence; }
  void Free(std::uint32_t slot);
  void Push(const Entry& entry);
  void Pop();
  void DropStale();

  std::vector<Entry> _heap;
  std::vector<Call> _calls;
  std::vector<std::uint32_t> _freeSlots;
  std::vector<Entry> _incoming;  // scheduled while FireDue runs: they join the heap after it
  bool _firing = false;
  std::size_t _live = 0;
  std::uint64_t _nextSequence = 1;
};

}  // namespace platform::detail
