// SPDX-License-Identifier: MIT
// The shipped level lost the hard way: the owner patrols, sees the player,
// chases and catches them, and the staged death fails the level.
#include "e2e_fixture.h"
#include "enemy/enemy_sight_new.h"
#include "enemy/player_damage.h"
#include "flow/game_manager.h"
#include "flow/level_facts.h"
#include "flow/player_prefs_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/time.h"
#include "platform/physics/character_controller.h"
#include "platform/store/player_prefs.h"
#include "support/strict_loads.h"

namespace e2e {
namespace {

using S = EnemySightNew::states;

class CaughtByTheOwner : public ShippedGame {
 protected:
  tp::test::StrictLoads strict;  // the shipped level carries no content error
  bool active(const std::string& path) {
    tp::GameObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  /// Walks the player towards `to` through its character controller at 2 m/s
  /// until it is there or `stop` holds; false when it got stuck.
  bool walkTo(glm::vec3 to, const std::function<bool()>& stop) {
    auto& controller = *object("/Player").getComponent<tp::CharacterController>();
    for (int i = 0; i < 20 * 60; ++i) {
      if (stop()) return true;
      glm::vec3 at = object("/Player").node().position();
      glm::vec3 step = glm::vec3(to.x - at.x, 0, to.z - at.z);
      if (glm::length(step) < 0.05f) return true;
      const float reach = 2.0f * static_cast<float>(kFrame);
      if (glm::length(step) > reach) step = glm::normalize(step) * reach;
      controller.move(step + glm::vec3(0, -0.01f, 0));
      frame();
    }
    return false;
  }
};

TEST_F(CaughtByTheOwner, ThePatrollingOwnerSeesChasesAndCatchesThePlayerAndTheLevelIsLost) {
  tp::PlayerPrefs::SetInt("Activity", 3);
  tp::PlayerPrefs::SetInt("UnlockedLevel", 5);
  ASSERT_TRUE(tp::SceneManager::loadSceneNow(kGamePlayScene));
  frame();

  // Into the level: the cutscene skipped, the task read, the panel closed.
  ASSERT_TRUE(runUntil([&] { return active("/CutsceneCanvas"); }, 2));
  run(1);
  ASSERT_TRUE(click("/CutsceneCanvas/SkipButton"));
  ASSERT_TRUE(runUntil([&] { return active("/PanelCanvas/TaskPanel/CrossButton"); }, 12));
  EXPECT_FALSE(active("/Drevvy")) << "the owner waits for the task panel";
  ASSERT_TRUE(click("/PanelCanvas/TaskPanel/CrossButton"));
  ASSERT_TRUE(active("/Drevvy"));
  EnemySightNew& owner = *EnemySightNew::inst;
  const tp::Node& start = object("/PelkorPositions/Level4/Point1").node();
  EXPECT_LT(glm::distance(owner.node().position(), start.position()), 0.1f) << "the owner starts at the level's first point";

  // It walks its route while the player waits outside, unseen.
  const glm::vec3 from = owner.node().position();
  ASSERT_TRUE(runUntil([&] { return owner.wayPointInd == 2; }, 20)) << "the owner never reached its second point";
  EXPECT_GT(glm::distance(owner.node().position(), from), 5.0f);
  EXPECT_EQ(owner.state, S::PATROL);

  // The player opens the front door with the door button,
  auto seen = [&] { return owner.state == S::CHASE || owner.state == S::ATTACK; };
  ASSERT_TRUE(walkTo(glm::vec3(0, 0, -4), seen));
  ASSERT_TRUE(click("/HUD/Controls/DoorButton")) << "the door button is offered at the front door";
  run(1.6);
  // sneaks into the hall, which the owner's route crosses, and waits there.
  for (glm::vec3 point : {glm::vec3(0, 0, -1), glm::vec3(-1, 0, 0)})
    ASSERT_TRUE(walkTo(point, seen)) << "the player got stuck on the way to " << point.x << ", " << point.z;
  ASSERT_TRUE(runUntil(seen, 40)) << "the owner never saw the player";
  EXPECT_EQ(owner.target.get(), &object("/Player"));

  // Chased and caught.
  ASSERT_TRUE(runUntil([&] { return owner.state == S::ATTACK; }, 15)) << EnemySightNew::stateName(owner.state);
  frame();
  EXPECT_TRUE(owner.anim->getBool("Attack"));
  EXPECT_FALSE(active("/HUD/Controls"));
  ASSERT_TRUE(PlayerDamage::instance);
  EXPECT_TRUE(PlayerDamage::instance->isTrue);

  // The staged death, then the lost level.
  ASSERT_TRUE(runUntil([&] { return active("/PlayerDamage/DeathView"); }, 2));
  EXPECT_FALSE(active("/Player"));
  EXPECT_TRUE(active("/PlayerDamage/DeathCamera"));
  ASSERT_TRUE(runUntil([&] { return active("/PanelCanvas/LosePanel"); }, 4));
  EXPECT_EQ(analyticsEvents().back(), "Levelfailed3");
  ASSERT_TRUE(runUntil([] { return tp::Time::timeScale() == 0; }, 2));
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 3);
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 5);
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

}  // namespace
}  // namespace e2e
