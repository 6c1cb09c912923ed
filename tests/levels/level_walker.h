// SPDX-License-Identifier: MIT
#pragma once
// A shipped level played from a fresh store as a player plays it: the
// movement axes steered along the navmesh path through the house and yard
// (doors opened with their buttons, door leaves stepped round), taps on the
// buttons the HUD offers, and the mini-games' pointer input.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/autoplay/owner_sight.h"
#include "app/autoplay/walker.h"
#include "enemy/enemy_sight_new.h"
#include "flow/game_manager.h"
#include "flow/level_facts.h"
#include "flow/player_prefs_manager.h"
#include "levels/mini_game_input.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/nav/navigation.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/navigation_marker.h"
#include "platform/ui/text.h"

namespace levels {

using S = EnemySightNew::states;
namespace view = tp::app::scene_view;

/// How a walk goes: it arrives within `reach` of its goal, or once `until`
/// holds; it fails after `limit` seconds, on a lost level, or (`unseen`)
/// the moment the owner sees the kid.
struct Walk {
  float reach = 0.4f;
  double limit = 40;
  std::function<bool()> until = {};
  bool unseen = false;
};

class LevelWalker : public MiniGameInput {
 protected:
  static constexpr const char* kActionButton = "/HUD/Controls/ActionButton";
  static constexpr const char* kDoorButton = "/HUD/Controls/DoorButton";

  ~LevelWalker() override { setAxes(glm::vec2(0)); }

  /// The gameplay scene at `level`, stored as the current and highest unlocked level.
  void startLevel(int level) {
    tp::PlayerPrefs::SetInt("Activity", level);
    tp::PlayerPrefs::SetInt("UnlockedLevel", level);
    ASSERT_TRUE(tp::SceneManager::loadSceneNow(kGamePlayScene)) << errors();
    frame();
  }
  /// The start cutscene plays (or is skipped), the task panel shows within
  /// `panelWithin` seconds and its cross closes it, letting the owner out.
  void throughTheStart(bool skip, double panelWithin) {
    ASSERT_TRUE(runUntil([&] { return shows("/CutsceneCanvas/SkipButton"); }, 3)) << "the start cutscene plays " << errors();
    if (skip) {
      run(0.5);
      ASSERT_TRUE(click("/CutsceneCanvas/SkipButton"));
    }
    ASSERT_TRUE(runUntil([&] { return shows("/PanelCanvas/TaskPanel/CrossButton"); }, panelWithin)) << errors();
    ASSERT_TRUE(click("/PanelCanvas/TaskPanel/CrossButton"));
    frame();
    ASSERT_FALSE(shows("/PanelCanvas/TaskPanel"));
    ASSERT_TRUE(owner()) << "closing the task panel lets the owner out";
  }

  bool shows(const std::string& path) {
    tp::GameObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  std::string textOf(const std::string& path) { return object(path).getComponent<tp::Text>()->text; }
  /// What the action button offers, or "" when it does not show.
  std::string actionLabel() { return shows(kActionButton) ? textOf(std::string(kActionButton) + "/Label") : ""; }
  GameManager& game() { return *GameManager::instance; }
  glm::vec3 playerAt() { return object("/Player").node().position(); }
  /// The owner while he is out and about, else null.
  EnemySightNew* owner() {
    EnemySightNew* e = EnemySightNew::inst.get();
    return e && e->isActiveAndEnabled() ? e : nullptr;
  }
  bool seen() { return owner() && tp::app::OwnerSight(*owner()).chasing(); }
  bool won() { return shows("/PanelCanvas/WinPanel"); }
  bool lost() { return shows("/PanelCanvas/LosePanel"); }
  bool cutscenePlaying() { return shows("/CutsceneCamera"); }
  /// A middle cutscene plays out to its end and the player is back.
  void watchCutscene(double limit = 12) {
    ASSERT_TRUE(runUntil([&] { return cutscenePlaying(); }, 2)) << "a cutscene starts";
    ASSERT_TRUE(runUntil([&] { return !cutscenePlaying(); }, limit)) << "the cutscene ends";
    ASSERT_TRUE(shows("/Player"));
  }
  bool analyticsHas(const std::string& name) {
    auto events = analyticsEvents();
    return std::find(events.begin(), events.end(), name) != events.end();
  }
  std::string lastEvent() {
    auto events = analyticsEvents();
    return events.empty() ? "" : events.back();
  }
  /// Where the player and the owner are, for failure messages.
  std::string where() {
    auto xyz = [](glm::vec3 p) { return std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z); };
    std::string out = "player at " + xyz(playerAt());
    if (EnemySightNew* o = owner())
      out += "; owner " + std::string(EnemySightNew::stateName(o->state)) + " at " + xyz(o->node().position()) +
             " heading to " + std::to_string(o->wayPointInd);
    return out + "; the action button offers '" + actionLabel() + "'";
  }

  /// The one navigation marker that shows, or null (none or several).
  const tp::NavigationMarker* marker() {
    auto shown = tp::NavigationMarker::visibleMarkers();
    return shown.size() == 1 ? shown.front().marker : nullptr;
  }
  /// The shown markers' labels, joined by "+".
  std::string markerLabel() {
    std::string out;
    for (const auto& shown : tp::NavigationMarker::visibleMarkers()) out += (out.empty() ? "" : "+") + shown.marker->label;
    return out;
  }
  /// The one shown marker's object name, or how many show.
  std::string marked() {
    const tp::NavigationMarker* m = marker();
    return m ? m->gameObject().name() : std::to_string(tp::NavigationMarker::visibleMarkers().size()) + " markers";
  }
  /// Where the shown marker points, on the walkable floor.
  glm::vec3 markedSpot() {
    const tp::NavigationMarker* m = marker();
    if (!m) return playerAt();
    const glm::vec3 p = view::markerPoint(*m);
    return tp::Navigation::nearestPoint(p).value_or(p);
  }

  /// Walks along the navmesh to `goal` by the movement axes; a closed door in
  /// the way is opened with its button, an open leaf stepped round.
  bool walkTo(glm::vec3 goal, const Walk& how = {}) {
    return walkAfter([goal] { return goal; }, how);
  }
  /// As walkTo, after a goal that may move.
  bool walkAfter(const std::function<glm::vec3()>& goal, const Walk& how) {
    tp::app::Walker walker;
    std::vector<glm::vec3> safe;  // where the owner could not see the kid, latest last
    glm::vec3 lastCheck = playerAt();
    int pushing = 0, sidestep = 0, side = 1;
    bool triedDoor = false;
    for (int i = 0; i < how.limit * 60; ++i) {
      if (how.until && how.until()) return stand(true);
      if (lost() || (how.unseen && seen())) return stand(false);
      const glm::vec3 at = playerAt(), to = goal();
      if (flat(to - at) < how.reach) return stand(true);
      const double now = engine->clock().time;
      walker.setGoal(to, now);
      glm::vec2 axes = walker.axesFrom(at, now);
      const std::vector<glm::vec3> way = walker.way(at);
      const glm::vec3 next = way.size() > 1 ? way[1] : to;
      if (axes == glm::vec2(0)) axes = tp::app::Walker::axesFor(direction(to - at));
      if (keepOutOfSight) axes = outOfSight(at, next, axes, safe);
      // Held up by something the path does not know: a closed door's button, else a step aside.
      if (glm::length(axes) > 0.1f && ++pushing >= 30) {
        if (flat(at - lastCheck) < 0.2f) {
          if (!triedDoor && openDoorHere()) triedDoor = true;
          else sidestep = 25, side = -side, triedDoor = false;
        }
        pushing = 0;
        lastCheck = at;
      }
      if (sidestep > 0 && glm::length(axes) > 0.1f) {
        --sidestep;
        const glm::vec3 d = direction(next - at);
        axes = tp::app::Walker::axesFor(glm::vec3(d.z, 0, -d.x) * float(side) - d * 0.3f);
      }
      setAxes(axes);
      frame();
    }
    return stand(false);
  }
  /// Walks to the shown marker until the kid stands in its zone with the
  /// action button offered, or on its spot, or the marker moves on.
  bool walkToMarker(Walk how = {}) {
    const tp::NavigationMarker* start = marker();
    if (!start) return false;
    const auto until = how.until;
    how.until = [&, until] {
      if (until && until()) return true;
      if (shows(kActionButton) && view::inZoneOf(*start, playerAt())) return true;
      return marker() != start;
    };
    return walkTo(markedSpot(), how);
  }
  /// Walks onto the shown marker's spot (a zone that acts on entry).
  bool walkOntoMarker(const Walk& how = {}) { return marker() && walkTo(markedSpot(), how); }
  /// Walks to the shown marker and presses the action button there once it offers `label`.
  bool doStep(const std::string& label, double limit = 40) {
    if (!marker()) {
      ADD_FAILURE() << "no single marker shows before '" << label << "': " << markerLabel();
      return false;
    }
    const std::string at = marker()->label;
    if (!walkToMarker({.limit = limit, .until = [&] { return actionLabel() == label; }})) {
      ADD_FAILURE() << "did not reach '" << label << "' (marker " << at << "): " << where();
      return false;
    }
    return pressAction(label);
  }
  /// doStep at the marked zone `zone` (its path), unseen by the owner.
  void doMarkedStep(const std::string& zone, const std::string& label) {
    const tp::NavigationMarker* m = marker();
    ASSERT_TRUE(m) << "exactly one marker shows the way to " << zone << ": " << markerLabel();
    ASSERT_EQ(&m->gameObject(), &object(zone)) << "the marker shows " << m->gameObject().name();
    ASSERT_TRUE(doStep(label));
    EXPECT_FALSE(seen() || lost()) << "seen at " << zone;
  }
  /// Walks, unseen, to `spot` in a door's zone and presses the door button there.
  void pressDoorButtonAt(glm::vec3 spot) {
    ASSERT_TRUE(walkTo(spot, {.reach = 0.3f, .limit = 60, .unseen = true})) << where();
    ASSERT_TRUE(runUntil([&] { return shows(kDoorButton); }, 1)) << "the door offers its button: " << where();
    ASSERT_TRUE(click(kDoorButton));
  }
  /// Presses the action button once it offers `label`.
  bool pressAction(const std::string& label) {
    if (!runUntil([&] { return actionLabel() == label; }, 3)) {
      ADD_FAILURE() << "the action button does not offer '" << label << "': " << where();
      return false;
    }
    const bool pressed = click(kActionButton);
    frame();
    return pressed;
  }

  /// Waits until the owner heads for point `index` of his route: he has just
  /// left the part of his round before it.
  bool waitForOwnerHeadingTo(int index, double limit = 60) {
    std::vector<glm::vec3> safe;
    const bool heading = runUntil([&] {
      const glm::vec3 at = playerAt();
      if (keepOutOfSight) setAxes(outOfSight(at, at, glm::vec2(0), safe));
      return owner() && owner()->wayPointInd == index;
    }, limit);
    setAxes(glm::vec2(0));
    return heading;
  }
  /// Walks at the owner until he sees the kid, then waits there to be caught;
  /// whether the level is lost within `limit` seconds.
  bool walkIntoTheOwner(double limit) {
    return runUntil([&] {
      if (lost()) return true;
      if (!owner() || seen()) return setAxes(glm::vec2(0)), false;
      walkAfter([&] { return owner() ? owner()->node().position() : playerAt(); },
                {.reach = 0.5f, .limit = 0.5, .until = [&] { return seen(); }});
      return lost();
    }, limit);
  }

  void expectWon(int level) {
    EXPECT_EQ(tp::PlayerPrefs::GetInt("UnlockedLevel"), level + 1) << "the next level unlocks";
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), level);
    EXPECT_TRUE(analyticsHas("GamePlay" + std::to_string(level)));
    EXPECT_TRUE(analyticsHas("ActivityComplete" + std::to_string(level)));
    EXPECT_FALSE(analyticsHas("Levelfailed" + std::to_string(level)));
  }
  void expectLost(int level) {
    EXPECT_EQ(lastEvent(), "Levelfailed" + std::to_string(level));
    ASSERT_TRUE(runUntil([] { return tp::Time::timeScale() == 0; }, 2));
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), level);
    EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), level) << "a lost level unlocks nothing";
  }

  static float flat(glm::vec3 d) { return glm::length(glm::vec2(d.x, d.z)); }

  /// A careful player keeps out of the owner's sight: stops short of where
  /// he looks and waits for him to look away, and steps back when caught in it.
  bool keepOutOfSight = false;

 private:
  static glm::vec3 direction(glm::vec3 d) {
    d.y = 0;
    return glm::length(d) < 1e-4f ? glm::vec3(0) : glm::normalize(d);
  }
  void setAxes(glm::vec2 axes) {
    if (axes == glm::vec2(0)) {
      tp::Input::clearAxis("Horizontal");
      tp::Input::clearAxis("Vertical");
      return;
    }
    tp::Input::setAxis("Horizontal", axes.x);
    tp::Input::setAxis("Vertical", axes.y);
  }
  bool stand(bool result) {
    setAxes(glm::vec2(0));
    frame();
    return result;
  }
  /// The door button, or the action button where a house door offers it.
  bool openDoorHere() {
    if (shows(kDoorButton)) return click(kDoorButton);
    return actionLabel() == "Open door" && click(kActionButton);
  }
  /// The axes that keep a kid at `at`, heading for `next` with `axes`, out of the owner's sight.
  glm::vec2 outOfSight(glm::vec3 at, glm::vec3 next, glm::vec2 axes, std::vector<glm::vec3>& safe) {
    if (!owner()) return axes;
    const tp::app::OwnerSight sight(*owner());
    if (sight.sees(at)) {
      while (!safe.empty() && glm::distance(safe.back(), at) < 0.4f) safe.pop_back();
      return tp::app::Walker::axesFor(direction(safe.empty() ? awayFromTheOwner(at) : safe.back() - at));
    }
    if (safe.empty() || glm::distance(safe.back(), at) > 0.5f) safe.push_back(at);
    return sight.sees(at + direction(next - at) * 1.5f) ? glm::vec2(0) : axes;
  }
  /// Sideways from where the owner faces, and away from him.
  glm::vec3 awayFromTheOwner(glm::vec3 p) {
    const glm::vec3 away = direction(p - owner()->node().position());
    if (away == glm::vec3(0)) return glm::vec3(1, 0, 0);
    const glm::vec3 f = direction(owner()->node().forward());
    const glm::vec3 side = away - f * glm::dot(away, f);
    return (glm::length(side) < 1e-3f ? glm::vec3(f.z, 0, -f.x) : glm::normalize(side)) + away * 0.5f;
  }
};

}  // namespace levels
