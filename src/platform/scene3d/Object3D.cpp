/*
 * Answers active and world-transform queries by walking the parent chain afresh on each call, with
 * no cached state to invalidate, and turns world values back into Local by undoing the parent's
 * transform.
 */
#include "platform/scene3d/Object3D.h"

namespace platform::scene3d {

Object3D* Object3D::FindChild(std::string_view name) const {
  for (Object3D* child : _children)
    if (child->Name == name) return child;
  return nullptr;
}

bool Object3D::ActiveInHierarchy() const {
  for (const Object3D* o = this; o; o = o->_parent)
    if (!o->_active) return false;
  return true;
}

Transform Object3D::World() const {
  if (!_parent) return Local;
  Transform p = _parent->World();
  Transform w;
  w.Position = p.Position + p.Rotation.Rotate(Scaled(p.Scale, Local.Position));
  w.Rotation = p.Rotation * Local.Rotation;
  w.Scale = Scaled(p.Scale, Local.Scale);
  return w;
}

void Object3D::SetWorldPosition(Vec3 world) {
  if (!_parent) {
    Local.Position = world;
    return;
  }
  Transform p = _parent->World();
  // Undoes World's steps in reverse: position, rotation, then scale. With an unturned parent at x
  // = 10 and scale 2, world x = 16 becomes (16 - 10) / 2 = 3.
  Vec3 v = p.Rotation.Conjugate().Rotate(world - p.Position);
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  Local.Position = {div(v.x, p.Scale.x), div(v.y, p.Scale.y), div(v.z, p.Scale.z)};
}

void Object3D::SetWorldRotation(Quat world) {
  Local.Rotation = _parent ? (_parent->World().Rotation.Conjugate() * world).Normalized() : world;
}

}  // namespace platform::scene3d
