// SPDX-License-Identifier: MIT
#include "flow/timeline_controller.h"
#include "flow/timeline_events.h"
#include "flow/timeline_manager.h"
#include "gameplay_scene.h"
#include "platform/cutscene/cutscene_director.h"
#include "platform/ui/canvas_group.h"

namespace flowtest {
namespace {

/// A timeline of `seconds` that does nothing, named `name`.
tp::TimelineAsset emptyTimeline(const std::string& name, double seconds) {
  return tp::Timeline::parse(tp::Json{{"duration", seconds}, {"tracks", tp::Json::array()}}, name, "test");
}

// Starts a level first, because the manager, director and skip button come from its scene. The
// manager's list is then filled with one 12-second timeline per cutscene, each named after its
// member, so a test can tell by name which entry the director was given.
class Cutscenes : public GameplayTest {
 protected:
  // The scene lists no cutscenes, so entry i ends up at index i and matches the member whose value
  // is i. A timeline added before this loop would shift them all.
  Cutscenes() {
    startLevel(2);
    for (int i = 0; i < kCutsceneCount; ++i)
      manager().Custscens.push_back(emptyTimeline(cutsceneMembers()[i].first, 12));
  }
  TimelineManager& manager() { return *TimelineManager::Instance(); }
  tp::CutsceneDirector& director() { return component<tp::CutsceneDirector>("Director"); }
  tp::Button& skipButton() { return component<tp::Button>("SkipButton"); }
  // Reports the timeline the director holds, whether or not it is still playing; tests of playback
  // ask isPlaying() as well.
  std::string playing() { return director().timeline ? director().timeline->name : "(none)"; }
};

TEST_F(Cutscenes, PlaysAListedCutsceneByMemberOrNumber) {
  manager().PlayFromTimelines(Cutscene::Level4HitTimeLine);
  EXPECT_EQ(playing(), "Level4HitTimeLine");
  EXPECT_TRUE(director().isPlaying());
  // The plain number is an index into the same list: 20 is the value of Level8petroltimeLine.
  manager().PlayFromTimelines(20);
  EXPECT_EQ(playing(), "Level8petroltimeLine");
}

TEST_F(Cutscenes, ANumberPastTheEndPlaysTheLastCutscene) {
  // The list has 29 entries, so 40 falls back to index 28, Level10EndTimeLine.
  manager().PlayFromTimelines(40);
  EXPECT_EQ(playing(), "Level10EndTimeLine");
}

TEST_F(Cutscenes, EventListsNameCutscenesByMemberOrNumber) {
  tp::EventList list;
  // The argument is text here, so the call has to turn a member name into its cutscene; the
  // registry call below passes the number 26 through the same operation.
  list.addCall(manager(), "PlayFromTimelines", tp::Value{std::string("Level3ScotterTimeLine")});
  list.invoke();
  EXPECT_EQ(playing(), "Level3ScotterTimeLine");
  tp::Registry::invoke(manager(), "PlayFromTimelines", tp::Value{26});
  EXPECT_EQ(playing(), "Level10StartTimeLine");
}

TEST_F(Cutscenes, ANegativeNumberOrAnEmptyListLeavesTheDirectorAlone) {
  manager().PlayFromTimelines(-1);
  EXPECT_EQ(playing(), "(none)");
  // With no entries there is no last cutscene to fall back on, so even 0 must do nothing. The skip
  // button gets no listener either, as nothing started that it could skip.
  manager().Custscens.clear();
  manager().PlayFromTimelines(0);
  EXPECT_EQ(playing(), "(none)");
  EXPECT_EQ(skipButton().onClick.listenerCount(), 0u);
}

TEST_F(Cutscenes, SuccessivePlaysLeaveTheSkipButtonWithOneListener) {
  manager().PlayFromTimelines(1);
  manager().PlayFromTimelines(2);
  // The second play has to replace the first one's listener, or each play would add another skip
  // action to the same press.
  EXPECT_EQ(skipButton().onClick.listenerCount(), 1u);
}

TEST_F(Cutscenes, TheSkipButtonMovesTheDirectorToATenthBeforeTheEnd) {
  manager().PlayFromTimelines(Cutscene::Level1StartTimeLine);
  run(1);
  skipButton().onClick.invoke();
  // The timeline lasts 12 s, so a tenth before its end is 11.9. Skipping only moves the time: the
  // director keeps playing, and 7 more frames carry it past the end.
  EXPECT_NEAR(director().time(), 11.9, 1e-6);
  EXPECT_TRUE(director().isPlaying());
  run(0.1 + kFrame);
  EXPECT_FALSE(director().isPlaying());  // the rest played out
}

TEST_F(Cutscenes, AControllerSkipMovesItsDirectorToAFifthBeforeTheEnd) {
  tp::GameObject& o = tp::GameObject::create("Controller");
  auto& controller = o.addComponent<TimelineController>();
  // A timeline set on the controller itself is played on the given director without being in the
  // manager's list. Its skip leaves 0.2 s, twice what the manager's does, hence 11.8 of 12.
  controller.OverideThisTimeline = emptyTimeline("Own", 12);
  controller.SkipButton = &skipButton();
  controller.PlayThisTimeline(director());
  EXPECT_EQ(playing(), "Own");
  EXPECT_EQ(skipButton().onClick.listenerCount(), 1u);
  skipButton().onClick.invoke();
  EXPECT_NEAR(director().time(), 11.8, 1e-6);
}

TEST_F(Cutscenes, AControllerWithoutASkipButtonLogsAndStillPlays) {
  tp::GameObject& o = tp::GameObject::create("Controller");
  auto& controller = o.addComponent<TimelineController>();
  controller.OverideThisTimeline = emptyTimeline("Own", 3);
  controller.PlayThisTimeline(director());
  // The expected text has to match the logged message letter for letter.
  EXPECT_TRUE(log.contains("NoSkipButtton"));
  EXPECT_EQ(playing(), "Own");
}

TEST_F(Cutscenes, AControllerPlaysItsListedCutsceneThroughTheManager) {
  tp::GameObject& o = tp::GameObject::create("Controller");
  auto& controller = o.addComponent<TimelineController>();
  controller.Cutscene = Cutscene::Level7SkateTimeLine;
  controller.Play();
  EXPECT_EQ(playing(), "Level7SkateTimeLine");
}

TEST_F(Cutscenes, TheCutsceneViewHidesTheGameplayAndTheEnemyAndTheGameplayViewRestoresAllButTheEnemy) {
  GameManager& g = game();
  // The enemy starts inactive in the scene, so it is switched on first; otherwise the check that
  // the cutscene view hides it would prove nothing.
  g.Mavrel->setActive(true);
  manager().isTimeLine(true);
  EXPECT_FALSE(g.player->activeSelf());
  EXPECT_FALSE(g.PlayerCamera->activeSelf());
  EXPECT_FALSE(g.renderTexture->activeSelf());
  EXPECT_FALSE(g.controls->activeSelf());
  EXPECT_TRUE(object("CutsceneCamera").activeSelf());
  EXPECT_EQ(component<tp::CanvasGroup>("FadeA").alpha, 0.0f);
  EXPECT_EQ(component<tp::CanvasGroup>("FadeB").alpha, 0.0f);
  EXPECT_FALSE(g.Mavrel->activeSelf());
  EXPECT_TRUE(object("CutOnly").activeSelf());
  EXPECT_FALSE(object("PlayOnly").activeSelf());

  manager().isTimeLine(false);
  EXPECT_TRUE(g.player->activeSelf());
  EXPECT_TRUE(g.PlayerCamera->activeSelf());
  EXPECT_TRUE(g.renderTexture->activeSelf());
  EXPECT_TRUE(g.controls->activeSelf());
  EXPECT_FALSE(object("CutsceneCamera").activeSelf());
  EXPECT_EQ(component<tp::CanvasGroup>("FadeA").alpha, 1.0f);
  // Going back to gameplay must not bring the enemy back, although it was active before the
  // cutscene.
  EXPECT_FALSE(g.Mavrel->activeSelf());
  EXPECT_FALSE(object("CutOnly").activeSelf());
  EXPECT_TRUE(object("PlayOnly").activeSelf());
}

TEST_F(Cutscenes, ACutsceneAfterTheEnemyWasRemovedStillSwitchesTheWholeView) {
  GameManager& g = game();
  tp::GameObject::destroy(*g.Mavrel);
  // Gives the destruction time to take effect. The assertion after it ends the test if the
  // reference still holds an object, since the rest would then not cover a missing enemy.
  run(1);
  ASSERT_FALSE(g.Mavrel);
  manager().isTimeLine(true);
  EXPECT_FALSE(g.player->activeSelf());
  EXPECT_TRUE(object("CutsceneCamera").activeSelf());
  EXPECT_TRUE(object("CutOnly").activeSelf()) << "the view switch went on past the missing enemy";
  EXPECT_FALSE(object("PlayOnly").activeSelf());
  EXPECT_EQ(log.errorCount(), 0);
}

class TimelineEventsTest : public FlowTest {};

TEST_F(TimelineEventsTest, FireOnEveryActivationAndDeactivation) {
  loadScene(R"({"objects": [
    {"id": "rec", "name": "Rec", "components": [{"type": "FlowRecorder"}]},
    {"name": "Cue", "active": false, "components": [{"type": "TimelineEvents",
      "OnTimelineStart": [)" + mark("start") + R"(], "OnTimelineEnd": [)" + mark("end") + R"(]}]}]})");
  // The cue is loaded inactive, so nothing is marked before the first activation. No frame runs in
  // between: each mark is made during the setActive call itself.
  tp::GameObject& cue = object("Cue");
  cue.setActive(true);
  cue.setActive(false);
  cue.setActive(true);
  cue.setActive(false);
  EXPECT_EQ(FlowRecorder::journal(), (std::vector<std::string>{"start", "end", "start", "end"}));
}

// Positions must equal enum values because the Cutscenes fixture fills the manager's list in this
// order and tests address it by number.
TEST(CutsceneList, NamesEveryMemberOnceInValueOrder) {
  const auto& members = cutsceneMembers();
  ASSERT_EQ(static_cast<int>(members.size()), kCutsceneCount);
  EXPECT_EQ(kCutsceneCount, 29);
  for (int i = 0; i < kCutsceneCount; ++i) EXPECT_EQ(static_cast<int>(members[i].second), i) << members[i].first;
  // If members were reordered in the enum and the list alike, the loop above would still pass;
  // these fixed pairs catch a number that has come to mean another cutscene.
  const std::pair<const char*, int> known[] = {
      {"Level1StartTimeLine", 0}, {"Level4HitTimeLine", 8},   {"Level6barrelTimeLine", 14},
      {"Level8petroltimeLine", 20}, {"Level10StartTimeLine", 26}, {"Level10EndTimeLine", 28}};
  for (auto [name, value] : known) EXPECT_EQ(members[value].first, name);
}

}  // namespace
}  // namespace flowtest
