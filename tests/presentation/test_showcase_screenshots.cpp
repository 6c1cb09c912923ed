// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <stb/stb_image.h>

#include "platform/gl/virtual_display.h"
#include "platform/reflect/scene_loader.h"
#include "platform/render/gl/play.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/render/texture.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/sprite.h"
#include "showcase_fixture.h"
#include "support/strict_loads.h"
#include "temp_assets.h"

namespace {

constexpr int W = 640, H = 360;

/// A part of the picture, in fractions of its width and height.
struct Region {
  const char* name;
  float x0, y0, x1, y1;
};
// Above the row of boxes, left of them: only sky.
constexpr Region kSky{"sky", 0.01f, 0.08f, 0.15f, 0.14f};
// The far wall, 89 units away: fog shows most there.
constexpr Region kFarWall{"far wall", 0.01f, 0.37f, 0.15f, 0.42f};
// The front face of the box whose texture ChangeMaterial swaps.
constexpr Region kSwappedBox{"swapped box", 0.19f, 0.18f, 0.26f, 0.3f};

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  /// The mean absolute difference of the two pictures' channels over `r`, 0 to 255.
  double differenceIn(const Picture& other, const Region& r) const {
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(r.y0 * height); y < static_cast<int>(r.y1 * height); ++y)
      for (int x = static_cast<int>(r.x0 * width); x < static_cast<int>(r.x1 * width); ++x)
        for (int c = 0; c < 3; ++c, ++n) {
          const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3 + c;
          sum += std::abs(static_cast<int>(rgb[i]) - static_cast<int>(other.rgb[i]));
        }
    return n ? sum / n : 0;
  }
};

/// Draws the showcase for one second, with the objects named in `switchedOff`
/// inactive, and returns the last frame.
class ShowcaseScreenshots : public ::testing::Test {
 protected:
  Picture shoot(const std::vector<std::string>& switchedOff, const std::string& name) {
    tp::Json scene = tp::Json::parse(presentationtest::showcaseSceneText());
    for (tp::Json& o : scene["objects"])
      for (const std::string& off : switchedOff)
        if (o.value("name", "") == off) o["active"] = false;
    assets.writeScene(name, scene.dump());
    // Every run starts from the same look and caches.
    tp::RenderSettings::reset();
    tp::Texture::cache().clear();
    tp::Material::cache().clear();
    tp::Sprite::clearCache();
    tp::PlayerPrefs::useInMemory();

    tp::PlayOptions o;
    o.scene = name;
    o.frames = 60;
    o.width = W;
    o.height = H;
    o.screenshot = (shots / (name + ".png")).string();
    EXPECT_EQ(tp::runWindowed(o), 0);
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(o.screenshot.c_str(), &p.width, &p.height, &n, 3);
    EXPECT_TRUE(data) << "the screenshot is a PNG";
    if (data) p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
    stbi_image_free(data);
    EXPECT_EQ(p.width, W);
    EXPECT_EQ(p.height, H);
    return p;
  }
  void TearDown() override {
    tp::RenderSettings::reset();
    tp::Material::cache().clear();
    tp::Sprite::clearCache();
  }

  tp::test::StrictLoads strict;
  presentationtest::ShowcaseAssets showcase;  // prefabs, textures, materials of the showcase
  testing_support::TempAssets assets;         // ...linked into a folder of its own for the variants
  std::filesystem::path shots = assets.dataDir();
};

struct SwitchCase {
  friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.label; }
  const char* label;
  const char* switchObject;
  Region changes;
  std::vector<Region> keeps;
};

class ShowcaseSwitch : public ShowcaseScreenshots, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(ShowcaseSwitch, ChangesItsPartOfThePictureAndLeavesTheRest) {
  std::string why;
  auto status = tp::testing::VirtualDisplay::ensure(why);
  if (status == tp::testing::VirtualDisplay::Status::NotInstalled) GTEST_SKIP() << why;
  ASSERT_EQ(status, tp::testing::VirtualDisplay::Status::Ready) << why;
  std::filesystem::create_directories(shots);

  const SwitchCase& c = GetParam();
  const Picture on = shoot({}, "ShowcaseAll");
  const Picture off = shoot({c.switchObject}, std::string("ShowcaseWithout") + c.switchObject);
  ASSERT_FALSE(on.rgb.empty());
  ASSERT_FALSE(off.rgb.empty());
  EXPECT_GT(on.differenceIn(off, c.changes), 20) << "the " << c.changes.name << " changes";
  for (const Region& r : c.keeps) EXPECT_LT(on.differenceIn(off, r), 3) << "the " << r.name << " stays";
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowcaseSwitch,
                         ::testing::Values(SwitchCase{"TheSkySwap", "SkyChanger", kSky, {kFarWall, kSwappedBox}},
                                           SwitchCase{"TheFog", "FogSwitch", kFarWall, {kSky, kSwappedBox}},
                                           SwitchCase{"TheTextureSwap", "TextureSwitch", kSwappedBox, {kSky, kFarWall}}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
