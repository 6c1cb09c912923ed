// SPDX-License-Identifier: MIT
#include "app/autoplay/autoplay_bot.h"

#include <cmath>
#include <cstdio>

#include "app/autoplay/owner_sight.h"
#include "app/autoplay/scene_view.h"
#include "enemy/enemy_sight_new.h"
#include "flow/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_marker.h"

namespace tp::app {
namespace {

constexpr double kPressPause = 1.0;       // seconds between two presses of the same kind
constexpr float kPressReach = 4.0f;       // metres from the marker within which its button is pressed
constexpr float kArrived = 0.8f;
constexpr double kStuckSeconds = 1.5;
constexpr double kLongestWait = 45;       // then the bot goes anyway
constexpr double kHideFor = 20;          // seconds a hiding place is kept while it stays hidden
constexpr float kHideWalk = 6;           // metres of his route ahead that a hiding place must be out of sight of
constexpr float kPinnedWalk = 15;         // metres of his route the owner walks while a task holds the player
constexpr long long kUiEveryFrames = 6;
constexpr double kNoTaskPanelAfter = 60;  // seconds without a task panel: the level runs   // how often the bot looks for buttons to press

float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

std::string where(glm::vec3 p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
  return text;
}

/// Whether nothing solid stands across the path at knee height (a closed door does).
bool open(const NavPath& path) {
  const glm::vec3 knee(0, 0.5f, 0);
  for (size_t i = 1; i < path.corners.size(); ++i)
    if (!Physics::lineOfSight(path.corners[i - 1] + knee, path.corners[i] + knee, kDefaultRaycastLayers, QueryTriggers::Ignore))
      return false;
  return true;
}

}  // namespace

void AutoplayBot::say(const std::string& what, const std::string& detail) {
  if (what == lastSaid_) return;
  lastSaid_ = what;
  log("autoplay: " + what + detail);
}

bool AutoplayBot::tapButton(const GameObject& button, const std::string& what) {
  auto p = scene_view::screenPoint(button);
  if (!p) return false;
  input_.tap(*p, 30);
  say(what);
  return true;
}

bool AutoplayBot::pressUi() {
  if (Button* cross = scene_view::taskPanelCross()) {
    started_ = true;
    return tapButton(cross->gameObject(), "close the task panel");
  }
  if (Button* next = scene_view::continueButton()) return tapButton(next->gameObject(), "press " + next->gameObject().name());
  return false;
}

void AutoplayBot::noteProgress(glm::vec3 feet, double now) {
  if (flatDistance(feet, progressAt_) > 0.5f || input_.axes() == glm::vec2(0.0f)) {
    progressAt_ = feet;
    progressSince_ = now;
    return;
  }
  if (now - progressSince_ < kStuckSeconds) return;
  progressAt_ = feet;
  progressSince_ = now;
  if (Button* door = scene_view::doorButton(); door && now - pressedAt_ > kPressPause) {
    pressedAt_ = now;
    tapButton(door->gameObject(), "stuck at a door: press the door button");
    return;
  }
  // Something the path does not know stands in the way: a step to one side.
  glm::vec2 a = input_.axes();
  const float side = std::uniform_int_distribution<int>(0, 1)(random_) ? 1.0f : -1.0f;
  sidestep_ = glm::vec3(-a.y, 0, a.x) * side;
  sidestepUntil_ = now + 0.6;
  say("stuck: step aside", " at " + where(feet));
}

bool AutoplayBot::hide(glm::vec3 feet, double now) {
  EnemySightNew* owner = scene_view::owner();
  if (!owner) return false;
  OwnerSight sight(*owner);
  if (!hideSpot_ || now - hideFoundAt_ > kHideFor || sight.seesSoon(*hideSpot_, kHideWalk)) {
    hideSpot_.reset();
    hideFoundAt_ = now;
    float best = 1e9f;
    for (float radius : {3.0f, 6.0f, 10.0f}) {
      for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * 0.5236f;
        auto p = Navigation::nearestPoint(feet + radius * glm::vec3(std::cos(a), 0, std::sin(a)));
        if (!p || sight.seesSoon(*p, kHideWalk)) continue;
        NavPath path = Navigation::findPath(feet, *p);
        if (!path.complete() || path.length() > 2 * radius + 2 || !open(path)) continue;
        bool crossesView = false;
        for (glm::vec3 c : path.corners) crossesView = crossesView || sight.sees(c);
        const float cost = path.length() + (crossesView ? 20.0f : 0.0f);
        if (cost < best) best = cost, hideSpot_ = *p;
      }
      if (hideSpot_) break;
    }
    if (hideSpot_) say("hide from the owner", " at " + where(*hideSpot_));
  }
  if (!hideSpot_) return false;
  if (flatDistance(feet, *hideSpot_) < kArrived) {
    input_.setAxes(glm::vec2(0.0f));
    return true;
  }
  Walker toCover;
  toCover.setGoal(*hideSpot_, now);
  input_.setAxes(toCover.axesFrom(feet, now));
  return true;
}

void AutoplayBot::walkTo(glm::vec3 goal, glm::vec3 feet, double now, bool careful) {
  if (walkedFrame_ != frames_ - 1) {
    progressAt_ = feet;
    progressSince_ = now;
  }
  walkedFrame_ = frames_;
  walker_.setGoal(goal, now);
  glm::vec2 axes = walker_.axesFrom(feet, now);
  if (now < sidestepUntil_) {
    input_.setAxes(glm::vec2(sidestep_.x, sidestep_.z));
    return;
  }
  if (careful)
    if (EnemySightNew* owner = scene_view::owner()) {
      OwnerSight sight(*owner);
      if (sight.sees(feet) || sight.seesSoon(feet, kHideWalk)) {
        if (hide(feet, now)) return;
        glm::vec3 away = lastSafe_ && flatDistance(*lastSafe_, feet) > 0.4f ? *lastSafe_ - feet : feet - sight.position();
        away.y = 0;
        if (glm::length(away) > 1e-3f) axes = Walker::axesFor(glm::normalize(away));
        say("in the owner's view: back off", " from " + where(feet));
        input_.setAxes(axes);
        return;
      }
      lastSafe_ = feet;
      bool exposed = false;
      for (glm::vec3 p : walker_.ahead(feet, 0.75f, 3.0f)) exposed = exposed || sight.sees(p);
      if (exposed) {
        if (waitingSince_ < 0) waitingSince_ = now;
        if (now - waitingSince_ < kLongestWait) {
          say("wait for the owner to look away", " at " + where(feet));
          input_.setAxes(glm::vec2(0.0f));
          return;
        }
        say("waited " + std::to_string(static_cast<int>(kLongestWait)) + " s: go on in view");
      } else {
        waitingSince_ = -1;
      }
    }
  input_.setAxes(axes);
  noteProgress(feet, now);
}

void AutoplayBot::pursueMarker(glm::vec3 feet, double now) {
  const NavigationMarker* marker = scene_view::walkMarker();
  Button* action = scene_view::actionButton();
  if (!marker) {
    walker_.clear();
    input_.setAxes(glm::vec2(0.0f));
    if (action && now - pressedAt_ > kPressPause) {
      pressedAt_ = now;
      tapButton(action->gameObject(), "press the action button");
    }
    return;
  }
  glm::vec3 goal = scene_view::markerPoint(*marker);
  if (auto onMesh = Navigation::nearestPoint(goal)) goal = *onMesh;
  if (marker != marker_) {
    marker_ = marker;
    markerSince_ = now;
    const std::string label = marker->label.empty() ? marker->gameObject().name() : marker->label;
    say("walk to the marker \"" + label + "\" at " + where(goal));
  }
  const float distance = flatDistance(feet, goal);
  // A task may hold the player in place: start it only where the owner will
  // not look for a while.
  EnemySightNew* owner = scene_view::owner();
  const bool seen = owner && OwnerSight(*owner).sees(feet);
  const bool seenSoon = owner && OwnerSight(*owner).seesSoon(feet, kPinnedWalk);
  if (action && distance < kPressReach && seenSoon && !seen) {
    input_.setAxes(glm::vec2(0.0f));
    say("wait for the owner to pass before pressing", " at " + where(feet));
    if (OwnerSight(*owner).seesSoon(feet, kHideWalk)) hide(feet, now);
    return;
  }
  if (action && distance < kPressReach && !seen && now - pressedAt_ > kPressPause) {
    input_.setAxes(glm::vec2(0.0f));
    pressedAt_ = now;
    if (auto p = scene_view::screenPoint(action->gameObject())) input_.tap(*p, 30);
    say("press the action button", " at " + where(feet));
    return;
  }
  if (distance < kArrived && !seen) {
    // There, but nothing to press yet: the zone may need the player a little
    // elsewhere, so look round the point now and then.
    input_.setAxes(glm::vec2(0.0f));
    if (now - markerSince_ > 3) {
      markerSince_ = now;
      const float angle = std::uniform_real_distribution<float>(0, 6.2832f)(random_);
      sidestep_ = glm::vec3(std::cos(angle), 0, std::sin(angle));
      sidestepUntil_ = now + 0.4;
      say("at the marker, no button: look round it");
    }
    if (now < sidestepUntil_) input_.setAxes(Walker::axesFor(sidestep_));
    return;
  }
  walkTo(goal, feet, now, true);
}

void AutoplayBot::approachOwner(glm::vec3 feet, double now) {
  EnemySightNew* owner = scene_view::owner();
  if (!owner) {
    input_.setAxes(glm::vec2(0.0f));
    return;
  }
  const glm::vec3 at = owner->node().position();
  if (flatDistance(feet, at) < 1.5f) {
    input_.setAxes(glm::vec2(0.0f));
    say("in front of the owner: wait to be caught");
    return;
  }
  say("walk into the owner's sight");
  walkTo(at, feet, now, false);
}

AutoplayBot::Outcome AutoplayBot::frame(double now) {
  ++frames_;
  if (scene_view::winPanelShows()) {
    input_.setAxes(glm::vec2(0.0f));
    say("the win panel shows");
    return Outcome::Won;
  }
  if (scene_view::losePanelShows()) {
    input_.setAxes(glm::vec2(0.0f));
    say("the lose panel shows");
    return Outcome::Lost;
  }
  if (input_.busy()) {
    input_.setAxes(glm::vec2(0.0f));
    input_.frame();
    return Outcome::Playing;
  }
  GameObject* player = scene_view::player();
  GameManager* manager = scene_view::gameManager();
  const bool taskShows = manager && scene_view::shows(manager->TaskPanel.get());
  if (frames_ % kUiEveryFrames == 0) {
    if (pressUi()) {
      input_.setAxes(glm::vec2(0.0f));
      input_.frame();
      return Outcome::Playing;
    }
    inCutscene_ = scene_view::cutscenePlays();
    if (inCutscene_) say("watch the cutscene");
    Component* game = mode_ == AutoplayMode::Win && !inCutscene_ ? MiniGamePlayer::running() : nullptr;
    inGame_ = game != nullptr;
    if (game) {
        input_.setAxes(glm::vec2(0.0f));
        walker_.clear();
        const std::string what = games_.play(*game, input_);
        if (!what.empty()) say(what);
        input_.frame();
        return Outcome::Playing;
      }
  }
  // The level starts when the task panel is closed: till then the bot reads it
  // (a level without one starts after a while).
  if (!started_ && now > kNoTaskPanelAfter) started_ = true;
  if (!started_ || inGame_ || inCutscene_ || taskShows || !player || !player->activeInHierarchy()) {
    input_.setAxes(glm::vec2(0.0f));
    return Outcome::Playing;
  }
  const glm::vec3 feet = player->node().position();
  if (mode_ == AutoplayMode::Lose) approachOwner(feet, now);
  else pursueMarker(feet, now);
  input_.frame();
  return Outcome::Playing;
}

}  // namespace tp::app
