/*
 * Builds the menu's canvas, screens, profile strip, splash and rating popup in code, and draws the
 * pictures they use. AddMenuTextures registers the pictures under the names the sprites refer to.
 * BuildMenuLayer creates the menu component first, because the button handlers made by the
 * builders hold a pointer to it; each builder then records its objects in the shared MenuLayer,
 * from which the references between them are filled in at the end. InitMenuLayer comes after that,
 * as it calls Init on the components the layer points to.
 */
#include "ui/screens/MenuPrefabs.h"

#include <algorithm>
#include <cmath>

#include "core/BaseGameSettings.h"
#include "core/TranslateText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Shape.h"
#include "platform/render/TextureStore.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Canvas.h"
#include "platform/toolkit/ContentSizeFitter.h"
#include "platform/toolkit/EventTrigger.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/ParticleEmitter.h"
#include "platform/toolkit/RectMask.h"
#include "platform/toolkit/ScrollView.h"
#include "platform/toolkit/Stage.h"
#include "platform/toolkit/VerticalLayoutGroup.h"
#include "ui/SceneNode.h"
#include "ui/UIFactory.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/BasePopupView.h"
#include "ui/popups/PopupVisualHandler.h"
#include "ui/screens/AboutView.h"
#include "ui/screens/MavoAddedScoreAnimationView.h"
#include "ui/screens/MavoCopyrightView.h"
#include "ui/screens/MavoGameRulesView.h"
#include "ui/screens/MavoMenuView.h"
#include "ui/screens/MavoPlayerDataView.h"
#include "ui/screens/MavoProfileStripView.h"
#include "ui/screens/RateUsView.h"
#include "ui/settings/MoreMenuScreens.h"
#include "ui/widgets/MavoEllipsisAnimation.h"
#include "ui/widgets/ShineView.h"

// Index of this file: [Look] [Pictures] [Profile strip] [Main menu] [About] [Rules] [Splash] [Rate us]
// [Menu]

namespace tk = platform::toolkit;
namespace rd = platform::render;
using namespace ui_factory;
using Click = ISoundPlayer::ButtonClickType;
using Screen = BaseMenuView::MenuScreenName;

namespace {

// [Look] Colours and places, in canvas units of the 1080x1920 screen (y up, from the centre).
struct Palette {
  static constexpr tk::Color Background = tk::Color::FromBytes(22, 40, 78);
  static constexpr tk::Color Strip = tk::Color::FromBytes(12, 24, 50);
  static constexpr tk::Color Plate = tk::Color::FromBytes(34, 58, 104);
  static constexpr tk::Color Text = tk::Color::White();
  static constexpr tk::Color SoftText = tk::Color::FromBytes(200, 214, 240);
  static constexpr tk::Color BarBack = tk::Color::FromBytes(8, 16, 34);
  // BarFill, Gain, Single and Tournament have the same bytes as entries of Cards but are constants
  // of their own, so a change to Cards does not reach them.
  static constexpr tk::Color BarFill = tk::Color::FromBytes(0, 158, 115);
  static constexpr tk::Color Gain = tk::Color::FromBytes(240, 228, 66);
  static constexpr tk::Color Play = tk::Color::FromBytes(0, 150, 100);
  static constexpr tk::Color Single = tk::Color::FromBytes(0, 114, 178);
  static constexpr tk::Color Tournament = tk::Color::FromBytes(213, 94, 0);
  static constexpr tk::Color Small = tk::Color::FromBytes(70, 92, 140);
  static constexpr tk::Color Back = tk::Color::FromBytes(70, 92, 140);
  static constexpr tk::Color Panel = tk::Color::FromBytes(250, 246, 238);
  static constexpr tk::Color PanelText = tk::Color::FromBytes(36, 52, 90);
  static constexpr tk::Color Rate = tk::Color::FromBytes(46, 160, 90);
  static constexpr tk::Color Exit = tk::Color::FromBytes(120, 126, 140);
  // The four card colours, colour-blind safe.
  static constexpr tk::Color Cards[4] = {tk::Color::FromBytes(0, 114, 178), tk::Color::FromBytes(0, 158, 115),
                                         tk::Color::FromBytes(213, 94, 0), tk::Color::FromBytes(240, 228, 66)};
};
// The back buttons and the title of the rules screen are placed from this height and move with it;
// the other positions below are plain numbers and have to be adjusted by hand.
constexpr float kStripHeight = 230;
constexpr tk::Vec2 kBigButton{760, 160};
constexpr tk::Vec2 kSmallButton{320, 120};

// The size is the pixel side the texture is registered with in AddMenuTextures: 128 for the disc,
// star, coin and trophy, 160 for the rating stars.
tk::Sprite Picture(const char* name, float size) { return tk::Sprite::WholeTexture(name, size, size); }


TranslateText& KeyLabel(platform::Scene& scene, platform::GameObject* object, tk::Node& parent, std::string name,
                        tk::Vec2 size, tk::Vec2 position, float fontSize, tk::Color color, const std::string& key) {
  TranslateText& text = AddTranslatedLabel(scene, object, parent, std::move(name), size, position, fontSize, color);
  // The label gets a key and no text of its own. The TranslateText is returned so that callers can
  // reach the label through LabelOf or add components to its object.
  text.TranslatableTextRef->TranslationKey = key;
  return text;
}

ButtonParts KeyButton(platform::Scene& scene, platform::GameObject* object, tk::Node& parent, std::string name,
                      tk::Vec2 size, tk::Vec2 position, tk::Color color, const std::string& key, float fontSize = 48,
                      Click click = Click::Neutral) {
  ButtonParts button = AddButton(scene, object, parent, std::move(name), size, position, color, click);
  // The face is set by key, as in KeyLabel; the returned parts let the caller attach the click
  // handler, which is not done here.
  button.Text->TranslatableTextRef->TranslationKey = key;
  LabelOf(*button.Text).SetFontSize(fontSize);
  LabelOf(*button.Text).SetFontStyle(tk::Label::FontStyle::Bold);
  return button;
}

// A button with a fixed glyph for a face (back, scroll to top).
ButtonParts GlyphButton(platform::Scene& scene, platform::GameObject* object, tk::Node& parent, std::string name,
                        tk::Vec2 size, tk::Vec2 position, const char* glyph) {
  ButtonParts button = AddButton(scene, object, parent, std::move(name), size, position, Palette::Back, Click::Negative);
  // The glyph goes straight to the label and no key is set, as an arrow needs no translation.
  LabelOf(*button.Text).SetText(glyph);
  LabelOf(*button.Text).SetFontSize(60);
  return button;
}

tk::Node& AddScreen(tk::Node& parent, const char* name) {
  // No image is added, so the canvas's background colour shows behind the screen.
  tk::Node& node = AddFill(parent, name);
  return node;
}

// [Pictures]
rd::Pixmap StarPicture(int side, rd::Rgba fill, rd::Rgba rim) {
  rd::Pixmap star(side, side);
  const float c = side / 2.0f;
  // The rim is a whole star and the smaller fill is painted over it, so what stays visible is an
  // outline. At side 128 the tips reach about 62.7 pixels from the centre for the rim and 51.2 for
  // the fill.
  rd::Fill(star, rd::Shape::Polygon(rd::StarPoints({c, c}, c * 0.98f, c * 0.45f, 5)), rim);
  // The centre is moved down by 3% of the half side, about 2 pixels at 128, as y grows downwards
  // in these pictures.
  rd::Fill(star, rd::Shape::Polygon(rd::StarPoints({c, c * 1.03f}, c * 0.8f, c * 0.36f, 5)), fill);
  return star;
}

rd::Pixmap CoinPicture(int side) {
  rd::Pixmap coin(side, side);
  const float c = side / 2.0f;
  // The same layering as in the star: the dark disc shows as a rim about 10 pixels wide at side
  // 128, and the upright bar is painted last to lie on the face.
  rd::Fill(coin, rd::Shape::Circle({c, c}, c * 0.96f), {184, 122, 16, 255});
  rd::Fill(coin, rd::Shape::Circle({c, c}, c * 0.8f), {246, 190, 40, 255});
  rd::Fill(coin, rd::Shape::RoundedBox({c, c}, {c * 0.12f, c * 0.42f}, c * 0.1f), {184, 122, 16, 255});
  return coin;
}

rd::Pixmap TrophyPicture(int side) {
  rd::Pixmap trophy(side, side);
  const float s = static_cast<float>(side);
  const rd::Rgba gold{246, 190, 40, 255};
  // The ring reaches 0.3 of the side to the left and right of the middle and the cup 0.24, so the
  // parts that stick out form the handles.
  rd::Fill(trophy, rd::Shape::Ring({s * 0.5f, s * 0.36f}, s * 0.3f, s * 0.05f), gold);
  rd::Fill(trophy, rd::Shape::Ellipse({s * 0.5f, s * 0.34f}, {s * 0.24f, s * 0.26f}), gold);
  // Box sizes are half extents, so the stem runs from 0.54 to 0.78 of the height. It overlaps the
  // cup, which ends at 0.60, and the foot, which starts at 0.77, so no gap shows.
  rd::Fill(trophy, rd::Shape::RoundedBox({s * 0.5f, s * 0.66f}, {s * 0.06f, s * 0.12f}, 2), gold);
  rd::Fill(trophy, rd::Shape::RoundedBox({s * 0.5f, s * 0.84f}, {s * 0.24f, s * 0.07f}, s * 0.03f), gold);
  return trophy;
}

// A face on a coloured disc, round like the pictures the loader rounds: the built-in avatars differ by
// colour, skin and hair (the female ones, the second half, with long hair).
rd::Pixmap AvatarPicture(int side, int index) {
  rd::Pixmap square(side, side);
  const float s = static_cast<float>(side);
  static constexpr rd::Rgba kBack[] = {{86, 180, 233, 255}, {230, 159, 0, 255}, {0, 158, 115, 255},
                                       {204, 121, 167, 255}, {0, 114, 178, 255}, {213, 94, 0, 255}};
  static constexpr rd::Rgba kSkin[] = {{241, 194, 158, 255}, {198, 134, 96, 255}, {141, 85, 56, 255}};
  // With an odd count the division rounds down, and the middle avatar falls in the long-haired
  // half.
  const bool female = index >= menu_art::AvatarCount / 2;
  // Hair, skin and background go by the index modulo 2, 3 and 6, so all three repeat after six: 1
  // and 7 have the same colours, and such a pair differs when the second half's long hair comes in
  // between.
  const rd::Rgba hair = index % 2 ? rd::Rgba{60, 36, 24, 255} : rd::Rgba{26, 22, 20, 255};
  rd::Fill(square, rd::Shape::RoundedBox({s / 2, s / 2}, {s / 2, s / 2}, 0), kBack[index % 6]);
  // Painted before the face, so the long hair lies behind it and shows at the sides and below.
  if (female) rd::Fill(square, rd::Shape::RoundedBox({s / 2, s * 0.55f}, {s * 0.27f, s * 0.3f}, s * 0.2f), hair);
  // The shoulders: the centre lies just below the lower edge, so the picture cuts the ellipse and
  // its upper part shows, from 0.72 of the height down.
  rd::Fill(square, rd::Shape::Ellipse({s / 2, s * 1.02f}, {s * 0.38f, s * 0.3f}), {250, 250, 250, 255});
  rd::Fill(square, rd::Shape::Circle({s / 2, s * 0.46f}, s * 0.2f), kSkin[index % 3]);
  rd::Fill(square, rd::Shape::Ellipse({s / 2, s * 0.31f}, {s * 0.21f, s * 0.1f}), hair);
  rd::Fill(square, rd::Shape::Circle({s * 0.43f, s * 0.47f}, s * 0.022f), {30, 30, 30, 255});
  rd::Fill(square, rd::Shape::Circle({s * 0.57f, s * 0.47f}, s * 0.022f), {30, 30, 30, 255});
  rd::Fill(square, rd::Shape::Arc({s / 2, s * 0.52f}, s * 0.08f, s * 0.012f, 200, 340), {120, 40, 40, 255});
  rd::Pixmap round(side, side);
  // Copies the finished square through a circle, which rounds off the corners. The radius stops
  // one pixel short of the edge, and the clamp keeps a point on the border within the valid pixels
  // 0 to side - 1.
  rd::Fill(round, rd::Shape::Circle({s / 2, s / 2}, s / 2 - 1), [&square, side](rd::Point p) {
    return square.At(std::clamp(static_cast<int>(p.x), 0, side - 1), std::clamp(static_cast<int>(p.y), 0, side - 1));
  });
  return round;
}

rd::Pixmap SpinnerPicture(int side) {
  rd::Pixmap spinner(side, side);
  const float c = side / 2.0f;
  // Three quarters of a circle; the open quarter is what makes the turning visible.
  rd::Fill(spinner, rd::Shape::Arc({c, c}, c * 0.8f, c * 0.12f, 0, 270), {255, 255, 255, 230});
  return spinner;
}

// [Profile strip]
void BuildProfileStrip(platform::Scene& scene, tk::Node& canvas, platform::GameObject* parent, MenuLayer& layer) {
  tk::Node& strip = AddNode(canvas, "ProfileStrip", {1080, kStripHeight}, {0, -kStripHeight / 2}, {0.5f, 1});
  // Belongs to the strip's own node, outside the player block, so it stays when Deactivate hides
  // that block.
  AddImage(strip, Palette::Strip);
  platform::GameObject& stripObject = SceneNode::Create(scene, parent, strip);
  auto& view = stripObject.AddComponent<MavoProfileStripView>();
  layer.ProfileStrip = &view;
  // Besides the pause before counting, a delay above 0 is what allows the flourish in
  // MavoProfileStripView::LocalPlayAddedAnimations.
  view.AddedAnimationDelay = 0.5f;
  // Half of the time for each value, with the starts staggered below: in a count-up of 4 seconds
  // XP moves from 0 to 2, the score from 1 to 3 and the coins from 2 to 4.
  view.ValueAnimationRatio = 0.5f;
  view.XPStartTimeNormalized = 0;
  view.ScoreStartTimeNormalized = 0.25f;
  view.GoldCoinsStartTimeNormalized = 0.5f;
  view.LargeScale = {1.35f, 1.35f};

  tk::Node& block = AddFill(strip, "PlayerData");
  // The block has an object of its own under the strip's, so Deactivate can hide it while the
  // strip's object, and any routine waiting on it, stays active.
  platform::GameObject& blockObject = SceneNode::Create(scene, &stripObject, block);
  auto& display = blockObject.AddComponent<MavoPlayerDataView>();
  layer.PlayerDisplay = &display;
  // Has to be set before Init, which copies this pointer into the one the strip works with.
  view.PlayerDataView = &display;

  // The picture, on a white ring; touching it opens the avatar screen.
  tk::Node& avatar = AddNode(block, "Avatar", {176, 176}, {-430, 0});
  // The disc is 176 wide and the picture on it 160, which leaves a ring of 8 units all round.
  AddImage(avatar, tk::Color::White()).SetSprite(Picture(menu_art::Disc, 128));
  avatar.Add<tk::Button>().OnClick().Add([&view] { view.AvatarClicked(); });
  tk::Node& picture = AddNode(avatar, "Picture", {160, 160});
  display.PlayerImage = &AddImage(picture, tk::Color::White());
  // Touches pass through the picture to the button on the disc below it.
  display.PlayerImage->SetRaycastTarget(false);

  tk::Node& name = AddNode(block, "Name", {400, 70}, {-120, 48});
  display.PlayerName = &AddLabel(name, 48, Palette::Text, tk::TextAnchor::MiddleLeft);
  display.PlayerName->SetFontStyle(tk::Label::FontStyle::Bold);
  display.PlayerName->SetWordWrap(false);
  display.PlayerNameText = display.PlayerName;  // the strip's updates write the name through the base

  // The level in its star, the XP bar beside it.
  tk::Node& star = AddNode(block, "LevelStar", {96, 96}, {-275, -52});
  AddImage(star, tk::Color::White()).SetSprite(Picture(menu_art::Star, 128));
  tk::Node& level = AddNode(star, "Level", {96, 60}, {0, -2});
  auto levelSlot = std::make_shared<MavoPlayerDataView::MavoPlayerIntegerDataObjects>();
  levelSlot->IntegerDataType = BasePlayerDataView::PlayerIntegerDataTypes::Level;
  levelSlot->TextComponent = &AddLabel(level, 34, Palette::PanelText);
  levelSlot->TextComponent->SetFontStyle(tk::Label::FontStyle::Bold);
  // The level star doubles as the XP icon: it is the one that pulses while XP is counted.
  view.XPStar = star.Ref();

  tk::Node& bar = AddNode(block, "XPBar", {270, 44}, {-80, -52});
  AddImage(bar, Palette::BarBack);
  tk::Node& fill = bar.CreateChild("Fill");
  // With a size delta of 0 the width comes from the anchors alone: the right one at 0.15 makes the
  // fill 40.5 of the bar's 270 units wide.
  fill.Rect().SetAnchors({0, 0}, {0.15f, 1});
  fill.Rect().SetSizeDelta({0, 0});
  tk::Node& xpText = AddFill(bar, "XPText");
  auto xpSlot = std::make_shared<MavoPlayerDataView::MavoPlayerIntegerDataObjects>();
  xpSlot->IntegerDataType = BasePlayerDataView::PlayerIntegerDataTypes::XP;
  // This slot has a bar as well as a text; the other three have a text alone.
  xpSlot->IsProgressBarEnabled = true;
  xpSlot->ProgressBarImageComponent = &AddImage(fill, Palette::BarFill);
  xpSlot->TextComponent = &AddLabel(xpText, 30, Palette::Text);

  // Coins with the shop's cart; touching either opens the shop.
  tk::Node& coins = AddNode(block, "CoinsBox", {290, 84}, {235, 48});
  AddImage(coins, Palette::Plate);
  coins.Add<tk::Button>().OnClick().Add([&view] { view.MoneyClicked(); });
  display.CoinsContainer = coins.Ref();
  tk::Node& coin = AddNode(coins, "Coin", {70, 70}, {-105, 0});
  AddImage(coin, tk::Color::White()).SetSprite(Picture(menu_art::Coin, 128));
  // Keeps the coin from taking touches meant for the button on the box around it.
  coin.Get<tk::Image>()->SetRaycastTarget(false);
  view.GoldCoinsIcon = coin.Ref();
  tk::Node& coinsText = AddNode(coins, "CoinsText", {200, 70}, {35, 0});
  auto coinsSlot = std::make_shared<MavoPlayerDataView::MavoPlayerIntegerDataObjects>();
  coinsSlot->IntegerDataType = BasePlayerDataView::PlayerIntegerDataTypes::Coins;
  coinsSlot->TextComponent = &AddLabel(coinsText, 42, Palette::Text);
  // A child of the block like the boxes beside it, so it disappears with them when the strip is
  // hidden.
  ButtonParts cart = AddButton(scene, &blockObject, block, "ShopCart", {84, 84}, {435, 48}, Palette::Play, Click::Positive);
  LabelOf(*cart.Text).SetText("+");
  LabelOf(*cart.Text).SetFontSize(64);
  cart.Control->OnClick().Add([&view] { view.ShopCartClicked(); });

  // The score with its trophy; touching it opens the high scores.
  tk::Node& score = AddNode(block, "ScoreBox", {290, 84}, {235, -52});
  AddImage(score, Palette::Plate);
  score.Add<tk::Button>().OnClick().Add([&view] { view.HighscoreButtonPressed(); });
  // Clips the glint below to the box, so it can be parked beside the score without being seen.
  score.Add<tk::RectMask>();
  // A glint that crosses the score when points were gained.
  tk::Node& glint = AddNode(score, "Shine", {46, 140}, {-200, 0});
  // Tilted by 20 degrees the glint reaches about 46 units to each side of its centre at -200, so
  // it ends near -154, still outside the box, whose edge is at -145.
  glint.Rect().SetLocalRotation(-20);
  AddImage(glint, tk::Color::White().WithAlpha(0.35f)).SetRaycastTarget(false);
  // The shine sits on an object for the score box under the block, and so is inactive while the
  // block is hidden.
  auto& shine = SceneNode::Create(scene, &blockObject, score).AddComponent<ShineView>();
  shine.ShineRectTransform = glint.Ref();
  shine.AnimationTime = 0.6f;
  view.ShineViewRef = &shine;
  tk::Node& trophy = AddNode(score, "Trophy", {70, 70}, {-105, 0});
  AddImage(trophy, tk::Color::White()).SetSprite(Picture(menu_art::Trophy, 128));
  trophy.Get<tk::Image>()->SetRaycastTarget(false);
  view.ScoreTrophy = trophy.Ref();
  tk::Node& scoreText = AddNode(score, "ScoreText", {200, 70}, {35, 0});
  auto scoreSlot = std::make_shared<MavoPlayerDataView::MavoPlayerIntegerDataObjects>();
  scoreSlot->IntegerDataType = BasePlayerDataView::PlayerIntegerDataTypes::Score;
  scoreSlot->TextComponent = &AddLabel(scoreText, 42, Palette::Text);
  // The digits change during a count-up, and a long number has to stay on one line in its box.
  for (tk::Label* label : {coinsSlot->TextComponent, scoreSlot->TextComponent, xpSlot->TextComponent})
    label->SetWordWrap(false);

  // These are the slots the card game's display returns in place of the base's; a slot left out of
  // this list would not be found through PlayerIntegerDataObjectsProp.
  display.MavoPlayerIntegerDataObjectsArr = {xpSlot, scoreSlot, coinsSlot, levelSlot};
  display.LevelDecider = BasePlayerDataView::PlayerIntegerDataTypes::XP;

  // The points gained fly up from the score.
  tk::Node& gain = AddNode(strip, "AddedScore", {300, 80}, {235, -150});
  // Under the strip's object and not the block's: the label sits at y -150, below the strip's
  // lower edge at -115.
  platform::GameObject& gainObject = SceneNode::Create(scene, &stripObject, gain);
  // Hidden from the start; StartAnimation shows the object and EndAnimation hides it again.
  gainObject.SetActive(false);
  auto& gainView = gainObject.AddComponent<MavoAddedScoreAnimationView>();
  gainView.ScoreText = &AddLabel(gain, 56, Palette::Gain);
  gainView.ScoreText->SetFontStyle(tk::Label::FontStyle::Bold);
  gainView.AnimationDuration = 1.5f;
  view.MavoAddedScoreAnimationViewRef = &gainView;
  layer.GainLabel = &gainView;

  // At the same place as the score box, so the particles come from behind or around the number
  // that grew.
  tk::Node& burst = AddNode(strip, "AddedScoreParticles", {10, 10}, {235, -52});
  auto& particles = burst.Add<tk::ParticleEmitter>();
  auto& settings = particles.GetSettings();
  settings.Duration = 0.4f;
  settings.Burst = 24;
  settings.RatePerSecond = 30;
  settings.SpeedMin = 160;
  settings.SpeedMax = 320;
  settings.SizeMin = 10;
  settings.SizeMax = 18;
  settings.StartColor = Palette::Gain;
  settings.Seed = 2026;
  view.AddedAnimationParticleSystem = &particles;
}

// [Main menu]
void BuildMainMenu(platform::Scene& scene, tk::Node& screens, platform::GameObject* parent, MenuLayer& layer) {
  tk::Node& root = AddScreen(screens, "MainMenu");
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  // Being listed here is what makes an object a menu screen: BuildMenuLayer hides each entry and
  // passes it to the menu.
  layer.Screens[Screen::MainMenu] = &object;

  // The title over a fan of the four card colours.
  tk::Node& logo = AddNode(root, "Logo", {900, 300}, {0, 430});
  for (int i = 0; i < 4; ++i) {
    // The cards are centred at -165, -55, 55 and 165 and turned by 24, 8, -8 and -24 degrees, so
    // the fan is symmetrical about the middle.
    tk::Node& card = AddNode(logo, "Card" + std::to_string(i), {150, 220}, {-165.0f + 110 * i, 10});
    card.Rect().SetLocalRotation(24.0f - 16 * i);
    AddImage(card, Palette::Cards[i]).SetRaycastTarget(false);
  }
  tk::Node& title = AddNode(logo, "Title", {900, 240});
  tk::Label& titleLabel = AddLabel(title, 190, Palette::Text);
  titleLabel.SetFontStyle(tk::Label::FontStyle::Bold);
  titleLabel.SetText("MAVO");

  const BaseGameSettings* settings = BaseGameSettings::Instance;
  // Missing settings count as the coin economy, just as in the strip's count-up. The choice
  // affects the label of the single-player button and whether the daily bonus is offered.
  const bool coins = !settings || settings->TypeOfEconomy == BaseGameSettings::EconomyType::Coin;
  // The handlers capture this copy of the pointer. Capturing layer by reference would leave them
  // pointing at a local variable of BuildMenuLayer.
  MavoMenuView* menu = layer.Menu;
  // The three big buttons are stacked with gaps of 15 units: this one covers y 105 to 275, the
  // next -70 to 90 and the last -245 to -85.
  KeyButton(scene, &object, root, "PlayNowButton", {kBigButton.x, 170}, {0, 190}, Palette::Play, "playonline", 60,
            Click::Positive)
      .Control->OnClick()
      .Add([menu] { menu->PlayNowClicked(); });
  KeyButton(scene, &object, root, "SinglePlayButton", kBigButton, {0, 10}, Palette::Single,
            coins ? "practice" : "singleplay", 54)
      .Control->OnClick()
      .Add([menu] { menu->SinglePlayClicked(); });
  KeyButton(scene, &object, root, "TournamentButton", kBigButton, {0, -165}, Palette::Tournament, "tournament", 54)
      .Control->OnClick()
      .Add([menu] { menu->SingleRoundedGamePressed(); });

  // The smaller ways out, three to a row; a feature the settings turn off leaves no gap.
  struct Small {
    const char* Name;
    const char* Key;
    bool Shown;
    std::function<void()> Action;
  };
  // Either kind of game is enough for the invitation button; without settings, this feature and
  // the custom game are both offered.
  const bool privateGames = !settings || settings->AllowPrivateGame || settings->AllowInvitationalGame;
  const bool customGames = !settings || settings->TypeOfLobby != BaseGameSettings::LobbyType::NoLobby;
  const Small buttons[] = {
      {"PrivateGameButton", "invitefriends", privateGames, [menu] { menu->PrivateGameClicked(); }},
      {"CustomGameButton", "customgame", customGames, [menu] { menu->CustomGameClicked(); }},
      {"DailyBonusButton", "dailybonus", coins, [menu] { menu->DailyBonusClicked(); }},
      {"StatisticsButton", "statistics", true,
       [menu] { menu->SetCurrentScreen(Screen::GameStats, Screen::None, false); }},
      {"SettingsButton", "settings", true, [menu] { menu->SetCurrentScreen(Screen::Settings, Screen::None, false); }},
      {"RulesButton", "rules", true, [menu] { menu->SetCurrentScreen(Screen::GameRules, Screen::None, false); }},
      {"AboutButton", "about", true, [menu] { menu->SetCurrentScreen(Screen::About, Screen::None, false); }},
      {"ShareButton", "share", true, [menu] { menu->ShareClicked(); }},
  };
  // Holds pointers into the array above, which lives until the function ends. Filtering first lets
  // the positions be worked out from the buttons that are really shown.
  std::vector<const Small*> shown;
  for (const Small& button : buttons)
    if (button.Shown) shown.push_back(&button);
  constexpr int kPerRow = 3;
  constexpr float kColumnStep = 360, kRowTop = -330, kRowStep = 145;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const std::size_t row = i / kPerRow;
    // The last row may hold fewer than three: with all eight buttons shown, the rows hold 3, 3 and
    // 2.
    const std::size_t inRow = std::min<std::size_t>(kPerRow, shown.size() - row * kPerRow);
    // Centres each row by its own count. Three buttons stand at -360, 0 and 360, two at -180 and
    // 180, and a single one at 0.
    const float x = (static_cast<float>(i % kPerRow) - (inRow - 1) / 2.0f) * kColumnStep;
    KeyButton(scene, &object, root, shown[i]->Name, kSmallButton, {x, kRowTop - kRowStep * row}, Palette::Small,
              shown[i]->Key, 42)
        .Control->OnClick()
        .Add(shown[i]->Action);
  }
}

void AddBackButton(platform::Scene& scene, platform::GameObject& object, tk::Node& root, MavoMenuView* menu) {
  // 960 is half the screen's height. Less the strip's 230 and another 90, the centre is at 640, so
  // the button, 110 high, begins 35 units below the strip.
  GlyphButton(scene, &object, root, "BackButton", {120, 110}, {-450, 960 - kStripHeight - 90}, "\xE2\x86\x90")
      .Control->OnClick()
      .Add([menu] { menu->BackButtonClicked(); });
}

// [About]
void BuildAbout(platform::Scene& scene, tk::Node& screens, platform::GameObject* parent, MenuLayer& layer) {
  tk::Node& root = AddScreen(screens, "About");
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  layer.Screens[Screen::About] = &object;
  auto& about = object.AddComponent<AboutView>();
  layer.About = &about;
  AddBackButton(scene, object, root, layer.Menu);

  LabelOf(KeyLabel(scene, &object, root, "Title", {900, 120}, {0, 560}, 84, Palette::Text, "about"))
      .SetFontStyle(tk::Label::FontStyle::Bold);
  tk::Node& logo = AddNode(root, "Logo", {600, 200}, {0, 330});
  tk::Label& logoLabel = AddLabel(logo, 150, Palette::Text);
  logoLabel.SetFontStyle(tk::Label::FontStyle::Bold);
  logoLabel.SetText("MAVO");
  // Made without a translation key; the label is handed to AboutView through this field.
  about.VersionText = &AddTranslatedLabel(scene, &object, root, "Version", {900, 80}, {0, 170}, 46, Palette::SoftText);

  ButtonParts rate = KeyButton(scene, &object, root, "RateButton", kBigButton, {0, -60}, Palette::Rate, "rateus", 54,
                               Click::Positive);
  rate.Object->SetActive(false);  // shown by Init
  about.RateButton = rate.Object;
  rate.Control->OnClick().Add([&about] { about.OpenRatePopup(); });

  tk::Node& notice = AddNode(root, "Copyright", {960, 90}, {0, -700});
  platform::GameObject& noticeObject = SceneNode::Create(scene, &object, notice);
  auto& copyright = noticeObject.AddComponent<MavoCopyrightView>();
  // Must be set before Awake runs, since Awake writes the notice once and returns early when there
  // is no label.
  copyright.CopyrightText = &AddLabel(notice, 34, Palette::SoftText);
  layer.Copyright = &copyright;
}

// [Rules]
void BuildRules(platform::Scene& scene, tk::Node& screens, platform::GameObject* parent, MenuLayer& layer) {
  tk::Node& root = AddScreen(screens, "GameRules");
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  layer.Screens[Screen::GameRules] = &object;
  AddBackButton(scene, object, root, layer.Menu);
  // On the same height as the back button. The title is 700 wide and starts at x -350, clear of
  // the button, which ends at -390.
  LabelOf(KeyLabel(scene, &object, root, "Title", {700, 110}, {0, 960 - kStripHeight - 90}, 76, Palette::Text, "rules"))
      .SetFontStyle(tk::Label::FontStyle::Bold);

  tk::Node& scroll = AddNode(root, "Scroll", {980, 1320}, {0, -140});
  // The content may be taller than this frame, and the mask cuts off what lies outside it.
  scroll.Add<tk::RectMask>();
  AddImage(scroll, Palette::Plate);
  tk::Node& content = scroll.CreateChild("Content");
  // Stretched across the frame's width and hung from its top edge; with the pivot at the top too,
  // the content grows downwards as the text gets longer.
  content.Rect().SetAnchors({0, 1}, {1, 1});
  content.Rect().SetPivot({0.5f, 1});
  // A starting height equal to the frame's; the size fitter below replaces it with the height the
  // text prefers.
  content.Rect().SetSizeDelta({0, 1320});
  auto& column = content.Add<tk::VerticalLayoutGroup>();
  column.SetChildControl(true, true);
  column.SetPadding({40, 40, 40, 40});
  content.Add<tk::ContentSizeFitter>().SetVerticalFit(tk::ContentSizeFitter::Fit::PreferredSize);
  auto& view = scroll.Add<tk::ScrollView>();
  view.SetContent(content.Ref());
  view.SetHorizontal(false);
  tk::Node& text = content.CreateChild("RulesText");
  AddLabel(text, 40, Palette::Text, tk::TextAnchor::UpperLeft);
  // The key is set on the text's own object, beside the label added above, so the rules follow the
  // chosen language.
  SceneNode::Create(scene, &object, text).AddComponent<TranslateText>().TranslatableTextRef->TranslationKey = "fullrules";
  // After the text's object, so the text is shown (and its height known) when the view scrolls to the top.
  auto& rules = scene.CreateObject("RulesView", &object).AddComponent<MavoGameRulesView>();
  layer.Rules = &rules;
  rules.ScrollRectRef = scroll.Ref();
  rules.GameRulesText = text.Get<tk::Label>();

  // Placed below the frame, which ends at y -800: these buttons reach from -825 to -935, one at
  // each side.
  ButtonParts ltr = GlyphButton(scene, &object, root, "LTRTopButton", {110, 110}, {430, -880}, "\xE2\x86\x91");
  ButtonParts rtl = GlyphButton(scene, &object, root, "RTLTopButton", {110, 110}, {-430, -880}, "\xE2\x86\x91");
  for (ButtonParts* top : {&ltr, &rtl})
    top->Control->OnClick().Add([&rules] { rules.TopButton(); });
  // The left-to-right button is the one shown at the start; the view receives both objects, as
  // both do the same thing.
  rtl.Object->SetActive(false);
  rules.LTRTopButton = ltr.Object;
  rules.RTLTopButton = rtl.Object;
}

// [Splash]
void BuildSplash(platform::Scene& scene, tk::Node& canvas, platform::GameObject* parent, MenuLayer& layer) {
  // A child of the canvas and not of the screens node, so it can be added after the strip.
  tk::Node& root = AddFill(canvas, "Splash");
  // Needs its own background, unlike the other screens, to cover what lies behind it.
  AddImage(root, Palette::Background);
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  layer.Screens[Screen::Splash] = &object;
  tk::Node& logo = AddNode(root, "Logo", {900, 260}, {0, 200});
  tk::Label& label = AddLabel(logo, 200, Palette::Text);
  label.SetFontStyle(tk::Label::FontStyle::Bold);
  label.SetText("MAVO");
  TranslateText& loading = KeyLabel(scene, &object, root, "Loading", {900, 90}, {0, -200}, 52, Palette::SoftText, "loading");
  // The dots are animated on the loading label's own object; MavoMenuView::Init starts the
  // component's set-up through this pointer.
  layer.Menu->SplashScreenLoadingTextEllipsisAnimation = &loading.Object().AddComponent<MavoEllipsisAnimation>();
}

// [Rate us]
void BuildRateUs(platform::Scene& scene, tk::Stage& stage, const MenuSceneRefs& refs, platform::GameObject* parent,
                 MenuLayer& layer) {
  // The popup has a canvas of its own with the popups' sorting layer, and its object hangs from
  // the caller's parent, so it does not depend on the menu's object being active.
  tk::Node& root = stage.CreateCanvas("RateUsPopup", BasePopupManager::kDefaultPopupSortingLayer);
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  // Hidden at once, so the popup is not visible before it is opened.
  object.SetActive(false);
  auto& popup = object.AddComponent<BasePopupView>();
  object.AddComponent<PopupVisualHandler>();
  popup.canvas = root.Get<tk::Canvas>();
  popup.popupName = "RateUs";
  layer.RateUsPopup = &popup;
  auto& rate = object.AddComponent<RateUsView>();
  rate.LocalStorageRef = refs.LocalStorage;
  rate.DatabaseMasterRef = refs.Database;
  rate.RateBaseURL = refs.RateBaseURL;
  layer.RateUs = &rate;

  tk::Node& panel = AddNode(root, "Panel", {920, 820});
  AddImage(panel, Palette::Panel);
  LabelOf(KeyLabel(scene, &object, panel, "Title", {820, 110}, {0, 310}, 66, Palette::PanelText, "rateus"))
      .SetFontStyle(tk::Label::FontStyle::Bold);
  KeyLabel(scene, &object, panel, "Content", {820, 180}, {0, 160}, 44, Palette::PanelText, "doyouenjoymavo");

  ButtonParts exit = AddButton(scene, &object, panel, "ExitBtn", {90, 100}, {400, 350}, Palette::Exit, Click::Negative);
  LabelOf(*exit.Text).SetText("X");
  exit.Control->OnClick().Add([&popup] { popup.CloseThisPopupPressed(); });

  tk::Node& stars = AddNode(panel, "Stars", {820, 150}, {0, -40});
  for (int i = 0; i < 5; ++i) {
    // Five stars 160 apart, from -320 to 320; each is 150 wide, which leaves 10 units between
    // them.
    tk::Node& star = AddNode(stars, "Star" + std::to_string(i + 1), {150, 150}, {-320.0f + 160 * i, 0});
    AddImage(star, tk::Color::White()).SetSprite(Picture(menu_art::RateStarEmpty, 160));
    tk::Node& full = AddFill(star, "Filled");
    AddImage(full, tk::Color::White()).SetSprite(Picture(menu_art::RateStarFull, 160));
    full.Get<tk::Image>()->SetRaycastTarget(false);
    // The filled star covers the empty one as its child. All five start hidden, so the rating
    // begins with empty stars.
    full.SetActive(false);
    // The handlers take the index from 0, while the node names count from 1: touching Star3 calls
    // ChooseRating(2).
    star.Add<tk::Button>().OnClick().Add([&rate, i] { rate.ChooseRating(i); });
    auto& trigger = star.Add<tk::EventTrigger>();
    trigger.OnEnter().Add([&rate, i](const tk::PointerEventData&) { rate.HoverHandler(i); });
    trigger.OnExit().Add([&rate](const tk::PointerEventData&) { rate.MouseExit(); });
    // Added in the order of the loop, so a star's place in this list is the index its handlers
    // pass.
    rate.RateUsButtons.push_back(star.Ref());
  }
  KeyButton(scene, &object, panel, "RateButton", {420, 130}, {0, -280}, Palette::Rate, "rate", 50, Click::Positive)
      .Control->OnClick()
      .Add([&rate] { rate.RateButton(); });
}

}  // namespace

// Sprites in the order of the avatar indexes. The names and the size of 256 have to match what
// AddMenuTextures registers.
std::vector<tk::Sprite> MenuAvatarSprites() {
  std::vector<tk::Sprite> sprites;
  for (int i = 0; i < menu_art::AvatarCount; ++i)
    sprites.push_back(tk::Sprite::WholeTexture("menu.avatar." + std::to_string(i), 256, 256));
  return sprites;
}

void AddMenuTextures(rd::TextureStore& textures) {
  textures.Add(menu_art::Coin, CoinPicture(128));
  // Drawn at 128 for the strip; RateStarFull below has the same colours but is drawn at 160, so
  // the larger stars need no stretching.
  textures.Add(menu_art::Star, StarPicture(128, {246, 190, 40, 255}, {184, 122, 16, 255}));
  textures.Add(menu_art::Trophy, TrophyPicture(128));
  textures.Add(menu_art::RateStarEmpty, StarPicture(160, {222, 222, 230, 255}, {160, 160, 176, 255}));
  textures.Add(menu_art::RateStarFull, StarPicture(160, {246, 190, 40, 255}, {184, 122, 16, 255}));
  textures.Add(menu_art::Spinner, SpinnerPicture(128));
  rd::Pixmap disc(128, 128);
  // White, so that the tint of the image using it decides the colour; the radius of 63 leaves a
  // free pixel at the edge.
  rd::Fill(disc, rd::Shape::Circle({64, 64}, 63), {255, 255, 255, 255});
  textures.Add(menu_art::Disc, disc);
  rd::Pixmap failed(256, 256, {90, 100, 120, 255});
  rd::Fill(failed, rd::Shape::Circle({128, 100}, 52), {160, 170, 190, 255});
  // The same trick as in AvatarPicture: the centre lies below the 256 pixel edge, so the upper
  // part of the ellipse forms the shoulders.
  rd::Fill(failed, rd::Shape::Ellipse({128, 262}, {100, 86}), {160, 170, 190, 255});
  textures.Add(menu_art::AvatarFailed, failed);
  for (int i = 0; i < menu_art::AvatarCount; ++i) textures.Add("menu.avatar." + std::to_string(i), AvatarPicture(256, i));
  AddMoreMenuTextures(textures);
}

// [Menu]
MenuLayer BuildMenuLayer(platform::Scene& scene, tk::Stage& stage, const MenuSceneRefs& refs, platform::GameObject* parent) {
  MenuLayer layer;
  scene.Build([&] {
    tk::Node& canvas = stage.CreateCanvas("Menu", 0);
    AddImage(canvas, Palette::Background);
    layer.Canvas = &canvas;
    platform::GameObject& menuObject = SceneNode::Create(scene, parent, canvas);
    auto& menu = menuObject.AddComponent<MavoMenuView>();
    // The back key is heard through this stage; without it BaseView::Listen adds no listener.
    menu.StageRef = &stage;
    menu.DatabaseMasterRef = refs.Database;
    // Set before the builders run, because they copy this pointer into their click handlers and
    // would otherwise store null.
    layer.Menu = &menu;

    tk::Node& screens = AddFill(canvas, "Screens");
    BuildMainMenu(scene, screens, &menuObject, layer);
    BuildAbout(scene, screens, &menuObject, layer);
    BuildRules(scene, screens, &menuObject, layer);
    // Created here and held by a shared pointer, so the copy of the layer returned to the caller
    // refers to the same set of screens.
    layer.More = std::make_shared<MoreMenuScreens>();
    BuildMoreMenuScreens(scene, stage, screens, menuObject, layer, refs, *layer.More);
    BuildProfileStrip(scene, canvas, &menuObject, layer);
    // Comes after the strip so that its background covers it: hiding the strip removes the player
    // block but leaves the coloured bar.
    BuildSplash(scene, canvas, &menuObject, layer);
    BuildRateUs(scene, stage, refs, parent, layer);
    // Joins the results of BuildAbout and BuildRateUs, so it has to follow both.
    layer.About->RateUsPopup = layer.RateUsPopup;

    // Must be in place before MavoMenuView::Init, which subscribes to the strip's high-score event
    // through it.
    menu.ProfileStripRef = layer.ProfileStrip;
    menu.PlayerDataViews = {layer.ProfileStrip};
    // Runs after all the builders, since a screen added to the layer later would be missing from
    // the menu's list.
    for (const auto& [name, object] : layer.Screens) menu.MenuScreens.push_back({name, object});
    // Every screen starts hidden; the flow shows the splash screen first.
    for (const auto& [name, object] : layer.Screens) object->SetActive(false);
  });
  return layer;
}

void InitMenuLayer(MenuLayer& layer) {
  // Binds the display first; until then the strip's setters have nothing to write to.
  layer.ProfileStrip->Init();
  // Makes the first count-up jump to its end values, so the record loaded at start-up is not
  // counted up from an empty display.
  layer.ProfileStrip->HardSetPlayerData();
  layer.Menu->Init();
  layer.About->Init();
  layer.Rules->Init();
  InitMoreMenuScreens(*layer.More);
}
