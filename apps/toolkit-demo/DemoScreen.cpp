/*
 * Paints the demo's pictures in code, builds two widget screens and a card table with fixed
 * contents, and draws them as one frame. The screens are put together from small helpers: one
 * places a node at an anchor, others add a picture, a label or a whole button to it. Pictures are
 * referred to by name, so AddDemoTextures has to fill the store before a screen is drawn, and the
 * card textures it returns are what BuildGameTable needs. Both screen builders end with a layout
 * of the stage, and FrameDrawer then paints the table first and the canvases over it.
 */
#include "DemoScreen.h"

#include <string>

#include "platform/render/CardArt.h"
#include "platform/render/Shape.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/CanvasGroup.h"
#include "platform/toolkit/Image.h"
#include "platform/bidi/Bidi.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/RectMask.h"

namespace demo {

namespace tk = platform::toolkit;
namespace rd = platform::render;
namespace sc = platform::scene3d;

namespace {

// --- Pictures -----------------------------------------------------------------------------------

rd::Pixmap Avatar() {
  // Later fills cover earlier ones, so the order runs from the disc over the head and shoulders to
  // the face.
  rd::Pixmap p(128, 128);
  rd::Fill(p, rd::Shape::Circle({64, 64}, 63), rd::Rgba{86, 180, 233, 255});
  rd::Fill(p, rd::Shape::Circle({64, 52}, 24), rd::Rgba{250, 225, 200, 255});
  // The shoulders are cut to the disc because the ellipse is larger than the space left for it: it
  // reaches down to y = 118 + 34 = 152 in a picture 128 high.
  rd::Fill(p, rd::Shape::Ellipse({64, 118}, {42, 34}).Intersect(rd::Shape::Circle({64, 64}, 63)), rd::Rgba{40, 60, 120, 255});
  rd::Fill(p, rd::Shape::Circle({55, 50}, 3), rd::Rgba{30, 30, 30, 255});
  rd::Fill(p, rd::Shape::Circle({73, 50}, 3), rd::Rgba{30, 30, 30, 255});
  rd::Fill(p, rd::Shape::Arc({64, 56}, 10, 2, 200, 340), rd::Rgba{30, 30, 30, 255});
  return p;
}

// The dark disc of radius 31 under the light one of radius 26 leaves a rim 5 pixels wide.
rd::Pixmap Coin() {
  rd::Pixmap p(64, 64);
  rd::Fill(p, rd::Shape::Circle({32, 32}, 31), rd::Rgba{170, 120, 20, 255});
  rd::Fill(p, rd::Shape::Circle({32, 32}, 26), rd::Rgba{240, 190, 40, 255});
  rd::Fill(p, rd::Shape::Polygon(rd::StarPoints({32, 33}, 16, 7, 5)), rd::Rgba{255, 235, 140, 255});
  return p;
}

// The edge colour fills the whole picture first and the fill goes over it 4 pixels smaller on each
// side, which leaves a 4-pixel border. The inner corner radius is smaller as well, 15 against 18,
// so that the border keeps its width round the corners.
rd::Pixmap RoundedPanel(rd::Rgba fill, rd::Rgba edge) {
  rd::Pixmap p(128, 128);
  rd::Fill(p, rd::Shape::RoundedBox({64, 64}, {64, 64}, 18), edge);
  rd::Fill(p, rd::Shape::RoundedBox({64, 64}, {60, 60}, 15), fill);
  return p;
}

// --- Building blocks ----------------------------------------------------------------------------

tk::Node& Box(tk::Node& parent, const std::string& name, tk::Vec2 anchor, tk::Vec2 position, tk::Vec2 size) {
  // Both anchors are the same point, so the size delta is the node's full size and the position is
  // an offset from that point. Anchor {1, 0.5} with position {-250, 0} means 250 units in from the
  // middle of the parent's right side.
  tk::Node& n = parent.CreateChild(name);
  n.Rect().SetAnchors(anchor, anchor);
  n.Rect().SetAnchoredPosition(position);
  n.Rect().SetSizeDelta(size);
  return n;
}

// An empty texture name leaves the image without a sprite, as a plain area of the colour. Touches
// are off by default so that decoration does not catch them; a caller that needs them switches
// them on through the returned image.
tk::Image& Picture(tk::Node& n, const std::string& texture, float w, float h, tk::Color color = tk::Color::White()) {
  tk::Image& image = n.Add<tk::Image>();
  if (!texture.empty()) image.SetSprite(tk::Sprite::WholeTexture(texture, w, h));
  image.SetColor(color);
  image.SetRaycastTarget(false);
  return image;
}

tk::Label& Text(tk::Node& n, const std::string& text, float size, tk::Color color = tk::Color::White(),
                tk::TextAnchor alignment = tk::TextAnchor::MiddleCenter, bool plain = false) {
  tk::Label& label = n.Add<tk::Label>();
  // Labels show display order, as the game's right-to-left helpers hand it to them.
  const std::string shown = platform::ContainsRightToLeft(text) ? platform::BidiReorderLine(text) : text;
  // Plain text shows tags as they are typed, which suits names and chat messages; the other way
  // reads tags such as <b> and <color>.
  if (plain) label.SetPlainText(shown); else label.SetText(shown);
  label.SetFontSize(size);
  label.SetColor(color);
  label.SetAlignment(alignment);
  label.SetRaycastTarget(false);
  return label;
}

// Makes two nodes: the button with its picture, and a child with the caption. Only the picture
// takes touches, so a tap on the letters still reaches the button. The caption's size follows the
// height: 110 gives 46.2.
tk::Node& ButtonNode(tk::Node& parent, const std::string& name, tk::Vec2 anchor, tk::Vec2 position, tk::Vec2 size,
                     const std::string& caption, tk::Color color) {
  tk::Node& n = Box(parent, name, anchor, position, size);
  Picture(n, "demo.button", 128, 128, color).SetRaycastTarget(true);
  n.Add<tk::Button>();
  tk::Node& text = n.CreateChild("Text");
  text.Rect().Stretch();
  Text(text, caption, size.y * 0.42f, tk::Color::White());
  return n;
}

const tk::Color kNavy = tk::Color::FromBytes(24, 34, 70);
const tk::Color kGold = tk::Color::FromBytes(240, 190, 40);

}  // namespace

// The names given here are the ones the builders below pass to Picture, so the two must be changed
// together.
rd::CardTextures AddDemoTextures(rd::TextureStore& store) {
  rd::CardTextures cards = rd::AddCardTextures(store);
  store.Add("demo.avatar", Avatar());
  store.Add("demo.coin", Coin());
  // Panel and button are filled with white, so that one shared picture can take on whatever colour
  // an image gives it.
  store.Add("demo.panel", RoundedPanel({255, 255, 255, 255}, {200, 200, 210, 255}));
  store.Add("demo.button", RoundedPanel({255, 255, 255, 255}, {150, 150, 150, 255}));
  return cards;
}

void BuildFixtureScreen(tk::Stage& stage) {
  // The HUD canvas over the table.
  tk::Node& hud = stage.CreateCanvas("Hud", 0);
  tk::Node& bar = hud.CreateChild("TopBar");
  // The anchors span the parent's top edge, so a width delta of 0 means the full width. With the
  // pivot at the top, the 170 units of height hang down from that edge.
  bar.Rect().SetAnchors({0, 1}, {1, 1});
  bar.Rect().SetPivot({0.5f, 1});
  bar.Rect().SetSizeDelta({0, 170});
  Picture(bar, "", 0, 0, kNavy.WithAlpha(0.92f));
  Picture(Box(bar, "Avatar", {0, 0.5f}, {100, 0}, {130, 130}), "demo.avatar", 128, 128);
  Text(Box(bar, "Name", {0, 0.5f}, {330, 28}, {360, 60}), "Dana <b>Levi</b>", 44, tk::Color::White(), tk::TextAnchor::MiddleLeft);
  Text(Box(bar, "Level", {0, 0.5f}, {330, -30}, {360, 50}), "<color=#f0be28>Level 12</color>  ·  1,250", 34,
       tk::Color::White(), tk::TextAnchor::MiddleLeft);
  Picture(Box(bar, "Coin", {1, 0.5f}, {-250, 0}, {64, 64}), "demo.coin", 64, 64);
  Text(Box(bar, "Coins", {1, 0.5f}, {-120, 0}, {180, 60}), "12,400", 42, kGold, tk::TextAnchor::MiddleLeft);

  // A seat panel of the left opponent: picture, timer ring, name in another script.
  tk::Node& seat = Box(hud, "SeatLeft", {0, 0.5f}, {150, 330}, {240, 120});
  Picture(seat, "demo.panel", 128, 128, tk::Color::FromBytes(20, 30, 60, 210));
  // Made before the avatar, so the avatar covers its middle: 100 against 84 leaves 8 units of the
  // ring showing on each side.
  tk::Image& ring = Picture(Box(seat, "Ring", {0, 0.5f}, {60, 0}, {100, 100}), "", 0, 0, tk::Color::FromBytes(0, 158, 115));
  ring.SetType(tk::Image::Type::Filled);
  ring.SetFillAmount(0.65f);
  Picture(Box(seat, "Avatar", {0, 0.5f}, {60, 0}, {84, 84}), "demo.avatar", 128, 128);
  Text(Box(seat, "Name", {0, 0.5f}, {175, 0}, {130, 100}), "מיכל", 38, tk::Color::White(), tk::TextAnchor::MiddleLeft, true);

  // Labels in the four scripts the game ships.
  tk::Node& column = Box(hud, "Languages", {0.5f, 0.5f}, {0, -250}, {960, 300});
  Picture(column, "demo.panel", 128, 128, tk::Color::FromBytes(0, 0, 0, 120));
  // The Hebrew line holds digits and punctuation on purpose of the display: they run in another
  // direction than the letters around them, so the reordering in Text has mixed content to sort
  // out.
  const char* lines[] = {"Play with friends", "שחק עם חברים 24/7!", "친구와 함께 플레이", "和朋友一起玩"};
  // The lines are 72 apart and hang from the panel's top at -42, -114, -186 and -258, which fits
  // its height of 300.
  for (int i = 0; i < 4; ++i)
    Text(Box(column, "Line" + std::to_string(i), {0.5f, 1}, {0, -42.0f - i * 72}, {900, 70}), lines[i], 48);

  // The popup: its own canvas on top, a backdrop dimming (and blocking) everything below.
  tk::Node& popups = stage.CreateCanvas("Popups", 10);
  // Created before the panel, so the panel lies above it and its buttons stay reachable.
  tk::Node& backdrop = popups.CreateChild("Backdrop");
  backdrop.Rect().Stretch();
  Picture(backdrop, "", 0, 0, tk::Color{0, 0, 0, 0.55f}).SetRaycastTarget(true);
  tk::Node& panel = Box(popups, "Simple", {0.5f, 0.5f}, {0, 470}, {860, 560});
  // The group's alpha applies to the panel together with everything inside it.
  panel.Add<tk::CanvasGroup>().SetAlpha(0.97f);
  Picture(panel, "demo.panel", 128, 128);
  Text(Box(panel, "Title", {0.5f, 1}, {0, -70}, {780, 80}), "<b>Round over</b>", 58, kNavy);
  Text(Box(panel, "Message", {0.5f, 0.5f}, {0, 40}, {760, 200}),
       "You won <color=#d55e00><b>+120</b></color> points. Play the next round?", 40, tk::Color::FromBytes(40, 40, 50));
  Picture(Box(panel, "Coin", {0.5f, 0.5f}, {-60, -80}, {70, 70}), "demo.coin", 64, 64);
  Text(Box(panel, "Prize", {0.5f, 0.5f}, {40, -80}, {120, 70}), "500", 44, tk::Color::FromBytes(170, 120, 20),
       tk::TextAnchor::MiddleLeft);
  // The two buttons stand 190 to either side of the middle; at a width of 330 that leaves a gap of
  // 50 between them.
  ButtonNode(panel, "OkButton", {0.5f, 0}, {-190, 90}, {330, 110}, "OK", tk::Color::FromBytes(0, 158, 115));
  ButtonNode(panel, "CancelButton", {0.5f, 0}, {190, 90}, {330, 110}, "ביטול", tk::Color::FromBytes(213, 94, 0));
  // Done once at the end, when all nodes exist, as positions depend on the parents' sizes.
  stage.Layout();
}

int BuildGameScreen(tk::Stage& stage) {
  int nodes = 0;
  // Wraps a node where it is made and passes it on, so counting does not break up the nested
  // calls. The canvas itself is not counted.
  auto count = [&](tk::Node& n) -> tk::Node& {
    ++nodes;
    return n;
  };
  tk::Node& hud = stage.CreateCanvas("GameHud", 0);
  // Four seats: panel, ring, picture, name, score, card count, status, bubble.
  const tk::Vec2 seatAnchors[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
  const tk::Vec2 seatOffsets[] = {{-330, 150}, {140, 120}, {-300, -330}, {-140, 120}};
  const char* names[] = {"You", "נועה", "민준", "小明"};
  // The seats go bottom, left, top, right, and the anchors, offsets and names share this index.
  // Fill, score and card count vary with it: the ring goes from 0.3 to 0.75, the cards from 8 down
  // to 5.
  for (int s = 0; s < 4; ++s) {
    tk::Node& seat = count(Box(hud, "Seat" + std::to_string(s), seatAnchors[s], seatOffsets[s], {250, 150}));
    Picture(seat, "demo.panel", 128, 128, tk::Color::FromBytes(20, 30, 60, 210));
    tk::Image& ring = Picture(count(Box(seat, "Ring", {0, 0.5f}, {65, 0}, {110, 110})), "", 0, 0, tk::Color::FromBytes(0, 158, 115));
    ring.SetType(tk::Image::Type::Filled);
    ring.SetFillAmount(0.3f + 0.15f * s);
    Picture(count(Box(seat, "Avatar", {0, 0.5f}, {65, 0}, {92, 92})), "demo.avatar", 128, 128);
    Text(count(Box(seat, "Name", {0, 1}, {185, -30}, {130, 50})), names[s], 34, tk::Color::White(), tk::TextAnchor::MiddleLeft, true);
    Text(count(Box(seat, "Score", {0, 0.5f}, {185, 0}, {130, 40})), std::to_string(120 + 35 * s) + " pts", 28, kGold,
         tk::TextAnchor::MiddleLeft);
    Text(count(Box(seat, "Cards", {0, 0}, {185, 30}, {130, 40})), std::to_string(8 - s) + " cards", 26,
         tk::Color::FromBytes(200, 210, 230), tk::TextAnchor::MiddleLeft);
    tk::Node& bubble = count(Box(seat, "Bubble", {1, 1}, {0, 20}, {150, 60}));
    Picture(bubble, "demo.panel", 128, 128);
    Text(count(Box(bubble, "Text", {0.5f, 0.5f}, {0, 0}, {140, 50})), s % 2 ? "שלום!" : "Nice!", 28, kNavy);
  }
  // The chat list: 64 rows of a picture, a name and a message, clipped by its panel (the older
  // rows are scrolled out of sight).
  tk::Node& chat = count(Box(hud, "Chat", {1, 1}, {-230, -520}, {440, 700}));
  Picture(chat, "demo.panel", 128, 128, tk::Color::FromBytes(0, 0, 0, 150));
  chat.Add<tk::RectMask>();
  const char* messages[] = {"good game", "כל הכבוד", "한 판 더?", "再来一局", "wow, a King!"};
  for (int r = 0; r < 64; ++r) {
    // Rows are 17 apart and 16 high. Row 40 is centred at -700, on the lower edge of the panel, so
    // from row 41 on they lie wholly outside and are clipped, though they still exist as nodes.
    tk::Node& row = count(Box(chat, "Row" + std::to_string(r), {0.5f, 1}, {0, -20.0f - r * 17.0f}, {420, 16}));
    Picture(row, "", 0, 0, tk::Color{1, 1, 1, r % 2 ? 0.05f : 0.1f});
    Picture(count(Box(row, "Pic", {0, 0.5f}, {10, 0}, {14, 14})), "demo.avatar", 128, 128);
    // Four names against five messages: the same pair comes back only after 20 rows.
    Text(count(Box(row, "Who", {0, 0.5f}, {70, 0}, {100, 16})), names[r % 4], 13, kGold, tk::TextAnchor::MiddleLeft, true);
    Text(count(Box(row, "What", {0, 0.5f}, {260, 0}, {260, 16})), messages[r % 5], 13, tk::Color::White(),
         tk::TextAnchor::MiddleLeft, true);
  }
  // HUD: timer, round, colour buttons, end turn, menu.
  Text(count(Box(hud, "Timer", {0.5f, 1}, {0, -60}, {300, 80})), "0:27", 64, tk::Color::White());
  Text(count(Box(hud, "Round", {0, 1}, {160, -60}, {300, 60})), "Round <b>2</b> / 5", 36, tk::Color::White());
  const tk::Color colors[] = {tk::Color::FromBytes(0, 114, 178), tk::Color::FromBytes(0, 158, 115),
                              tk::Color::FromBytes(213, 94, 0), tk::Color::FromBytes(240, 200, 30)};
  // The buttons are centred at -300, -100, 100 and 300, with 30 units between them. Letter and
  // colour are taken by the same index, so their orders must match.
  for (int c = 0; c < 4; ++c)
    ButtonNode(hud, "Color" + std::to_string(c), {0.5f, 0.5f}, {-300.0f + 200 * c, -350}, {170, 90},
               std::string(1, "BGRY"[c]), colors[c]);
  ButtonNode(hud, "EndTurn", {1, 0}, {-190, 420}, {300, 100}, "End turn", tk::Color::FromBytes(0, 158, 115));
  ButtonNode(hud, "Menu", {0, 1}, {80, -160}, {120, 90}, "≡", kNavy);
  // ButtonNode returns only the outer node, so its pairs are added by hand: four colours, end turn
  // and menu. With 32 for the seats, 257 for the chat and 2 labels the total is 303. A new button
  // has to be added to the 6.
  nodes += 6 * 2;  // each button is a node and its caption
  stage.Layout();
  return nodes;
}

void BuildGameTable(sc::Scene3D& scene, const rd::CardTextures& textures) {
  TableFixtureOptions options;
  options.HandSize = 8;
  options.OpponentHandSize = 8;
  options.PileSize = 10;
  // What is left of the 112 cards: 8 for each of four hands and 10 on the pile leave 70. A change
  // to the sizes above must be repeated here.
  options.StackSize = 112 - 8 * 4 - 10;
  BuildTableFixture(scene, textures, options);
}

// The statistics of both passes are replaced on every call, so they describe the latest frame
// only.
void FrameDrawer::Draw(SDL_Renderer* renderer, const rd::TextureStore& textures, rd::StageRenderer& ui,
                       const sc::Scene3D& scene, const sc::OrthoCamera& camera, tk::Stage& stage) {
  // The table's background covers the screen; without it, start from black.
  if (!scene.GetBackground().Visible || scene.GetBackground().Tint.a < 1) {
    // A hidden or partly transparent background would let the previous frame show through. An
    // opaque one makes the clearing unnecessary, and it is skipped.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  }
  TableStats = Table.Draw(renderer, textures, scene, camera);
  UiStats = ui.Draw(stage);
}

}  // namespace demo
