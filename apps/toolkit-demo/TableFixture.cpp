/*
 * Builds the card scene from fixed tables and formulas. One template is made first; each card is
 * an instance of it with its own position, turn, scale and face texture. The stack and the pile
 * are laid out directly, while the four hands share one fan routine. A smaller z is nearer the
 * viewer, so each group lowers z from card to card. The returned pointers run stack, pile, hands,
 * without the particle object.
 */
#include "TableFixture.h"

#include <algorithm>

namespace demo {

namespace sc = platform::scene3d;

namespace {

// CardTemplate divides the quad's size by the face-up scale, so face-up cards stay 1.92 x 3.0 if
// it changes. Face-down cards show 1.92 * 0.45 / 0.65 = 1.33 wide.
constexpr float kFaceUpScale = 0.65f, kFaceDownScale = 0.45f;
const sc::Quat kFaceDown = sc::Quat::AboutY(180);

// A fan around the reference point, as the table lays out hands: cards on a circle of the given
// radius about a pivot below the reference (turned with the seat), later cards nearer.
struct Fan {
  sc::Vec3 Ref;
  float BaseDegrees;
  bool FaceUp;
};

sc::Object3D& Place(sc::Scene3D& scene, const sc::ObjectTemplate& card, int face, sc::Vec3 position, sc::Quat rotation,
                    float scale, const platform::render::CardTextures& t) {
  sc::Object3D& o = scene.Instantiate(card);
  o.Local.Position = position;
  o.Local.Rotation = rotation;
  o.Local.Scale = {scale, scale, scale};
  // Child 0 must be the quad that CardTemplate adds, and face must be a valid index: the local
  // hand's table goes up to 62.
  o.Child(0)->Quad->Texture = t.Faces[face];
  return o;
}

}  // namespace

sc::ObjectTemplate CardTemplate(const platform::render::CardTextures& textures) {
  sc::ObjectTemplate quad;
  quad.Name = "Quad";
  quad.Quad = sc::QuadVisual{};
  quad.Quad->Size = {1.92f / kFaceUpScale, 3.0f / kFaceUpScale};
  quad.Quad->Texture = textures.Faces[0];
  quad.Quad->BackTexture = textures.Back;
  quad.Quad->TwoSided = true;
  quad.Quad->Opaque = true;
  quad.Quad->CornerRadius = textures.CornerRadius;
  sc::ObjectTemplate card;
  card.Name = "Card";
  card.Children.push_back(std::move(quad));
  return card;
}

std::vector<sc::Object3D*> BuildTableFixture(sc::Scene3D& scene, const platform::render::CardTextures& t,
                                             const TableFixtureOptions& options) {
  scene.GetBackground().Tint = {0.09f, 0.36f, 0.24f, 1};
  sc::ObjectTemplate card = CardTemplate(t);
  std::vector<sc::Object3D*> cards;

  // The draw stack: identical face-down cards, one above the other.
  for (int i = 0; i < options.StackSize; ++i)
    cards.push_back(&Place(scene, card, i % 63, {-1.3f, 0.6f, -0.006f * i}, sc::Quat::AboutZ(-15) * kFaceDown,
                           kFaceDownScale, t));

  // The pile: fixed small offsets and turns, as the random placement leaves them.
  const float jitter[][3] = {{0.06f, -0.04f, 7}, {-0.08f, 0.05f, -9}, {0.03f, 0.09f, 4}, {-0.05f, -0.07f, -3}, {0.09f, 0.02f, 9}};
  const int pileFaces[] = {17, 30, 44, 53, 9};
  for (int i = 0; i < options.PileSize; ++i) {
    const float* j = jitter[i % 5];
    // Five cards run from -0.22 to -0.244. Counting down from PileSize keeps the top card at
    // -0.244 for any size.
    float z = -0.25f + 0.006f * (options.PileSize - i);
    cards.push_back(&Place(scene, card, pileFaces[i % 5], {1.3f + j[0], 0.6f + j[1], z}, sc::Quat::AboutZ(j[2]),
                           kFaceUpScale, t));
  }

  auto fan = [&](const Fan& f, int n, const int* faces, int lifted) {
    float radius = f.FaceUp ? 10.0f : 5.0f;
    // Small hands get the capped step, large ones a narrower one: 5 face-up cards are 6 degrees
    // apart, 7 are 40 / 7 = 5.71.
    float a = f.FaceUp ? std::min(6.0f, 40.0f / n) : std::min(5.0f, 25.0f / n);
    sc::Vec3 v = sc::Quat::AboutZ(f.BaseDegrees).Rotate({0, radius, 0});
    sc::Vec3 pivot = f.Ref - v;
    for (int i = 0; i < n; ++i) {
      // Centres the fan on Ref: 7 cards give -3 to 3, 6 give -2.5 to 2.5.
      float b = i - (n - 1) * 0.5f;
      sc::Vec3 p = pivot + sc::Quat::AboutZ(-a * b).Rotate(v);
      p.z += 0.006f * (n - i);
      // The lift follows the fan's direction, not the card's own turn, and 0.2 outweighs the 0.006
      // steps between neighbours. An index of -1 lifts no card.
      if (i == lifted) p += sc::Quat::AboutZ(f.BaseDegrees).Rotate({0, 1, -0.2f});
      sc::Quat turn = sc::Quat::AboutZ(f.BaseDegrees - a * b);
      cards.push_back(&Place(scene, card, faces ? faces[i % 10] : 0, p, f.FaceUp ? turn : turn * kFaceDown,
                             f.FaceUp ? kFaceUpScale : kFaceDownScale, t));
    }
  };
  // The local hand: a mix of numbers, actions and jokers of every colour.
  const int hand[] = {0, 14, 27, 40, 11, 22, 35, 48, 52, 62};
  fan({{0, -7.0f, -1}, 0, true}, options.HandSize, hand, 3);
  fan({{-4.0f, 1.0f, -1}, -90, false}, options.OpponentHandSize, nullptr, -1);
  fan({{0, 6.8f, -1}, -180, false}, options.OpponentHandSize, nullptr, -1);
  fan({{4.0f, 1.0f, -1}, -270, false}, options.OpponentHandSize, nullptr, -1);

  if (options.Particles) {
    sc::Object3D& effect = scene.CreateObject("SwitchColorParticles");
    effect.Local.Position = {1.3f, 0.6f, -0.6f};
    effect.Particles.emplace(11);
    effect.Particles->StartColor = {0.94f, 0.78f, 0.12f, 1};
    effect.Particles->Texture = t.ParticleDot;
    effect.Particles->Play();
    // Moves the scene on by 0.2 s, so a frame drawn without any further update shows the effect
    // after its start.
    for (int i = 0; i < 12; ++i) scene.Update(1.0f / 60);
  }
  return cards;
}

}  // namespace demo
