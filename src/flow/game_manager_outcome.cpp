// SPDX-License-Identifier: MIT
// The level's outcome and the ways out of it.
#include "flow/game_manager.h"
#include "flow/level_facts.h"
#include "flow/player_prefs_manager.h"
#include "flow/require.h"
#include "monetisation/adds_calling.h"
#include "monetisation/swallow_failure.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"

namespace {

/// A level other than the last, drawn uniformly from 0 to 8.
int randomLevel() { return tp::Random::range(0, kLastLevel); }

/// Raises the unlocked level when the won level is the highest unlocked one.
/// Returns whether it did.
bool unlockAfterWin(int n) {
  // With levels 0 to 8 the highest unlocked level moves up by one: winning 3 with 3 unlocked
  // stores 4, while replaying 2 with 5 unlocked leaves 5. The bound on n keeps a win from storing
  // more than kLastLevel.
  int u = PlayerPrefsManager::UnlockedActivityPref();
  if (n == u && n <= kLastLevel - 1) {
    PlayerPrefsManager::UnlockedActivityPref(u + 1);
    return true;
  }
  return false;
}

}  // namespace

void GameManager::ActivityCompleted(float time) {
  startSequence("showWinPanel", showWinPanel(time));
  report("ActivityComplete" + std::to_string(level()));
}

tp::Sequence GameManager::showWinPanel(float time) {
  co_await tp::wait(time);
  winPanel->setActive(true);
  int n = level();
  // unlockAfterWin() has to run first, since it also writes the store. It returns false for a
  // replayed lower level as well as for level 9, so the second test singles out level 9, which is
  // replaced by a draw from 0 to 8.
  if (!unlockAfterWin(n) && n == kLastLevel) PlayerPrefsManager::ActivityPref(randomLevel());
  startSequence("timescalewait", timescalewait());
}

void GameManager::showWinPanel() { startSequence("winPanelShow", winPanelShow()); }

tp::Sequence GameManager::winPanelShow() {
  co_await tp::wait(5);
  animFalse("hurrah");
  winPanel->setActive(true);
  // The result is ignored, so after a win on level 9 the store still holds 9 and Next() makes the
  // random draw.
  unlockAfterWin(level());
  startSequence("timescalewait", timescalewait());
}

void GameManager::ActivityFailed(float t) {
  // Throws tp::MissingReference when Canvas has no audio source, in which case the "Failed"
  // sequence is not started.
  requireComponent<tp::AudioSource>(*Canvas).setEnabled(false);
  startSequence("Failed", Failed(t));
}

tp::Sequence GameManager::Failed(float t) {
  co_await tp::wait(t);
  // The overload without a parameter shows the panel and sends the event, so "Levelfailed<n>" goes
  // out after the wait, not when the failure is first signalled.
  ActivityFailed();
}

void GameManager::ActivityFailed() {
  loosePanel->setActive(true);
  startSequence("timescalewait", timescalewait());
  report("Levelfailed" + std::to_string(level()));
}

void GameManager::GameOver() {
  loosePanel->setActive(true);
  tp::AudioListener::setVolume(0);
  tp::Time::setTimeScale(0);
}

void GameManager::Next() {
  tp::Time::setTimeScale(1);
  int n = level();
  // Level 3 is followed by 4 and level 9 by a draw from 0 to 8; a stored number above 9 is left
  // alone and the scene just reloads.
  if (n <= kLastLevel - 1)
    PlayerPrefsManager::ActivityPref(n + 1);
  else if (n == kLastLevel)
    PlayerPrefsManager::ActivityPref(randomLevel());
  load(kGamePlayScene);
}

void GameManager::Restart() {
  tp::Time::setTimeScale(1);
  // The outcome panels freeze time a second after they appear. A restart within that second must
  // cancel the freeze, or it would undo the time scale set above.
  stopSequence("timescalewait");
  loading->setActive(true);
  load(kGamePlayScene);
}

void GameManager::SkipLevel() {
  startSequence("timescalewait", timescalewait());
  SkipPanel->setActive(true);
  ControlsOff();
}

void GameManager::DontSkipLevel() {
  tp::Time::setTimeScale(1);
  // Declining within the first second leaves the freeze from SkipLevel() pending; without this
  // stop, time would halt after play has resumed.
  stopSequence("timescalewait");
  SkipPanel->setActive(false);
  ControlsOn();
}

void GameManager::LevelSkip() {
  int n = level();
  int u = PlayerPrefsManager::UnlockedActivityPref();
  if (n <= kLastLevel - 1) {
    // With 9 already unlocked, skipping level 3 only moves the current level to 4, as there is no
    // higher level to unlock.
    if (u <= kLastLevel - 1) {
      PlayerPrefsManager::UnlockedActivityPref(u + 1);
      PlayerPrefsManager::ActivityPref(n + 1);
    } else if (u == kLastLevel) {
      PlayerPrefsManager::ActivityPref(n + 1);
    }
  } else if (n == kLastLevel && u == kLastLevel) {
    PlayerPrefsManager::ActivityPref(randomLevel());
  }
  load(kGamePlayScene);
  // The skip is granted already: no result of the ad is awaited.
  swallowFailure("rewarded video", [] { AddsCalling::Show_Rewarded_Ads(); });
}

void GameManager::MainMenu() {
  tp::Time::setTimeScale(1);
  loading->setActive(true);
  load(kMainMenuScene);
}

void GameManager::Questionaire() {
  // QuestionaireMenu sets the time scale only when the player goes back, so a level left while
  // frozen needs it restored here.
  tp::Time::setTimeScale(1);
  loading->setActive(true);
  load(kQuestionaireScene);
}

void GameManager::call(std::string Sname) { load(Sname); }
