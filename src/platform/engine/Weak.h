#pragma once
// A non-owning reference to a GameObject or Component that reads as null once it has been destroyed.
#include <memory>

namespace platform {

// Turns null as soon as Destroy is requested (not only when the memory goes at the end of the frame), so
// "is it still there?" checks never see a half-dead object. Main-thread only.
template <typename T>
class Weak {
public:
  Weak() = default;
  Weak(T* target) : _target(target), _alive(target ? target->AliveToken() : std::weak_ptr<const bool>()) {}
  Weak(T& target) : Weak(&target) {}

  T* Get() const {
    auto alive = _alive.lock();
    return alive && *alive ? _target : nullptr;
  }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { *this = Weak(); }

private:
  T* _target = nullptr;
  std::weak_ptr<const bool> _alive;
};

}  // namespace platform
