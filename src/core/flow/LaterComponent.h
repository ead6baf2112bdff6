#pragma once
// Stands in for a component this build does not have yet (backend, shop, ads, social): every call the
// flow makes on it is accepted and does nothing, and the first one logs which component is missing, so
// the start-up runs the same steps with or without it.
#include <string>

class LaterComponent {
public:
  explicit LaterComponent(std::string name) : _name(std::move(name)) {}
  void Touch(const std::string& what);
  const std::string& Name() const { return _name; }
  bool Logged() const { return _logged; }

private:
  std::string _name;
  bool _logged = false;
};
