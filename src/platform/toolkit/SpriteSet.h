#pragma once
// Sprites that rich text can inline with <sprite=N> or <sprite name="x">, by index and by name.
// SpriteSet::Default() is used by labels that have no set of their own.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/Sprite.h"

namespace platform::toolkit {

class SpriteSet {
public:
  explicit SpriteSet(std::string name = {}) : _name(std::move(name)) {}
  const std::string& Name() const { return _name; }
  void Add(Sprite sprite) { _sprites.push_back(std::move(sprite)); }
  const Sprite* ByIndex(int index) const;
  const Sprite* ByName(std::string_view name) const;
  std::size_t Count() const { return _sprites.size(); }

  static std::shared_ptr<const SpriteSet> Default();
  static void SetDefault(std::shared_ptr<const SpriteSet> set);

private:
  std::string _name;
  std::vector<Sprite> _sprites;
};

}  // namespace platform::toolkit
