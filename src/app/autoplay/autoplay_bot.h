// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include <glm/glm.hpp>

#include "app/autoplay/autoplay_mode.h"
#include "app/autoplay/bot_input.h"
#include "app/autoplay/minigame_player.h"
#include "app/autoplay/owner_forecast.h"
#include "app/autoplay/walker.h"

namespace tp::app {

/// The autoplay bot: each frame it reads the scene and gives the player's
/// inputs. In order: the outcome panel ends the run; a shown task panel cross
/// or dialogue continue button is tapped; a running mini-game is played; the
/// shown navigation marker is walked to along the navmesh, keeping out of the
/// owner's sight (waiting, or backing off to where he could not see); the
/// action button (or a door button in the way) is tapped. In lose mode it
/// walks up to the owner instead. Each step is one "autoplay: ..." log line.
class AutoplayBot {
 public:
  enum class Outcome { Playing, Won, Lost };

  AutoplayBot(AutoplayMode mode, std::uint32_t seed) : mode_(mode), random_(seed) {}

  /// Gives this frame's inputs; `now` is unscaled game time in seconds.
  Outcome frame(double now);
  AutoplayMode mode() const { return mode_; }

 private:
  /// Logs a step once: a repeat of the same `what` (whatever the detail) is not logged.
  void say(const std::string& what, const std::string& detail = "");
  bool tapButton(const GameObject& button, const std::string& what);
  bool pressUi();
  void walkTo(glm::vec3 goal, glm::vec3 feet, double now, bool careful);
  void pursueMarker(glm::vec3 feet, double now);
  void approachOwner(glm::vec3 feet, double now);
  void noteProgress(glm::vec3 feet, double now);
  /// Opens a closed door across the next metres of `walker`'s way with whichever button shows.
  void openDoorAhead(const Walker& walker, glm::vec3 feet, double now);
  /// Walks to a place near `feet` that the owner neither sees nor will soon; false when none is found.
  /// `mayRun`: about to be seen at a task, it may run for a place near by on his round's timing alone.
  bool hide(glm::vec3 feet, double now, bool mayRun = false);
  /// The owner's round over the next seconds (rebuilt as he goes), or null when he is not out.
  const OwnerForecast* forecast(double now);
  /// Whether walking `way` from now at the player's pace, then standing at its
  /// end (or `upTo` metres along it) for `dwell` seconds, stays out of his sight;
  /// `hurried` trusts his round to the second on the way, without a margin for his pace.
  bool clearWay(const std::vector<glm::vec3>& way, double dwell, double now, float upTo = 1e9f, bool hurried = false);
  /// Whether a race runs whose rival will be home before the bot can wait and still finish.
  bool raceIsShort(glm::vec3 feet);

  AutoplayMode mode_;
  std::mt19937 random_;
  BotInput input_;
  Walker walker_;
  MiniGamePlayer games_;
  std::string lastSaid_;
  const void* marker_ = nullptr;
  double markerSince_ = 0;
  std::optional<glm::vec3> lastSafe_;
  double waitingSince_ = -1;
  double pressedAt_ = -1e9;
  double pressWaitSince_ = -1;  // when the bot first waited to press at the current marker
  glm::vec3 progressAt_{0.0f};
  double progressSince_ = 0;
  double sidestepUntil_ = -1;
  glm::vec3 sidestep_{0.0f};
  std::optional<glm::vec3> hideSpot_;
  Walker toCover_;  // the way to the hiding place, doors and all
  bool hurried_ = false;  // the hiding place was found only by running for it
  std::optional<glm::vec3> doorZone_;  // a door's zone to go back into, to press its button
  double doorZoneUntil_ = -1;
  double dwell_ = 8;  // seconds the current marker's step may hold the player there
  double hideFoundAt_ = -1e9;
  std::optional<OwnerForecast> forecast_;
  const void* forecastOf_ = nullptr;
  double forecastAt_ = -1e9;
  long long frames_ = 0;
  long long walkedFrame_ = -10;  // the last frame walkTo ran
  bool inGame_ = false;
  bool inCutscene_ = false;
  bool started_ = false;
  bool racing_ = false;  // a race runs and there is no time left to wait in it  // the task panel was closed: the level runs
};

}  // namespace tp::app
