#pragma once
// Objects of the 3D table: a transform in a parent/child tree, and optionally a textured quad,
// a touch area and a particle effect. Objects are owned by their Scene3D.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene3d/Math3D.h"
#include "platform/scene3d/ParticleEffect.h"
#include "platform/scene3d/TextureId.h"

namespace platform::scene3d {

// Creation order, never reused: a stale id resolves to nothing (Scene3D::Find).
using ObjectId = std::uint32_t;

struct Transform {
  Vec3 Position;
  Quat Rotation;
  Vec3 Scale{1, 1, 1};
};

// A rectangle in the object's xy plane. Its front faces -z (towards the camera at no turn); a
// half turn about y shows its back.
struct QuadVisual {
  Vec2 Size{1, 1};                     // world units before scale
  TextureId Texture = kNoTexture;      // kNoTexture: a plain tinted rectangle
  TextureId BackTexture = kNoTexture;  // drawn when the back faces the camera (TwoSided only)
  bool TwoSided = false;               // false: the back is not drawn at all
  Color Tint;
  bool Visible = true;
  // The texture covers the whole rectangle except rounded corners of this radius (a fraction of
  // the shorter side); a quad wholly covered by such a quad nearer the camera is not drawn.
  bool Opaque = false;
  float CornerRadius = 0;
};

struct TouchEvent {
  Vec2 Screen;  // viewport pixels
  Vec3 World;   // the touch on the touch area's plane
};

// A touch area (collider) on the object's xy plane; the nearest enabled one under a press takes it.
struct TouchArea {
  Vec2 Center;
  Vec2 Size{1, 1};  // world units before scale
  bool Enabled = true;
  std::function<void(const TouchEvent&)> OnTouchBegan;
  std::function<void(const TouchEvent&)> OnTouchEnded;
};

// What Scene3D::Instantiate copies into a new object (callbacks included).
struct ObjectTemplate {
  std::string Name;
  bool Active = true;
  Transform Local;
  std::optional<QuadVisual> Quad;
  std::optional<TouchArea> Touch;
  std::optional<ParticleEffect> Particles;
  std::vector<ObjectTemplate> Children;
};

class Scene3D;

class Object3D {
public:
  std::string Name;
  Transform Local;
  std::optional<QuadVisual> Quad;
  std::optional<TouchArea> Touch;
  std::optional<ParticleEffect> Particles;

  ObjectId Id() const { return _id; }
  Object3D* Parent() const { return _parent; }
  const std::vector<Object3D*>& Children() const { return _children; }
  Object3D* Child(std::size_t index) const { return index < _children.size() ? _children[index] : nullptr; }
  Object3D* FindChild(std::string_view name) const;

  bool ActiveSelf() const { return _active; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active) { _active = active; }

  // World transform: the parent's world transform applied to Local (scales multiply per axis).
  Transform World() const;
  void SetWorldPosition(Vec3 world);
  void SetWorldRotation(Quat world);

  // The front's normal in world space; its z is negative when the front faces the camera.
  Vec3 WorldNormal() const { return World().Rotation.Rotate({0, 0, -1}); }

private:
  friend class Scene3D;
  ObjectId _id = 0;
  bool _active = true;
  Object3D* _parent = nullptr;
  std::vector<Object3D*> _children;
};

}  // namespace platform::scene3d
