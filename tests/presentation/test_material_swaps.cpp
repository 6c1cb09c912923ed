// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/store/player_prefs.h"
#include "presentation/change_clothes.h"
#include "presentation/change_image.h"
#include "presentation/change_material.h"
#include "presentation_fixture.h"

namespace {

using presentationtest::PresentationTest;

/// The name of the main texture `path`'s mesh renderer draws.
std::string textureOf(const std::string& path) {
  // Reads through sharedMaterial(), the same handle the tests compare with Material::find("Wood")
  // to see whether a renderer still uses the common material. A missing material or texture gives
  // an empty name, so a test fails on the comparison instead of on a null pointer.
  auto material = tp::test::componentAt<tp::MeshRenderer>(path).sharedMaterial();
  auto texture = material ? material->texture() : nullptr;
  return texture ? texture->name() : "";
}

// The name doubles as the id, which is how another component's "model" field can refer to the box.
// `extra` is pasted inside the components list after the renderer, so it has to begin with a
// comma.
std::string woodBox(const std::string& name, const std::string& extra = "") {
  return R"({"id": ")" + name + R"(", "name": ")" + name +
         R"(", "components": [{"type": "MeshRenderer", "material": "Wood"})" + extra + "]}";
}

// ------------------------------------------------------------- ChangeMaterial

/// Two boxes share the "Wood" material; "Switch" changes the first.
std::string changeMaterialScene() {
  return "[" + woodBox("Changed") + ", " + woodBox("Other") + R"(,
    {"name": "Switch", "components": [{"type": "ChangeMaterial", "albedotexture": "checker",
      "albedotexture1": "water", "model": "Changed", "waittime": 1}]}])";
}

TEST_F(PresentationTest, ChangeMaterialShowsItsTextureAfterTheDelayOnItsModelAlone) {
  loadObjects(changeMaterialScene());
  // 0.9 s is 54 frames, short of the 1 s delay; the next 12 frames bring the time to 1.1 s.
  // Staying a few frames away on both sides keeps the test independent of the exact frame of the
  // swap.
  run(0.9);
  EXPECT_EQ(textureOf("Changed"), "wood");
  run(0.2);
  EXPECT_EQ(textureOf("Changed"), "checker");
  EXPECT_EQ(textureOf("Other"), "wood") << "the other box keeps the shared material";
  EXPECT_EQ(tp::Material::find("Wood")->texture()->name(), "wood") << "the shared material is untouched";
  // The changed box must have a material of its own by now; writing into the shared one would have
  // changed the other box as well.
  EXPECT_NE(component<tp::MeshRenderer>("Changed").sharedMaterial(), tp::Material::find("Wood"));
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(PresentationTest, ChangeMaterialRunsItsDelayedSwapAgainAtEachActivation) {
  loadObjects(changeMaterialScene());
  run(1.1);
  tp::GameObject& sw = object("Switch");
  sw.setActive(false);
  // Paints the box white while the switch is inactive. It already shows "checker" from the first
  // swap, so without this a second swap could not be seen.
  component<tp::MeshRenderer>("Changed").material()->setTexture(tp::Texture::find("white"));
  sw.setActive(true);
  // The full delay has to pass again after the reactivation: still white at 0.9 s, changed by 1.1
  // s.
  run(0.9);
  EXPECT_EQ(textureOf("Changed"), "white");
  run(0.2);
  EXPECT_EQ(textureOf("Changed"), "checker");
}

TEST_F(PresentationTest, ChangeMatShowsTheSecondTextureAndRemovesTheComponentForGood) {
  loadObjects(changeMaterialScene());
  tp::GameObject& sw = object("Switch");
  // Called before any frame has run, so the delayed swap to "checker" is still pending and has to
  // be dropped along with the component.
  component<ChangeMaterial>("Switch").changeMat();
  EXPECT_EQ(textureOf("Changed"), "water");
  // The texture changes within the call, but the component's removal is checked only after a frame
  // has run.
  frame();
  EXPECT_EQ(sw.getComponent<ChangeMaterial>(), nullptr);
  sw.setActive(false);
  sw.setActive(true);
  // Twice the 1 s delay, so a swap that survived the removal or was started by the reactivation
  // would have shown "checker" by now.
  run(2);
  EXPECT_EQ(textureOf("Changed"), "water") << "no delayed swap is left to run";
  EXPECT_EQ(textureOf("Other"), "wood");
}

TEST_F(PresentationTest, ChangeMaterialOnAModelWithoutMeshRendererStopsWithOneErrorLine) {
  loadObjects(R"([{"id": "Bare", "name": "Bare"},
    {"name": "Switch", "components": [{"type": "ChangeMaterial", "albedotexture": "checker", "model": "Bare"}]}])");
  run(1);
  // One line over 60 frames shows that the component gives up and does not retry each frame.
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("'Bare' has no"));
}

// ---------------------------------------------------------------- ChangeImage

struct Slide {
  double seconds;
  const char* texture;
};

// The component waits before each texture, so the box keeps "wood" for the first 0.5 s. Then
// "checker" comes at 0.5 s, "water" at 1.0 s and "white" at 1.5 s, and the next round shows
// "checker" just after 2.0 s. The samples lie near the middle of each interval, so the extra frame
// per round does not disturb them.
TEST_F(PresentationTest, ChangeImageShowsItsTexturesInOrderAndStartsOverAfterTheLast) {
  loadObjects("[" +
              woodBox("Screen", R"(, {"type": "ChangeImage", "albedotexture": ["checker", "water", "white"], "waitTime": 0.5})") +
              ", " + woodBox("Other") + "]");
  // Each texture shows for 0.5 s, the last one for a frame more.
  const std::vector<Slide> slides{{0.25, "wood"},    {0.75, "checker"}, {1.25, "water"}, {1.75, "white"},
                                  {2.25, "checker"}, {2.75, "water"},   {3.25, "white"}, {3.75, "checker"}};
  double now = 0;
  for (const Slide& s : slides) {
    // The slides hold absolute times while run() takes a duration, hence the difference from the
    // previous sample.
    run(s.seconds - now);
    now = s.seconds;
    EXPECT_EQ(textureOf("Screen"), s.texture) << "at " << s.seconds << " s";
  }
  EXPECT_EQ(textureOf("Other"), "wood");
  EXPECT_EQ(tp::Material::find("Wood")->texture()->name(), "wood");
}

TEST_F(PresentationTest, ChangeImageStartsAgainAtTheFirstTextureWhenReactivated) {
  loadObjects("[" + woodBox("Screen", R"(, {"type": "ChangeImage", "albedotexture": ["checker", "water"], "waitTime": 0.5})") +
              "]");
  // At 1.25 s the second texture, shown from 1.0 s, is up.
  run(1.25);
  ASSERT_EQ(textureOf("Screen"), "water");
  object("Screen").setActive(false);
  object("Screen").setActive(true);
  // Counted from the reactivation, the first texture is due at 0.5 s and the second at 1.0 s, so
  // 0.75 s falls between them.
  run(0.75);
  EXPECT_EQ(textureOf("Screen"), "checker");
}

TEST_F(PresentationTest, ChangeImageWithoutTexturesChangesNothingAndKeepsStartingOver) {
  loadObjects("[" + woodBox("Screen", R"(, {"type": "ChangeImage", "albedotexture": [], "waitTime": 0.5})") + "]");
  ChangeImage& show = component<ChangeImage>("Screen");
  // With no textures there is nothing to wait for within a round. Starting over must still leave
  // each frame a way to end, or frame() would never return.
  for (int i = 0; i < 10; ++i) {
    frame();
    EXPECT_TRUE(show.isSequenceRunning("MaterialChange"));
  }
  // Comparing the material itself, not its texture's name, also catches a copy that looks the
  // same.
  EXPECT_EQ(component<tp::MeshRenderer>("Screen").sharedMaterial(), tp::Material::find("Wood")) << "no copy was needed";
  EXPECT_EQ(log.errorCount(), 0);
}

// -------------------------------------------------------------- ChangeClothes

/// A man whose renderer wears "Default" in both slots; the outfit goes in slot 1.
std::string manScene(bool status, int slot = 1) {
  // Outfits are numbered by their place in the list: 0 is "Checker", 1 "Water" and 2 "Wood".
  // `slot` may be set beyond the renderer's two slots to provoke the refusal.
  return R"([{"name": "Man", "components": [
    {"type": "SkinnedMeshRenderer", "materials": ["Default", "Default"]},
    {"type": "ChangeClothes", "material": ["Checker", "Water", "Wood"], "Status": )" +
         std::string(status ? "true" : "false") + R"(, "MaterialOIndex": )" + std::to_string(slot) + "}]}]";
}

std::string outfitOf(int slot) {
  // at() throws for a slot the renderer lacks, so a wrong index fails the test instead of reading
  // past the list.
  return tp::test::componentAt<tp::SkinnedMeshRenderer>("Man").sharedMaterials().at(static_cast<std::size_t>(slot))->name();
}

// One start of the scene: the outfit number in the store, if any, the component's settings, and
// what should be worn and logged afterwards.
struct OutfitCase {
  friend void PrintTo(const OutfitCase& c, std::ostream* os) { *os << c.label; }
  const char* label;
  std::optional<int> stored;
  bool status;
  int slot;
  const char* expectedOutfit;  // slot 1 after the first frame
  const char* errorLine;       // empty when none is expected
};

class OutfitAtStart : public PresentationTest, public ::testing::WithParamInterface<OutfitCase> {};

TEST_P(OutfitAtStart, DressesTheStoredOutfitOrRefusesIt) {
  const OutfitCase& c = GetParam();
  // Has to come before the scene is loaded, since the choice is read when the component starts.
  // Without a stored value the key stays absent, which is a different case from a stored 0.
  if (c.stored) tp::PlayerPrefs::SetInt("ManDress", *c.stored);
  loadObjects(manScene(c.status, c.slot));
  frame();
  EXPECT_EQ(outfitOf(1), c.expectedOutfit);
  // A prefix is enough here, so a name that only adds something after "Default" is accepted as
  // well.
  EXPECT_TRUE(outfitOf(0).starts_with("Default")) << "the other slot stays";
  EXPECT_EQ(ChangeClothes::instance.get(), &component<ChangeClothes>("Man"));
  if (*c.errorLine) {
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_TRUE(log.contains(c.errorLine)) << c.errorLine;
  } else {
    EXPECT_EQ(log.errorCount(), 0);
  }
}

// With three outfits the valid numbers are 0 to 2, so 3 and -1 are the nearest refused values on
// either side. With two material slots, index 2 is likewise the first one refused; the stored
// outfit 1 is valid there, so only the slot can be the reason.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutfitAtStart,
    ::testing::Values(OutfitCase{"NoStoredChoiceDressesOutfitZero", std::nullopt, true, 1, "Checker", ""},
                      OutfitCase{"TheStoredChoiceIsDressed", 2, true, 1, "Wood", ""},
                      OutfitCase{"StatusOffLeavesTheSceneOutfit", 2, false, 1, "Default", ""},
                      OutfitCase{"AStoredNumberPastTheListIsRefused", 3, true, 1, "Default",
                                 "outfit 3 stored under \"ManDress\" is not one of the 3 outfits"},
                      OutfitCase{"ANegativeStoredNumberIsRefused", -1, true, 1, "Default",
                                 "outfit -1 stored under \"ManDress\" is not one of the 3 outfits"},
                      OutfitCase{"ASlotTheRendererLacksIsRefused", 1, true, 2, "Default",
                                 "MaterialOIndex 2 is not one of the renderer's 2 material slots"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(PresentationTest, TheChosenOutfitIsStoredAndDressedAgainAtTheNextStart) {
  // Status is off so that the start dresses nothing and "Water" below can only come from the call.
  loadObjects(manScene(false));
  frame();
  component<ChangeClothes>("Man").MaterialOutfit(1);
  EXPECT_EQ(outfitOf(1), "Water");
  EXPECT_EQ(tp::PlayerPrefs::GetInt("ManDress"), 1);

  // Loading a second scene stands for the next start. The in-memory store is reset by the
  // fixture's constructor, not by a load, so the choice made above is still there.
  loadObjects(manScene(true));
  frame();
  EXPECT_EQ(outfitOf(1), "Water");
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(PresentationTest, AnOutfitNumberPastTheListIsRefusedAndNotStored) {
  // Starts from a valid outfit other than 0, so a refusal that fell back to the first outfit or
  // overwrote the store would show.
  tp::PlayerPrefs::SetInt("ManDress", 2);
  loadObjects(manScene(true));
  frame();
  component<ChangeClothes>("Man").MaterialOutfit(5);
  EXPECT_EQ(outfitOf(1), "Wood");
  EXPECT_EQ(tp::PlayerPrefs::GetInt("ManDress"), 2);
  EXPECT_TRUE(log.contains("ChangeClothes on 'Man': outfit 5 is not one of the 3 outfits"));
}

// ----------------------------------------------------------- sky and water

TEST_F(PresentationTest, SkyBoxChangerMakesItsMaterialTheSkyAtEachActivation) {
  loadObjects(R"([{"name": "Sky", "components": [{"type": "skyBoxChanger", "skyOne": "SkyDusk"}]}])");
  // No frame has run yet: the sky has to be set during the load itself.
  EXPECT_EQ(tp::RenderSettings::skybox, tp::Material::find("SkyDusk"));
  // Puts another sky in place so the next activation has something to change. The check after the
  // deactivation shows that switching off leaves the current sky alone.
  tp::RenderSettings::skybox = tp::Material::find("SkyDay");
  object("Sky").setActive(false);
  EXPECT_EQ(tp::RenderSettings::skybox, tp::Material::find("SkyDay"));
  object("Sky").setActive(true);
  EXPECT_EQ(tp::RenderSettings::skybox, tp::Material::find("SkyDusk"));
}

/// Two planes share the "Water" material (offset 0, 0.5); the first flows.
std::string waterScene() {
  return R"([{"name": "Flowing", "components": [{"type": "MeshRenderer", "mesh": "Plane", "material": "Water"},
                                               {"type": "WaterFlow"}]},
             {"name": "Still", "components": [{"type": "MeshRenderer", "mesh": "Plane", "material": "Water"}]}])";
}

// Reads the shared handle, so for a plane that still uses the common material this is the offset
// of "Water" itself.
glm::vec2 offsetOf(const std::string& path) {
  return tp::test::componentAt<tp::MeshRenderer>(path).sharedMaterial()->textureOffset();
}

TEST_F(PresentationTest, WaterScrollsItsOwnTextureOffsetWithTime) {
  loadObjects(waterScene());
  run(1);
  // The scroll starts from the vertical offset (0.5) and runs horizontally.
  EXPECT_NEAR(offsetOf("Flowing").x, 1.5, 1e-4);
  EXPECT_FLOAT_EQ(offsetOf("Flowing").y, 0.5);
  // Frames keep running at scale 0 but scaled time stands still. The fixture does not reset the
  // scale itself, so the test puts it back to 1 afterwards.
  tp::Time::setTimeScale(0);
  run(1);
  EXPECT_NEAR(offsetOf("Flowing").x, 1.5, 1e-4) << "scaled time: a pause stops the flow";
  tp::Time::setTimeScale(1);
  // Both the second plane and the common material keep their offset, so the flowing plane must be
  // scrolling a copy of its own.
  EXPECT_EQ(offsetOf("Still"), glm::vec2(0, 0.5));
  EXPECT_EQ(tp::Material::find("Water")->textureOffset(), glm::vec2(0, 0.5));
}

TEST_F(PresentationTest, WaterRestartsItsScrollFromZeroTheFrameAfterPassingTen) {
  loadObjects(waterScene());
  // The offset starts at 0.5 and gains 1 per second, so it passes 10 after about 9.5 s, or 570
  // frames. The limit of 1000 frames ends the loop if it never does, and the assertion below then
  // reports it.
  int guard = 0;
  while (offsetOf("Flowing").x <= 10 && guard++ < 1000) frame();
  ASSERT_GT(offsetOf("Flowing").x, 10);
  // One frame adds 1/60, so the first value past 10 may exceed it by at most that; 1.5 / 60 leaves
  // half a step for rounding.
  EXPECT_LT(offsetOf("Flowing").x, 10 + 1.5 / 60);
  frame();
  // The restart begins at 0, not at the initial 0.5, and already includes this frame's step of
  // 1/60.
  EXPECT_NEAR(offsetOf("Flowing").x, 1.0 / 60, 1e-5);
}

}  // namespace
