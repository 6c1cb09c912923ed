// SPDX-License-Identifier: MIT
#include "app/autoplay/autoplay_bot.h"

#include <cmath>
#include <cstdio>

#include "app/autoplay/headroom.h"
#include "app/autoplay/owner_sight.h"
#include "app/autoplay/race_clock.h"
#include "app/autoplay/scene_view.h"
#include "app/autoplay/task_time.h"
#include "enemy/enemy_sight_new.h"
#include "flow/game_manager.h"
#include "interaction/action_label.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_marker.h"

namespace tp::app {
namespace {

constexpr double kPressPause = 1.0;       // seconds between two presses of the same kind
constexpr float kPressReach = 1.5f;       // metres from the marker within which its button is pressed outside its zone
constexpr float kArrived = 0.8f;
constexpr float kInCover = 0.15f;         // a hiding place is reached only close to it: a step short may stand in a doorway
constexpr double kStuckSeconds = 1.5;
constexpr double kLongestWait = 75;       // then the bot goes anyway
constexpr double kHideFor = 20;           // seconds a hiding place is kept while it stays hidden
constexpr double kForecastSeconds = 40;   // how far ahead the bot follows the owner's round
constexpr double kTaskDwell = 8;          // seconds a task at the marker may hold the player there
constexpr double kPassDwell = 2;          // seconds a zone acting on entry must stay out of his sight
constexpr double kStandDwell = 5;         // seconds a place to wait at must stay out of his sight
constexpr double kHideDwell = 10;         // seconds a hiding place must stay out of his sight
constexpr double kCornered = 2.5;         // seconds till he sees the player, when running in view is worth it
constexpr float kRunFor = 7;              // metres at most run for cover then
constexpr float kStepAhead = 3;           // metres the bot edges on while the whole way is not clear
constexpr float kPace = 3.2f;             // metres a second the kid walks, a little under his top speed
constexpr long long kUiEveryFrames = 6;   // how often the bot looks for buttons to press
constexpr double kNoTaskPanelAfter = 60;  // seconds without a task panel: the level runs
constexpr double kRaceReserve = 12;       // seconds a race needs after the current marker (the way back, the dive)

float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

std::string where(glm::vec3 p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
  return text;
}

/// Whether the path can be walked: nothing solid stands across it at knee
/// height, or only closed doors that the player opens from their zones.
bool open(const NavPath& path) {
  const glm::vec3 knee(0, 0.5f, 0);
  for (size_t i = 1; i < path.corners.size(); ++i) {
    const glm::vec3 a = path.corners[i - 1], b = path.corners[i];
    if (!Physics::lineOfSight(a + knee, b + knee, kDefaultRaycastLayers, QueryTriggers::Ignore) && !Walker::shutDoorAcross(a, b))
      return false;
  }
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
  const std::vector<glm::vec3> way = walker_.way(feet);
  // Held up by an open leaf: a press would shut it, so step round it instead.
  const bool leafOpen = way.size() > 1 && Walker::openDoorAcross(feet, way[1]);
  if (Button* door = scene_view::doorButton(); door && !leafOpen && now - pressedAt_ > kPressPause) {
    pressedAt_ = now;
    tapButton(door->gameObject(), "stuck at a door: press the door button");
    return;
  }
  // Toggle doors offer the action button instead; at an open one a press would shut it.
  if (Button* use = scene_view::actionButton();
      use && !leafOpen && scene_view::inShutToggleDoorZone(feet) && now - pressedAt_ > kPressPause) {
    pressedAt_ = now;
    tapButton(use->gameObject(), "stuck at a door: press the action button");
    return;
  }
  // Against a shut door whose zone is behind: go back into the zone, where its
  // button shows. Held up near an open one, a press there would shut it.
  const std::vector<glm::vec3> soon = walker_.ahead(feet, 0.5f, 2.0f);
  const bool leafShut = (way.size() > 1 && Walker::shutDoorAcross(feet, way[1])) ||
                        (!soon.empty() && Walker::shutDoorAcross(feet, soon.back()));
  if (auto zone = scene_view::doorZoneNear(feet, 3.0f); zone && leafShut && !scene_view::inDoorZone(feet)) {
    if (auto onMesh = Navigation::nearestPoint(*zone)) {
      doorZone_ = *onMesh;
      doorZoneUntil_ = now + 4;
      say("stuck at a door: step back into its zone", " at " + where(*doorZone_));
      return;
    }
  }
  // Something the path does not know stands in the way (an open door's leaf, a
  // prop): a step to a point from where the way on is clear.
  // Nothing at knee height ahead: something overhead holds the player, and
  // the step must clear his head too.
  const std::vector<glm::vec3> near = walker_.ahead(feet, 0.5f, 1.5f);
  const glm::vec3 knee(0, 0.5f, 0);
  const bool kneeClear = !near.empty() && Physics::lineOfSight(feet + knee, near.back() + knee, kDefaultRaycastLayers, QueryTriggers::Ignore);
  if (way.size() > 1) {
    const glm::vec3 on = way[1];
    std::optional<glm::vec3> best;
    float bestCost = 1e9f;
    for (float radius : {1.2f, 2.2f})
      for (int i = 0; i < 12; ++i) {
        const float angle = static_cast<float>(i) * 0.5236f;
        const glm::vec3 c = feet + radius * glm::vec3(std::cos(angle), 0, std::sin(angle));
        auto p = Navigation::nearestPoint(c);
        if (!p || flatDistance(*p, c) > 0.3f) continue;
        if (!Physics::lineOfSight(feet + knee, *p + knee, kDefaultRaycastLayers, QueryTriggers::Ignore) ||
            !Physics::lineOfSight(*p + knee, on + knee, kDefaultRaycastLayers, QueryTriggers::Ignore))
          continue;
        if (kneeClear && (!passable(feet, *p) || !passable(*p, on))) continue;
        const float cost = radius + flatDistance(*p, on);
        if (cost < bestCost) bestCost = cost, best = *p;
      }
    if (best) {
      glm::vec3 d = *best - feet;
      d.y = 0;
      sidestep_ = glm::normalize(d);
      sidestepUntil_ = now + glm::length(d) / kPace + 0.1;
      say("stuck: go round what stands in the way", " via " + where(*best));
      return;
    }
  }
  // Nothing better: a step to one side.
  glm::vec3 ahead = way.size() > 1 ? way[1] - feet : glm::vec3(0, 0, 1);
  ahead.y = 0;
  if (glm::length(ahead) < 1e-3f) ahead = glm::vec3(0, 0, 1);
  const float side = std::uniform_int_distribution<int>(0, 1)(random_) ? 1.0f : -1.0f;
  sidestep_ = glm::normalize(glm::vec3(-ahead.z, 0, ahead.x)) * side;
  sidestepUntil_ = now + 0.6;
  say("stuck: step aside", " at " + where(feet));
}

const OwnerForecast* AutoplayBot::forecast(double now) {
  EnemySightNew* owner = scene_view::owner();
  if (!owner) {
    forecast_.reset();
    return nullptr;
  }
  if (!forecast_ || forecastOf_ != owner || now - forecastAt_ >= OwnerForecast::kStep) {
    forecast_.emplace(*owner, kForecastSeconds);
    forecastOf_ = owner;
    forecastAt_ = now;
  }
  return &*forecast_;
}

bool AutoplayBot::clearWay(const std::vector<glm::vec3>& way, double dwell, double now, float upTo, bool hurried) {
  const OwnerForecast* f = forecast(now);
  if (!f || way.empty()) return true;
  const double start = now - forecastAt_;
  auto seen = [&](glm::vec3 p, double t) { return hurried ? f->seesBetween(p, t, t) : f->seesAt(p, t); };
  if (seen(way.front(), start)) return false;
  constexpr float kSample = 0.6f;
  float walked = 0;
  glm::vec3 end = way.front();
  for (size_t i = 1; i < way.size() && walked < upTo; ++i) {
    const float length = flatDistance(way[i - 1], way[i]);
    for (float d = std::min(kSample, length); d <= length + 1e-4f && walked + d <= upTo + kSample; d += kSample) {
      end = glm::mix(way[i - 1], way[i], length > 1e-4f ? std::min(d / length, 1.0f) : 1.0f);
      if (seen(end, start + (walked + d) / kPace)) return false;
    }
    walked += length;
    if (walked <= upTo) end = way[i];
  }
  const double there = start + std::min(walked, upTo) / kPace;
  return !f->seesBetween(end, there, there + dwell);
}

bool AutoplayBot::hide(glm::vec3 feet, double now, bool mayRun) {
  const OwnerForecast* f = forecast(now);
  if (!f) return false;
  const double start = now - forecastAt_;
  // A place chosen is kept unless he would see it soon after the bot gets there.
  const double eta = hideSpot_ ? flatDistance(feet, *hideSpot_) / kPace : 0;
  if (!hideSpot_ || now - hideFoundAt_ > kHideFor || f->seesBetween(*hideSpot_, start, start + eta + 2)) {
    hideSpot_.reset();
    hideFoundAt_ = now;
    float best = 1e9f;
    // Nowhere he will surely not see on the way, and he is about to see the
    // player here: run for a place near by, trusting his round to the second.
    const bool cornered = mayRun && f->seesBetween(feet, start, start + kCornered);
    for (bool hurried : {false, true})
    for (float radius : {2.0f, 4.0f, 7.0f, 11.0f, 16.0f}) {
      if (hideSpot_ || (hurried && (!cornered || radius > kRunFor))) break;
      for (int i = 0; i < 16; ++i) {
        const float a = static_cast<float>(i) * 0.3927f;
        auto p = Navigation::nearestPoint(feet + radius * glm::vec3(std::cos(a), 0, std::sin(a)));
        if (!p || std::abs(p->y - feet.y) > 1.5f) continue;
        NavPath path = Navigation::findPath(feet, *p);
        if (!path.complete() || path.length() > 2 * radius + 4) continue;
        if (!open(path)) continue;
        std::vector<glm::vec3> way{feet};
        way.insert(way.end(), path.corners.begin(), path.corners.end());
        if (!clearWay(way, kHideDwell, now, 1e9f, hurried)) continue;
        const float cost = path.length();
        if (cost < best) best = cost, hideSpot_ = *p;
      }
      if (hideSpot_) {
        hurried_ = hurried;
        break;
      }
    }
    if (hideSpot_) say(hurried_ ? "run for cover from the owner" : "hide from the owner", " at " + where(*hideSpot_));
  }
  if (!hideSpot_) return false;
  if (flatDistance(feet, *hideSpot_) < kInCover) {
    input_.setAxes(glm::vec2(0.0f));
    return true;
  }
  toCover_.setGoal(*hideSpot_, now);
  glm::vec2 axes = toCover_.axesFrom(feet, now);
  // The walker lets go a little short of its goal: the last step straight in.
  if (axes == glm::vec2(0.0f)) axes = Walker::axesFor(glm::normalize(glm::vec3(hideSpot_->x - feet.x, 0, hideSpot_->z - feet.z)));
  input_.setAxes(axes);
  openDoorAhead(toCover_, feet, now);
  return true;
}

void AutoplayBot::openDoorAhead(const Walker& walker, glm::vec3 feet, double now) {
  if (now - pressedAt_ < 2 * kPressPause) return;
  const std::vector<glm::vec3> ahead = walker.ahead(feet, 0.5f, 2.0f);
  if (ahead.empty()) return;
  const glm::vec3 knee(0, 0.5f, 0);
  if (Physics::lineOfSight(feet + knee, ahead.back() + knee, kDefaultRaycastLayers, QueryTriggers::Ignore)) return;
  // A closed door across the way: its button, or the action button of a toggle door.
  if (Button* door = scene_view::doorButton()) {
    pressedAt_ = now;
    tapButton(door->gameObject(), "a closed door ahead: press the door button");
  } else if (Button* use = scene_view::actionButton(); use && scene_view::inShutToggleDoorZone(feet)) {
    pressedAt_ = now;
    tapButton(use->gameObject(), "a closed door ahead: press the action button");
  }
}

bool AutoplayBot::raceIsShort(glm::vec3 feet) {
  const std::optional<double> left = raceSecondsLeft();
  // Once short, the race stays short: the way left shrinks, but the time more.
  if (!left) racing_ = false;
  else if (*left < kRaceReserve + walker_.remaining(feet) / kPace) racing_ = true;
  return racing_;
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
    input_.setAxes(Walker::axesFor(sidestep_));
    return;
  }
  if (doorZone_ && now < doorZoneUntil_) {
    if (Button* door = scene_view::doorButton(); door && now - pressedAt_ > kPressPause) {
      pressedAt_ = now;
      doorZone_.reset();
      tapButton(door->gameObject(), "in the door's zone: press the door button");
      input_.setAxes(glm::vec2(0.0f));
      return;
    }
    Walker toZone;
    toZone.setGoal(*doorZone_, now);
    input_.setAxes(toZone.axesFrom(feet, now));
    return;
  }
  doorZone_.reset();
  openDoorAhead(walker_, feet, now);
  if (careful && forecast(now)) {
    const std::vector<glm::vec3> way = walker_.way(feet);
    const double start = now - forecastAt_;
    if (clearWay(way, dwell_, now)) {
      waitingSince_ = -1;
      hideSpot_.reset();
      say("the way to the marker is clear: go");
    } else if (clearWay(way, kStandDwell, now, kStepAhead)) {
      waitingSince_ = -1;
      hideSpot_.reset();
      say("edge on out of the owner's sight");
    } else {
      if (waitingSince_ < 0) waitingSince_ = now;
      if (now - waitingSince_ > kLongestWait) {
        say("waited " + std::to_string(static_cast<int>(kLongestWait)) + " s: go on in view");
      } else if (raceIsShort(feet)) {
        say("the race is nearly lost: go on in view");
      } else if (!forecast_->seesBetween(feet, start, start + kStandDwell)) {
        hideSpot_.reset();
        say("wait for the owner's round to move on", " at " + where(feet));
        input_.setAxes(glm::vec2(0.0f));
        return;
      } else if (hide(feet, now, true)) {
        return;
      } else {
        glm::vec3 away = feet - OwnerSight(*scene_view::owner()).position();
        away.y = 0;
        if (glm::length(away) > 1e-3f) axes = Walker::axesFor(glm::normalize(away));
        say("in the owner's way, nowhere to hide: back off", " from " + where(feet));
        input_.setAxes(axes);
        return;
      }
    }
  }
  if (const std::vector<glm::vec3> next = walker_.ahead(feet, 0.5f, 0.5f); !next.empty()) {
    glm::vec3 d = next.front() - feet;
    d.y = 0;
    if (glm::length(d) > 1e-3f) {
      d = glm::normalize(d);
      if (const glm::vec3 clear = headroomHeading(feet, d); clear != d) axes = Walker::axesFor(clear);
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
    pressWaitSince_ = -1;
    const std::string label = marker->label.empty() ? marker->gameObject().name() : marker->label;
    say("walk to the marker \"" + label + "\" at " + where(goal));
  }
  const float distance = flatDistance(feet, goal);
  // A zone with an action holds the player for its task (for its wait, when
  // the controls stay on); one that acts on entry does not.
  const std::optional<double> task = taskSeconds(marker->gameObject());
  dwell_ = !marker->gameObject().getComponent<ActionLabel>() ? kPassDwell : task ? *task + kPassDwell : kTaskDwell;
  // A task may hold the player in place: start it only where the owner will
  // not look for a while.
  EnemySightNew* owner = scene_view::owner();
  const bool seen = owner && OwnerSight(*owner).sees(feet);
  const bool atZone = distance < kPressReach || scene_view::inZoneOf(*marker, feet);
  if (action && atZone) {
    const OwnerForecast* f = forecast(now);
    const double start = now - forecastAt_;
    if (pressWaitSince_ < 0) pressWaitSince_ = now;
    const bool waitedLong = now - pressWaitSince_ > kLongestWait;
    if (waitedLong) say("waited " + std::to_string(static_cast<int>(kLongestWait)) + " s to press: press in view");
    if (f && f->seesBetween(feet, start, start + dwell_) && !raceIsShort(feet) && !waitedLong) {
      input_.setAxes(glm::vec2(0.0f));
      say("wait for the owner to pass before pressing", " at " + where(feet));
      if (f->seesBetween(feet, start, start + kStandDwell)) hide(feet, now, true);
      return;
    }
    if (now - pressedAt_ > kPressPause) {
      input_.setAxes(glm::vec2(0.0f));
      pressedAt_ = now;
      if (auto p = scene_view::screenPoint(action->gameObject())) input_.tap(*p, 30);
      say("press the action button", " at " + where(feet));
      return;
    }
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
