/*
 * Owns the objects of the 3D table by id, advances their particles, turns them into a sorted list
 * of screen quads and routes one pointer to touch areas. Drawing projects active objects through
 * the camera, culls what cannot be seen, sorts from far to near and then drops quads hidden behind
 * a nearer opaque one. A press picks the nearest touch area and remembers its object's id, and the
 * release goes to that object wherever the pointer is by then. Since an id is kept and not a
 * pointer, an object destroyed during a press is simply not found.
 */
#include "platform/scene3d/Scene3D.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::scene3d {

namespace {

constexpr float kEdgeOnArea = 0.5f;      // square pixels: a quad seen edge-on draws nothing
constexpr float kSameCorner = 0.5f;      // pixels: corners this close count as the same

float Cross2(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The shoelace sum: its sign gives the winding, which flips when a quad is seen from behind, and
// its size shrinks to zero as the quad turns edge-on.
float SignedArea(const Vec2 (&q)[4]) {
  float area = 0;
  for (int i = 0; i < 4; ++i) {
    const Vec2& a = q[i];
    const Vec2& b = q[(i + 1) % 4];
    area += a.x * b.y - b.x * a.y;
  }
  return area * 0.5f;
}

// Smallest distance of p inside the convex quad q (negative outside).
float InsideDistance(const Vec2 (&q)[4], float orientation, Vec2 p) {
  float best = 1e30f;
  for (int i = 0; i < 4; ++i) {
    Vec2 a = q[i], b = q[(i + 1) % 4];
    float len = std::hypot(b.x - a.x, b.y - a.y);
    // A collapsed edge has no direction to measure from, so the quad counts as containing nothing.
    if (len == 0) return -1;
    // The cross product over the edge length is the distance from p to the edge's line, and
    // orientation makes the inner side positive for either winding. In a 100 by 100 square the
    // point (10, 40) gives 10.
    best = std::min(best, orientation * Cross2(a, b, p) / len);
  }
  return best;
}

// Corners match in any order, so a card turned half round or flipped over in place still has the
// same footprint.
bool SameFootprint(const Vec2 (&a)[4], const Vec2 (&b)[4]) {
  for (const Vec2& p : a) {
    bool matched = false;
    for (const Vec2& q : b) matched = matched || (std::abs(p.x - q.x) <= kSameCorner && std::abs(p.y - q.y) <= kSameCorner);
    if (!matched) return false;
  }
  return true;
}

struct Candidate {
  DrawQuad Quad;
  bool Occluder = false;
  float CornerRadius = 0;  // as given on the quad
  float CornerPixels = 0;  // the corner radius on screen
  float MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

void Bounds(Candidate& c) {
  c.MinX = c.MaxX = c.Quad.Screen[0].x;
  c.MinY = c.MaxY = c.Quad.Screen[0].y;
  for (const Vec2& p : c.Quad.Screen) {
    c.MinX = std::min(c.MinX, p.x);
    c.MaxX = std::max(c.MaxX, p.x);
    c.MinY = std::min(c.MinY, p.y);
    c.MaxY = std::max(c.MaxY, p.y);
  }
}

// Whether the opaque quad `front` hides all of `back`: back's rectangle lies inside front's
// rectangle shrunk by front's rounded corners, or both share one footprint and one corner shape
// (the stack of identical cards).
bool Covers(const Candidate& front, const Candidate& back) {
  // A cheap box test rejects pairs before the corner work. The half pixel of slack keeps rounding
  // from separating cards that share a place.
  if (back.MinX < front.MinX - kSameCorner || back.MaxX > front.MaxX + kSameCorner ||
      back.MinY < front.MinY - kSameCorner || back.MaxY > front.MaxY + kSameCorner)
    return false;
  // Identical stacked cards need this case: their corners lie on the front quad's edges, at
  // distance 0, which the test below refuses for any real corner radius.
  if (SameFootprint(back.Quad.Screen, front.Quad.Screen) && back.CornerRadius == front.CornerRadius) return true;
  // A convex quad contains another when it contains its four corners. Asking for CornerPixels of
  // distance keeps them clear of the rounded cut-outs: a 200 pixel side with radius 0.05 demands
  // 10 pixels from each edge.
  float orientation = SignedArea(front.Quad.Screen) >= 0 ? 1.0f : -1.0f;
  for (const Vec2& p : back.Quad.Screen)
    if (InsideDistance(front.Quad.Screen, orientation, p) < front.CornerPixels) return false;
  return true;
}

bool OnScreen(const Candidate& c, const OrthoCamera& camera) {
  return c.MaxX >= 0 && c.MaxY >= 0 && c.MinX <= camera.ViewportWidth && c.MinY <= camera.ViewportHeight;
}

}  // namespace

Scene3D::Scene3D() = default;
Scene3D::~Scene3D() = default;

// The object itself stays put when its unique_ptr moves into the container, so the reference and
// the parent's child pointer remain valid until Destroy. The parent has to belong to this scene.
Object3D& Scene3D::Adopt(std::unique_ptr<Object3D> object, Object3D* parent) {
  object->_id = _nextId++;
  object->_parent = parent;
  Object3D& ref = *object;
  if (parent) parent->_children.push_back(&ref);
  _objects.emplace(ref._id, std::move(object));
  return ref;
}

Object3D& Scene3D::CreateObject(std::string name, Object3D* parent) {
  auto object = std::make_unique<Object3D>();
  object->Name = std::move(name);
  return Adopt(std::move(object), parent);
}

Object3D& Scene3D::Instantiate(const ObjectTemplate& prototype, Object3D* parent) {
  auto object = std::make_unique<Object3D>();
  object->Name = prototype.Name;
  object->_active = prototype.Active;
  object->Local = prototype.Local;
  object->Quad = prototype.Quad;
  object->Touch = prototype.Touch;
  object->Particles = prototype.Particles;
  Object3D& made = Adopt(std::move(object), parent);
  // The parent is registered first, so children get higher ids than their parent and a valid
  // pointer to it.
  for (const ObjectTemplate& child : prototype.Children) Instantiate(child, &made);
  return made;
}

void Scene3D::Collect(Object3D& object, std::vector<ObjectId>& ids) const {
  ids.push_back(object._id);
  for (Object3D* child : object._children) Collect(*child, ids);
}

void Scene3D::Destroy(Object3D& object) {
  // Another scene may use the same id for a different object, so the address is compared as well.
  if (Find(object._id) != &object) return;
  if (object._parent) std::erase(object._parent->_children, &object);
  // The ids are gathered before anything is erased, because erasing an object frees the child list
  // the walk depends on.
  std::vector<ObjectId> ids;
  Collect(object, ids);
  for (ObjectId id : ids) {
    // Forgetting the press here means the later release calls nothing.
    if (id == _pressed) _pressed = 0;
    _objects.erase(id);
  }
}

Object3D* Scene3D::Find(ObjectId id) const {
  auto it = _objects.find(id);
  return it == _objects.end() ? nullptr : it->second.get();
}

Object3D* Scene3D::FindByName(std::string_view name) const {
  for (const auto& [id, object] : _objects)
    if (object->Name == name) return object.get();
  return nullptr;
}

void Scene3D::Update(float dt) {
  // Effects of inactive objects stand still and resume where they stopped once the object is
  // active again.
  for (const auto& [id, object] : _objects)
    if (object->Particles && object->ActiveInHierarchy()) object->Particles->Simulate(dt, object->World().Position);
}

std::vector<DrawQuad> Scene3D::BuildDrawList(const OrthoCamera& camera, DrawListStats* stats) const {
  DrawListStats local;
  std::vector<Candidate> candidates;
  candidates.reserve(_objects.size());

  auto accept = [&](Candidate& c) {
    Bounds(c);
    // Depth is checked at the quad's centre only, so a tilted quad is kept or dropped as a whole.
    if (!camera.DepthVisible(c.Quad.Depth) || !OnScreen(c, camera) ||
        std::abs(SignedArea(c.Quad.Screen)) < kEdgeOnArea) {
      ++local.Culled;
      return;
    }
    candidates.push_back(c);
  };

  for (const auto& [id, object] : _objects) {
    if (!object->ActiveInHierarchy()) continue;
    if (object->Quad && object->Quad->Visible) {
      const QuadVisual& quad = *object->Quad;
      ++local.Candidates;
      Transform w = object->World();
      // The unturned front normal is -z, towards the camera. A half turn about y makes its z +1,
      // so the back is showing.
      bool front = w.Rotation.Rotate({0, 0, -1}).z < 0;
      if (!front && !quad.TwoSided) {
        ++local.Culled;
      } else {
        Candidate c;
        c.Quad.Object = id;
        c.Quad.Tint = quad.Tint;
        // A two-sided quad without a back texture shows its front texture on both sides.
        c.Quad.Texture = front || quad.BackTexture == kNoTexture ? quad.Texture : quad.BackTexture;
        float hw = quad.Size.x * 0.5f, hh = quad.Size.y * 0.5f;
        const Vec2 corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
        // Seen from behind the texture is mirrored back so the back reads the right way round.
        const Vec2 frontUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        const Vec2 backUv[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
        for (int i = 0; i < 4; ++i) {
          Vec3 p = camera.WorldToScreen(w.Position + w.Rotation.Rotate(Scaled(w.Scale, {corners[i].x, corners[i].y, 0})));
          c.Quad.Screen[i] = {p.x, p.y};
          c.Quad.Uv[i] = front ? frontUv[i] : backUv[i];
        }
        c.Quad.Depth = w.Position.z - camera.Position.z;
        // A tint with alpha below 1 lets what is behind show through, so such a quad must not hide
        // anything.
        c.Occluder = quad.Opaque && quad.Tint.a >= 1.0f;
        c.CornerRadius = quad.CornerRadius;
        // The sides are measured after projection, so the radius follows scale and tilt: a card
        // 100 by 150 pixels on screen with radius 0.05 gets 5 pixels.
        float side = std::min(std::hypot(c.Quad.Screen[1].x - c.Quad.Screen[0].x, c.Quad.Screen[1].y - c.Quad.Screen[0].y),
                              std::hypot(c.Quad.Screen[3].x - c.Quad.Screen[0].x, c.Quad.Screen[3].y - c.Quad.Screen[0].y));
        c.CornerPixels = quad.CornerRadius * side;
        accept(c);
      }
    }
    if (object->Particles) {
      const ParticleEffect& effect = *object->Particles;
      // Particle positions are already in world space, so the owner's transform is not applied and
      // live particles do not follow a moving owner.
      for (const Particle& p : effect.Particles()) {
        ++local.Candidates;
        Candidate c;
        c.Quad.Object = id;
        c.Quad.Particle = true;
        c.Quad.Texture = effect.Texture;
        c.Quad.Tint = ParticleEffect::CurrentColor(p);
        Vec3 centre = camera.WorldToScreen(p.Position);
        // Particles are squares facing the camera. At 1920 pixels high and OrthoSize 9.6 a unit is
        // 100 pixels, so size 0.3 gives half = 15.
        float half = p.Size * 0.5f * camera.PixelsPerUnit();
        c.Quad.Screen[0] = {centre.x - half, centre.y + half};
        c.Quad.Screen[1] = {centre.x + half, centre.y + half};
        c.Quad.Screen[2] = {centre.x + half, centre.y - half};
        c.Quad.Screen[3] = {centre.x - half, centre.y - half};
        c.Quad.Uv[0] = {0, 1};
        c.Quad.Uv[1] = {1, 1};
        c.Quad.Uv[2] = {1, 0};
        c.Quad.Uv[3] = {0, 0};
        c.Quad.Depth = centre.z;
        accept(c);
      }
    }
  }

  // Farthest first; stable, so equal depths keep creation order (the pre-deal pile of cards).
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.Quad.Depth > b.Quad.Depth; });

  std::vector<DrawQuad> list;
  list.reserve(candidates.size());
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    bool hidden = false;
    // After the sort, later entries are drawn on top, so only they can hide this one. A single
    // occluder must cover it alone; two that cover it together do not count.
    for (std::size_t j = i + 1; j < candidates.size() && !hidden; ++j)
      hidden = candidates[j].Occluder && Covers(candidates[j], candidates[i]);
    if (hidden) {
      ++local.Occluded;
      continue;
    }
    list.push_back(candidates[i].Quad);
  }
  // A candidate ends up culled, occluded or in the list, so the first two counts plus the list's
  // size equal Candidates.
  if (stats) *stats = local;
  return list;
}

namespace {

// Where the camera's ray through a screen point meets the touch area's plane, and whether the
// point lies inside the area.
bool HitArea(const Object3D& object, Vec2 screen, const OrthoCamera& camera, Vec3* world, float* depth) {
  const TouchArea& area = *object.Touch;
  Transform w = object.World();
  Vec3 normal = w.Rotation.Rotate({0, 0, -1});
  Vec3 centre = w.Position + w.Rotation.Rotate(Scaled(w.Scale, {area.Center.x, area.Center.y, 0}));
  Vec3 origin = camera.ScreenToWorld(screen, centre.z);
  // Slides the point along the view ray until it lies on the area's plane. For a plane turned 45
  // degrees about y, a touch one unit right of centre gives 0.707 / -0.707, so z drops by 1. A
  // plane seen edge-on would divide by almost zero and keeps the centre's z.
  if (std::abs(normal.z) > 1e-6f) origin.z += Dot(centre - origin, normal) / normal.z;

  float hw = area.Size.x * 0.5f, hh = area.Size.y * 0.5f;
  const Vec2 corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  Vec2 quad[4];
  for (int i = 0; i < 4; ++i) {
    Vec3 p = camera.WorldToScreen(
        w.Position + w.Rotation.Rotate(Scaled(w.Scale, {area.Center.x + corners[i].x, area.Center.y + corners[i].y, 0})));
    quad[i] = {p.x, p.y};
  }
  float area2 = SignedArea(quad);
  if (std::abs(area2) < kEdgeOnArea) return false;
  // A point exactly on the border has distance 0 and counts as a hit.
  if (InsideDistance(quad, area2 >= 0 ? 1.0f : -1.0f, screen) < 0) return false;
  *world = origin;
  *depth = centre.z - camera.Position.z;
  // The area's centre must be within the clip range, the same rule that drawing applies to quads.
  return camera.DepthVisible(*depth);
}

}  // namespace

Object3D* Scene3D::HitTest(Vec2 screen, const OrthoCamera& camera) const {
  Object3D* best = nullptr;
  float bestDepth = 0;
  for (const auto& [id, object] : _objects) {
    if (!object->Touch || !object->Touch->Enabled || !object->ActiveInHierarchy()) continue;
    Vec3 world;
    float depth;
    if (HitArea(*object, screen, camera, &world, &depth) && (!best || depth < bestDepth)) {
      best = object.get();
      bestDepth = depth;
    }
  }
  return best;
}

bool Scene3D::PointerDown(Vec2 screen, const OrthoCamera& camera) {
  if (_pressed) PointerUp(screen, camera);  // one pointer: a lost release ends the old press first
  Object3D* hit = HitTest(screen, camera);
  if (!hit) return false;
  // Stored before the callback runs, so that if the callback destroys the object, Destroy can
  // clear it again.
  _pressed = hit->Id();
  Vec3 world;
  float depth;
  // Repeats the test that HitTest has just passed, this time to get the touched world point for
  // the event.
  HitArea(*hit, screen, camera, &world, &depth);
  // A copy: the callback may destroy its own object.
  auto began = hit->Touch->OnTouchBegan;
  if (began) began(TouchEvent{screen, world});
  return true;
}

void Scene3D::PointerUp(Vec2 screen, const OrthoCamera& camera) {
  Object3D* pressed = Find(_pressed);
  // Cleared before the callback, so a press started from inside it is not wiped out afterwards.
  _pressed = 0;
  if (!pressed || !pressed->Touch) return;
  const TouchArea& area = *pressed->Touch;
  Transform w = pressed->World();
  Vec3 world = camera.ScreenToWorld(screen, w.Position.z);
  // Copied for the same reason as in PointerDown. There is no hit test here, so a release outside
  // the area, or after it was disabled, is still delivered.
  auto ended = area.OnTouchEnded;
  if (ended) ended(TouchEvent{screen, world});
}

}  // namespace platform::scene3d
