// SPDX-License-Identifier: MIT
// The hand tools dragged over a target: DragRayCast, Drag3D and DragRayCastBlade.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "minigame_fixture.h"
#include "drag_scene.h"
#include "minigames/drag_3d.h"
#include "minigames/drag_ray_cast.h"
#include "minigames/drag_ray_cast_blade.h"
#include "platform/core/game_object.h"
#include "platform/core/node.h"
#include "platform/render/particle_system.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_events.h"

namespace minigametest {
namespace {

// Spliced in after the tool component's "finish" field, so it has to begin with a comma. The
// values are ids of objects in dragScene. Blade scenes leave it out and pass an empty string
// instead.
const std::string kToolParts = R"(, "playSound": "tool", "upperPart": "upper")";
// Matches the position dragScene gives both the tool and "StartPos", so by default a press leaves
// the tool where it stands.
constexpr glm::vec3 kTool{0, 0, 10};

// Shared helpers for the tool tests. The tool is looked up by bare name because its path changes
// when a press moves it from Holder to the root.
class DragTools : public MiniGameTest {
 protected:
  /// The tool, under Holder or (held) at the root.
  tp::GameObject& tool() { return *tp::GameObject::find("Tool"); }
  // T must be the component type the scene was built with, since the lookup result is dereferenced
  // at once.
  template <class T>
  T& toolAs() { return *tool().getComponent<T>(); }
  /// Presses the tool where it stands now.
  void grabTool() { press(screenOf(tool().node().position())); }
  bool near(glm::vec3 a, glm::vec3 b) { return glm::distance(a, b) < 1e-3f; }
  bool finishShown() { return object("Finish").activeSelf(); }
};

// --- Removal counts and the finish thresholds -------------------------------

struct Threshold {
  // Used twice: as the component type in the scene JSON and as the name to find that component by.
  const char* type;
  const char* pieceTag;
  const char* piecePosition;  // under the ray (or in contact) while the tool is held
  // Stored in the tool's count after the scene has loaded and before the press.
  int before;                 // removals already counted
  bool shown;
};

class FinishThreshold : public DragTools, public ::testing::WithParamInterface<Threshold> {};

// Each case performs exactly one removal, starting either one below the mark or on it. The ray
// tool going from 69 to 70 keeps the button hidden and from 70 to 71 shows it, so the count has to
// exceed 70, not just reach it. The same holds for 60 with Drag3D and 4 with the blade.
TEST_P(FinishThreshold, TheFinishButtonShowsOnlyOnceTheCountPassesTheMark) {
  const Threshold& t = GetParam();
  const bool blade = std::string(t.type) == "DragRayCastBlade";
  loadObjects(dragScene(t.type, piece("Piece", t.pieceTag, t.piecePosition), "c1", "c2", blade ? "" : kToolParts));
  frame();
  // The component type is known only as a string here, so the count is reached through the
  // DragTool base the three tools share.
  auto& dragTool = *static_cast<DragTool*>(tool().findComponent(t.type));
  // The blade cuts without being held, so its removal may already be pending after the first
  // frame. Setting the count here is still in time, because a removal is counted when it ends,
  // about a second after contact.
  dragTool.current = t.before;
  grabTool();
  run(1.2);
  EXPECT_FALSE(object("Piece").activeSelf());
  EXPECT_EQ(dragTool.current, t.before + 1);
  EXPECT_EQ(finishShown(), t.shown);
}

// The heights follow from the box sizes. "Upper" spans y -0.8 to -0.4 while the tool is at the
// origin height. A piece at -0.65 spans -0.75 to -0.55 and overlaps it, while one at -0.28 spans
// -0.38 to -0.18 and clears it by 0.02, leaving that removal to the ray.
INSTANTIATE_TEST_SUITE_P(AtTheMark, FinishThreshold,
                         ::testing::Values(Threshold{"DragRayCast", "left", "[0, -0.28, 10]", 69, false},
                                           Threshold{"DragRayCast", "left", "[0, -0.28, 10]", 70, true},
                                           Threshold{"Drag3D", "front", "[0, -0.65, 10]", 59, false},
                                           Threshold{"Drag3D", "right", "[0, -0.65, 10]", 60, true},
                                           Threshold{"DragRayCastBlade", "algie", "[0, 0.8, 10]", 3, false},
                                           Threshold{"DragRayCastBlade", "algie", "[0, 0.8, 10]", 4, true}));

// The last wait matters for the count: removals started just before the piece vanished end up to a
// second later, and each of them must find it gone and add nothing.
TEST_F(DragTools, APieceUnderTheRayForManyFramesGoesOnceOneSecondAfterTheFirstContact) {
  loadObjects(dragScene("DragRayCast", piece("Piece", "left", "[0, -0.28, 10]"), "c1", "c2", kToolParts));
  frame();
  grabTool();
  run(0.95);
  EXPECT_TRUE(object("Piece").activeSelf()) << "the removal waits a second";
  run(0.1);
  EXPECT_FALSE(object("Piece").activeSelf());
  run(1.5);
  EXPECT_EQ(toolAs<DragRayCast>().current, 1) << "every frame on the piece started a removal; one counted";
}

TEST_F(DragTools, APieceAlreadyGoneWhenItsRemovalEndsIsNotCountedButTheFinishTestStillRuns) {
  loadObjects(dragScene("DragRayCast", piece("Piece", "left", "[0, -0.28, 10]"), "c1", "c2", kToolParts));
  frame();
  auto& ray = toolAs<DragRayCast>();
  ray.current = 71;  // already past the mark, finish not yet shown
  grabTool();
  // Has to come after the press, whose frame puts the ray on the piece and starts the removal that
  // will then find it inactive.
  object("Piece").setActive(false);
  run(1.2);
  EXPECT_EQ(ray.current, 71);
  EXPECT_TRUE(finishShown());
}

// The piece lies below "EndPos", two units left of the press pose, so the ray misses it while the
// tool is held and points at it only after the release.
TEST_F(DragTools, TheRayToolRemovesWithItsRayOnlyWhileHeld) {
  loadObjects(dragScene("DragRayCast", piece("Piece", "left", "[-2, -0.28, 10]"), "c1", "c2", kToolParts));
  frame();
  grabTool();
  release();  // at rest now, over the piece
  run(2.5);
  EXPECT_TRUE(object("Piece").activeSelf());
  EXPECT_EQ(toolAs<DragRayCast>().current, 0);
}

// The boxes are 0.2 high, so the near face of "Above" is 0.7 from the blade and that of "FarAbove"
// is 1.2, beyond reach even once "Above" is gone. No press happens in this test.
TEST_F(DragTools, TheBladeCutsAlongItsOwnUpAxisWithinOneUnitHeldOrNot) {
  loadObjects(dragScene("DragRayCastBlade", piece("Above", "algie", "[0, 0.8, 10]") + "," +
                                                piece("Below", "algie", "[0, -0.8, 10]") + "," +
                                                piece("FarAbove", "algie", "[0, 1.3, 10]")));
  run(1.2);
  EXPECT_FALSE(object("Above").activeSelf());
  EXPECT_TRUE(object("Below").activeSelf()) << "the blade looks up, not down";
  EXPECT_TRUE(object("FarAbove").activeSelf());
  EXPECT_TRUE(log.contains("enter"));
  EXPECT_TRUE(log.contains("1"));
  EXPECT_EQ(toolAs<DragRayCastBlade>().current, 1);
}

TEST_F(DragTools, PressingTheBladesFinishButtonRunsTheEndListOncePerPressHoweverManyCutsFollow) {
  std::string pieces;
  // Centres run from 0.3 to 0.9 in steps of 0.1, all within the blade's reach, so cuts follow one
  // another about a second apart.
  for (int i = 0; i < 7; ++i)
    pieces += (i ? "," : "") + piece("P" + std::to_string(i), "algie", "[0, " + std::to_string(0.3 + 0.1 * i) + ", 10]");
  loadObjects(dragScene("DragRayCastBlade", pieces));
  auto& blade = toolAs<DragRayCastBlade>();
  int ends = 0;
  (void)blade.endEvent.addListener([&] { ++ends; });
  frame();
  blade.current = 4;
  run(4.0);  // the ray reaches the next piece each time the last one goes
  // Starting from 4, the button is due at 5. A count above 5 means at least one more removal ended
  // past the mark, which is what could have added a second listener.
  ASSERT_GT(blade.current, 5);
  ASSERT_TRUE(finishShown());
  EXPECT_EQ(component<tp::Button>("Finish").onClick.listenerCount(), 1u);
  EXPECT_TRUE(tp::UIEvents::click(object("Finish")));
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(tp::UIEvents::click(object("Finish")));
  EXPECT_EQ(ends, 2);
}

// --- Contact rules ----------------------------------------------------------

TEST_F(DragTools, ALongContactRemovesItsPieceOnceBecauseTheRemovalClearsTheFlag) {
  loadObjects(dragScene("Drag3D", piece("Piece", "left", "[0, -0.65, 10]"), "c1", "c2", kToolParts));
  frame();
  grabTool();
  frames(3);  // two physics steps: the contact's enter, then its first stay
  auto& contact = toolAs<Drag3D>();
  EXPECT_FALSE(contact.check) << "the first stay report started the removal";
  run(1.2);
  EXPECT_FALSE(object("Piece").activeSelf());
  EXPECT_EQ(contact.current, 1);
}

// The whole leave and return takes about 12 frames, or 0.2 s, so the first removal is still
// pending when the second starts. Both end within the final 1.2 s.
TEST_F(DragTools, APieceTouchedTwiceBeforeItGoesIsRemovedAndCountedOnce) {
  loadObjects(dragScene("Drag3D", piece("Piece", "left", "[0, -0.65, 10]"), "c1", "c2", kToolParts));
  frame();
  grabTool();
  frames(3);
  // Three units sideways takes the 0.4 wide contact part well clear of the 0.2 wide piece.
  moveTo(screenOf({3, 0, 10}));
  frames(3);
  EXPECT_FALSE(toolAs<Drag3D>().check) << "leaving the piece cleared the flag";
  moveTo(screenOf(kTool));
  frames(3);  // a new contact, a second removal
  EXPECT_TRUE(component<tp::ParticleSystem>("Sparks").isPlaying()) << "the contact began again";
  EXPECT_FALSE(toolAs<Drag3D>().check) << "and its stay started another removal";
  run(1.2);
  EXPECT_FALSE(object("Piece").activeSelf());
  EXPECT_EQ(toolAs<Drag3D>().current, 1);
}

struct ContactRule {
  const char* type;
  const char* upperTag;
  const char* pieceTag;
  bool removed;
};

class ContactRules : public DragTools, public ::testing::WithParamInterface<ContactRule> {};

// The piece sits at contact height. The ray tool's "c3" case also shows that its ray does not
// remove a piece there, although "left" is a tag it removes at -0.28.
TEST_P(ContactRules, OnlyAContactPartTaggedC2RemovesThePiecesItsToolKnows) {
  const ContactRule& r = GetParam();
  loadObjects(dragScene(r.type, piece("Piece", r.pieceTag, "[0, -0.65, 10]"), "c1", r.upperTag, kToolParts));
  frame();
  grabTool();
  run(1.5);
  EXPECT_EQ(!object("Piece").activeSelf(), r.removed);
}

INSTANTIATE_TEST_SUITE_P(Tags, ContactRules,
                         ::testing::Values(ContactRule{"Drag3D", "c2", "front", true},
                                           ContactRule{"Drag3D", "c2", "left", true},
                                           ContactRule{"Drag3D", "c2", "right", true},
                                           ContactRule{"Drag3D", "c3", "left", false},
                                           ContactRule{"DragRayCast", "c2", "left", true},
                                           ContactRule{"DragRayCast", "c2", "front", false},
                                           ContactRule{"DragRayCast", "c3", "left", false}));

TEST_F(DragTools, TheRayToolLogsTriggeredOnEveryStayWhileInContact) {
  loadObjects(dragScene("DragRayCast", piece("Piece", "left", "[0, -0.65, 10]"), "c1", "c2", kToolParts));
  frame();
  grabTool();
  // Half a second is shorter than the removal delay, so the piece stays in contact throughout.
  run(0.5);
  EXPECT_GT(log.count("triggered"), 1);
}

// --- Tilt zones --------------------------------------------------------------

struct Tilt {
  const char* type;
  const char* zone;
  const char* toolTag;
  glm::vec3 expected;  // Euler degrees; the press rotation (0, 0, 0) when the zone does nothing
};

class TiltZones : public DragTools, public ::testing::WithParamInterface<Tilt> {};

// The tool starts unrotated, so a row expecting (0, 0, 0) shows that it ends unturned, not whether
// a turn ran. The 0.7 s wait leaves a margin over the half second turn.
TEST_P(TiltZones, AZoneTurnsAToolTaggedC1ToItsPresetAngleInHalfASecond) {
  const Tilt& t = GetParam();
  const std::string zone = R"({"name": "Zone", "tag": ")" + std::string(t.zone) +
                           R"(", "position": [3, 0, 10], "components": [{"type": "BoxCollider", "isTrigger": true}]})";
  loadObjects(dragScene(t.type, zone, t.toolTag, "c2", kToolParts));
  frame();
  grabTool();
  moveTo(screenOf({3, 0, 10}));
  run(0.7);
  const glm::quat want = tp::eulerDegrees(t.expected);
  // A quaternion and its negation describe the same rotation, so the absolute dot product is
  // compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(tool().node().rotation(), want)), 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Presets, TiltZones,
    ::testing::Values(Tilt{"DragRayCast", "leftMove", "c1", {50, -100, 100}},
                      Tilt{"DragRayCast", "frontMove", "c1", {0, 175, 100}},
                      Tilt{"DragRayCast", "rightMove", "c1", {220, 270, 270}},
                      Tilt{"DragRayCast", "backMove", "c1", {0, 0, 100}},
                      Tilt{"DragRayCast", "leftMove", "c9", {0, 0, 0}},
                      Tilt{"Drag3D", "leftMove", "c1", {50, -100, 100}},
                      Tilt{"Drag3D", "frontMove", "c1", {0, 175, 100}},
                      Tilt{"Drag3D", "rightMove", "c1", {220, 270, 270}},
                      Tilt{"Drag3D", "backMove", "c1", {0, 0, 0}},
                      Tilt{"Drag3D", "rightMove", "c9", {0, 0, 0}}));

// --- Press, drag and release -------------------------------------------------

TEST_F(DragTools, TheFirstDragPutsTheToolBackUnderTheFingerAtItsPressOffsetAndDepth) {
  loadObjects(dragScene("DragRayCast", "", "c1", "c2", kToolParts));
  // Moved away from the tool so that the snap on press can be told apart from the tool's own
  // position. Its depth of 12 also shows that the drag keeps the depth of 10 from before the snap.
  object("StartPos").node().setPosition({1, 1, 12});
  frame();
  // Pressing 6 and 4 pixels off centre makes the offset visible: a drag that ignored it would
  // centre the tool on the pointer.
  const glm::vec2 grab = screenOf(kTool) + glm::vec2(6, -4);
  press(grab);
  EXPECT_TRUE(near(tool().node().position(), {1, 1, 12})) << "the press snaps to StartPos";
  EXPECT_EQ(tool().node().parent(), nullptr);
  moveTo(grab);
  EXPECT_TRUE(near(tool().node().position(), kTool));
  moveTo(grab + glm::vec2(100, 50));
  const glm::vec3 screen = tp::Camera::main()->worldToScreenPoint(tool().node().position());
  EXPECT_NEAR(screen.x, screenOf(kTool).x + 100, 1e-2f);
  EXPECT_NEAR(screen.y, screenOf(kTool).y + 50, 1e-2f);
  EXPECT_NEAR(screen.z, 10, 1e-3f);
}

class Release : public DragTools, public ::testing::WithParamInterface<const char*> {};

TEST_P(Release, ReleasingSnapsTheToolBackToItsRestPoseUnderItsParentAndAgainHalfASecondLater) {
  const bool blade = std::string(GetParam()) == "DragRayCastBlade";
  loadObjects(dragScene(GetParam(), "", "c1", "c2", blade ? "" : kToolParts));
  frame();
  grabTool();
  moveTo(screenOf(kTool) + glm::vec2(200, 100));
  release();
  tp::Node& held = tool().node();
  EXPECT_EQ(held.parent(), &object("Holder").node());
  // The blade glides back, so it is not yet at rest one frame after the release.
  if (!blade) {
    EXPECT_TRUE(near(held.position(), {-2, 0, 10})) << "an instant snap";
  }
  // Pushed away after the first snap, so being at rest again later proves that the return sets the
  // position a second time.
  held.setPosition({5, 5, 5});
  run(0.55);
  EXPECT_TRUE(near(held.position(), {-2, 0, 10}));
}

INSTANTIATE_TEST_SUITE_P(EachTool, Release, ::testing::Values("DragRayCast", "Drag3D", "DragRayCastBlade"));

// The path runs from x = 0 to -2, so half way is -1, and the bounds allow 0.5 either side for
// frame timing and easing.
TEST_F(DragTools, TheBladeGlidesToItsRestPositionOverHalfASecond) {
  loadObjects(dragScene("DragRayCastBlade", ""));
  frame();
  grabTool();
  release();
  run(0.25);
  const float x = tool().node().position().x;
  EXPECT_LT(x, -0.5f);
  EXPECT_GT(x, -1.5f) << "half way after a quarter second";
  run(0.3);
  EXPECT_TRUE(near(tool().node().position(), {-2, 0, 10}));
}

// Counting from the release, the second press comes at 0.3 s and its first removal would end at
// 1.3 s, but the old sequence stops it at 1 s. The ray starts new ones from then on, which end
// from about 2 s, before the last check at about 2.3 s.
TEST_F(DragTools, APressSoonAfterAReleaseLosesItsRemovalsWhenTheOldReturnSequenceEnds) {
  loadObjects(dragScene("DragRayCast", piece("Piece", "left", "[-2, -0.28, 10]"), "c1", "c2", kToolParts));
  frame();
  grabTool();
  release();   // at rest over the piece; "BackPos" ends a second from now
  run(0.3);
  grabTool();  // the ray starts removals again every frame
  run(1.0);    // 1.3 s after the release: the first removal would have ended
  EXPECT_TRUE(object("Piece").activeSelf()) << "the old return sequence stopped them at 1 s";
  run(1.0);
  EXPECT_FALSE(object("Piece").activeSelf()) << "removals started after that still come";
  EXPECT_EQ(toolAs<DragRayCast>().current, 1);
}

TEST_F(DragTools, AGamePausedByTimeScaleZeroFreezesPendingRemovals) {
  loadObjects(dragScene("DragRayCast", piece("Piece", "left", "[0, -0.28, 10]"), "c1", "c2", kToolParts));
  frame();
  grabTool();
  // Set after the press frame, so a removal is already waiting when time stops. Almost none of its
  // second has passed, hence the 1.1 s run after resuming.
  engine.clock().timeScale = 0;
  run(2);
  EXPECT_TRUE(object("Piece").activeSelf());
  engine.clock().timeScale = 1;
  run(1.1);
  EXPECT_FALSE(object("Piece").activeSelf());
}

}  // namespace
}  // namespace minigametest
