#pragma once
// The 3D card-table layer without any drawing: objects, a tintable background, touch dispatch and
// the list of quads to draw in painter's order. Headless; render/Scene3DRenderer draws the list.
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/scene3d/Object3D.h"
#include "platform/scene3d/OrthoCamera.h"

namespace platform::scene3d {

struct Background {
  bool Visible = true;
  Color Tint;
  TextureId Texture = kNoTexture;  // stretched over the whole viewport; none: a plain fill
};

// One quad ready to draw: corners in viewport pixels (0 1 2 3 around the rectangle) with their
// texture coordinates (v grows downwards in the texture).
struct DrawQuad {
  Vec2 Screen[4];
  Vec2 Uv[4];
  TextureId Texture = kNoTexture;
  Color Tint;
  float Depth = 0;
  ObjectId Object = 0;
  bool Particle = false;
};

struct DrawListStats {
  int Candidates = 0;  // active, visible quads and live particles
  int Culled = 0;      // outside the view or the clip planes, or edge-on
  int Occluded = 0;    // wholly covered by an opaque quad nearer the camera
};

class Scene3D {
public:
  Scene3D();
  ~Scene3D();
  Scene3D(const Scene3D&) = delete;
  Scene3D& operator=(const Scene3D&) = delete;

  Object3D& CreateObject(std::string name, Object3D* parent = nullptr);
  // A copy of the template (and its children) under parent, or at the top without one.
  Object3D& Instantiate(const ObjectTemplate& prototype, Object3D* parent = nullptr);
  // Removes the object and its children at once. Safe inside a touch callback; ids of removed
  // objects resolve to nullptr afterwards.
  void Destroy(Object3D& object);
  Object3D* Find(ObjectId id) const;
  // First object (in creation order) with this name, for tests and scene wiring.
  Object3D* FindByName(std::string_view name) const;
  std::size_t ObjectCount() const { return _objects.size(); }

  Background& GetBackground() { return _background; }
  const Background& GetBackground() const { return _background; }

  // Advances every active particle effect.
  void Update(float dt);

  // Every quad the camera sees, farthest first; equal depths keep creation order. Quads wholly
  // hidden behind an opaque one are left out, so a stack of identical cards costs one quad.
  std::vector<DrawQuad> BuildDrawList(const OrthoCamera& camera, DrawListStats* stats = nullptr) const;

  // --- Touch (one pointer; screen points in the camera's viewport pixels) ---
  // The nearest active, enabled touch area under the point, or nullptr.
  Object3D* HitTest(Vec2 screen, const OrthoCamera& camera) const;
  // Starts a press: the area hit gets OnTouchBegan. Returns whether an area took the press.
  bool PointerDown(Vec2 screen, const OrthoCamera& camera);
  // Ends the press: the area that took it gets OnTouchEnded wherever the pointer is now, even if it
  // was disabled meanwhile (a began is always paired), unless it was destroyed.
  void PointerUp(Vec2 screen, const OrthoCamera& camera);
  bool IsPressed() const { return _pressed != 0; }

private:
  Object3D& Adopt(std::unique_ptr<Object3D> object, Object3D* parent);
  void Collect(Object3D& object, std::vector<ObjectId>& ids) const;

  std::map<ObjectId, std::unique_ptr<Object3D>> _objects;  // creation order
  ObjectId _nextId = 1;
  Background _background;
  ObjectId _pressed = 0;
};

}  // namespace platform::scene3d
