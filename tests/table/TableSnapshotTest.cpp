// The table drawn by the renderer into a window (SDL's dummy video driver with the software renderer, so
// no display is needed), each picture against its committed reference in tests/table/reference/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "DemoScreen.h"
#include "SnapshotCheck.h"
#include "TableWorld.h"
#include "platform/render/StageRenderer.h"
#include "platform/render/Window.h"
#include "platform/toolkit/Fonts.h"

namespace table_test {
namespace {

namespace rd = platform::render;

// Renders a TableWorld into a hidden, software-rendered window and compares the pixels with a
// stored picture; each test brings the table to a chosen moment and then calls Expect.
class CardTableSnapshotTest : public ::testing::Test {
public:
  std::unique_ptr<rd::Window> Window;
  std::unique_ptr<rd::TextureStore> Textures;
  rd::CardTextures Cards;
  std::unique_ptr<TableWorld> World;

  void SetUp() override {
    // SDL reads this when its video part starts, so it must be set before the window is made.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    rd::WindowOptions options;
    options.Width = 540;
    options.Height = 960;
    options.Accelerated = false;
    options.VSync = false;
    options.Hidden = true;
    Window = std::make_unique<rd::Window>(options);
    ASSERT_TRUE(Window->Ok());
    Textures = std::make_unique<rd::TextureStore>(Window->Renderer());
    Cards = rd::AddCardTextures(*Textures, 128);
    World = std::make_unique<TableWorld>("p0", &Cards);
  }
  void TearDown() override {
    // The reverse of SetUp: textures belong to the window's renderer, so they have to go before it
    // does.
    World.reset();
    Textures.reset();
    Window.reset();
  }

  // One frame of the window: the table, then the toolkit over it; the window's pixels.
  rd::Pixmap Draw() {
    rd::StageRenderer ui(Window->Renderer(), *Textures, platform::toolkit::FontRegistry::Default());
    demo::FrameDrawer drawer;
    World->Stage.Layout();
    drawer.Draw(Window->Renderer(), *Textures, ui, World->Scene, World->Camera, World->Stage);
    // Drawing calls may still wait in SDL's batch; flushing carries them out before the pixels are
    // read.
    SDL_RenderFlush(Window->Renderer());
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(Window->Renderer(), &width, &height);
    rd::Pixmap image(width, height);
    SDL_RenderReadPixels(Window->Renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, image.Data(), image.Pitch());
    // Alpha is every fourth byte, starting at 3; forcing it to 255 leaves just the colours to
    // compare.
    for (int i = 3; i < width * height * 4; i += 4) image.Data()[i] = 255;
    // Presenting comes after the read, because the back buffer's content is undefined once it has
    // been presented.
    Window->Present();
    return image;
  }
  void Expect(const char* name) {
    const rd::Pixmap image = Draw();
    EXPECT_EQ(image.Width(), 540);
    EXPECT_EQ(image.Height(), 960);
    testing_support::ExpectMatchesReferenceIn("tests/table/reference", name, image);
  }
  std::shared_ptr<MavoGameData> AtRest(int players) {
    std::shared_ptr<MavoGameData> state = FirstTurn(*DealtTable(players, 8));
    for (Card& card : state->Cards) card.MoveType = Card::MovmentType::Auto;
    return state;
  }
};

TEST_F(CardTableSnapshotTest, FourPlayersMidDeal) {
  World->ShowDeal(DealtTable(4, 8));
  // At 1.2 s the cards with index 0 to 2 have landed, and card 3, which left at 1.0 s, is in the
  // air until 1.3 s.
  World->StepFor(1.2);
  Expect("table-mid-deal");
}

TEST_F(CardTableSnapshotTest, AFannedHandWithASelectedCard) {
  std::shared_ptr<MavoGameData> state = AtRest(4);
  World->Show(state);
  int lifted = -1;
  for (const Card* card : state->CardsByPlayerID.at("p0"))
    if (card->PositionInSeq == 3) lifted = card->CardID;
  World->Driver->PointerDownWorld(*World->Driver->FanTouchPoint(lifted));
  World->StepFor(0.1);
  ASSERT_EQ(World->View->SelectedCardID(), lifted);
  Expect("table-selected-card");
}

TEST_F(CardTableSnapshotTest, TheColourSelector) {
  World->Show(AtRest(2));
  World->View->ColorSelectorPopped();
  World->StepFor(0.4);
  Expect("table-colour-selector");
}

TEST_F(CardTableSnapshotTest, TheEndOfRoundReveal) {
  std::shared_ptr<MavoGameData> state = AtRest(4);
  World->Show(state);
  std::shared_ptr<MavoGameData> over = Copy(*state);
  over->State = BaseGameData::GameState::EndOfRound;
  World->Show(over);
  // The reveal begins at most 1.0 s after the state is shown and is over 0.32 s later, so by 1.5 s
  // the hands lie still.
  World->StepFor(1.5);
  Expect("table-end-of-round");
}

}  // namespace
}  // namespace table_test
