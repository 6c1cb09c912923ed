// SPDX-License-Identifier: MIT
#include "app/sim_options.h"

#include <charconv>
#include <cmath>

namespace tp::app {
namespace {

// Succeeds only if the whole text is one number that fits T: "60" passes, while "60fps" stops at
// the "f" and fails, as do an empty text and a leading space. In the "60fps" case `out` has
// already been set to 60, so callers must drop it on failure. For floating types from_chars also
// accepts "nan" and "inf", which the callers' range tests have to catch.
template <class T>
bool parseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// The defaults, limits and exit statuses in this text are written out by hand. A change to
// SimOptions, kLastLevel, kMaxSimSeconds, kAutoplaySeconds or SimExit has to be repeated here, and
// so does a new kind of event in parseEvent.
const char* simHelp() {
  return R"(usage: trespass sim [options]

Runs the game without a window, audio device or real time: a fixed frame
rate, deterministic for a seed, with the log on stdout ("[frame time] line").

options:
  --scene NAME       scene to start (default: Splash); letters, digits, _ and -
  --level N          store level N (0..9) as the current level before starting
  --data-dir DIR     folder of the settings store (default: the XDG data folder)
  --seconds S        run for S seconds of sim time (default 10, at most a day: 86400)
  --frames N         run for N frames instead (at most a day of sim time)
  --fps F            frames per second (default 60)
  --seed N           random seed (default 1)
  --script FILE      JSON script of timed inputs (below)
  --offline          report no internet connection
  --strict           refuse a scene or prefab with any content error (an
                     unknown type or field, a wrong value, a dangling
                     reference) instead of skipping that part with an error line
  --autoplay MODE    a bot plays the running level through the player's inputs,
                     for the win panel (win) or to be caught (lose); one log
                     line per step ("autoplay: ..."); the run ends at the
                     outcome, or after 15 minutes of game time (--seconds
                     or --frames sets another limit); exit 0 on the outcome
                     asked for, else 5. With --level N the level also
                     counts as unlocked.
  --log WHERE        stdout (default), quiet, or a file path
  --debug-enemy      log each change of the enemy's state, one line each:
                     enemy: frame N: OLD -> NEW (why)
  --help             this text

script: {"events": [ ... ]}, each event with "at" (seconds) or "frame":
  {"at": 1.0, "pointer": "down", "x": 640, "y": 360}     screen pixels, origin bottom-left
  {"at": 1.0, "pointer": "down", "object": "/Path/To/Object"}
  {"at": 1.1, "pointer": "move", "x": 700, "y": 360}
  {"at": 1.2, "pointer": "up"}
  {"at": 1.0, "touch": "down", "finger": 2, "x": 900, "y": 300}   fingers kept apart by id;
  {"at": 1.1, "touch": "move", "finger": 2, "x": 950, "y": 300}   the first one down is the pointer
  {"at": 1.2, "touch": "up", "finger": 2}
  {"at": 1.3, "look": [12, -4]}                          turns the view as a right-button drag
  {"at": 2.0, "click": "/Canvas/Panel/Button"}           a UI button click
  {"at": 3.0, "key": "Escape", "down": true}
  {"at": 3.0, "axis": "Horizontal", "value": 1}          "value": null releases the axis
  {"at": 4.0, "call": "/GameManager", "component": "GameManager", "op": "Pause", "arg": 1}

  {"at": 5.0, "expect": {"fact": ..., "is": VALUE}}     checks one fact at that moment
  {"at": 5.0, "print": {"fact": ...}}                    logs it ("sim: print ... = VALUE")
facts:
  {"fact": "active", "object": "/Path"}                 the object's own active flag
  {"fact": "field", "object": "/Path", "component": "AudioSource", "field": "volume"}
                                                        a bound field, as a scene file writes it
  {"fact": "setting", "key": "Activity"}                a stored setting (null when absent)
  {"fact": "timeScale"}                                 the game's time scale
  {"fact": "analytics", "event": "MainMenu"}            true once that event was sent this run
  {"fact": "logged", "text": "some text"}               true once a line of the game's log (not
                                                        the sim's own "sim: " lines) held the text
A failed expectation logs the fact, the expected and the actual value; the run goes on.
Numbers compare within float precision.

"steps": [0.0167, 0.0171, ...] beside "events" gives each frame's time step: the run is then
exactly those frames (trespass play --record writes such scripts; replaying one gives the
same "trace hash" as the game played).

At the end the sim logs "sim: trace hash H", a fingerprint of the game's log lines from
the first frame on with their frame numbers.

exit status: 0 when the run completed; 2 for a bad option, 3 for a scene that
cannot be loaded, 4 for a bad script, 5 when the run completed but an
expectation failed, or the autoplay bot did not reach its outcome.
)";
}

// Walks the arguments once from left to right and stops at the first bad one. A repeated option
// overwrites the earlier value, so "--fps 30 --fps 60" runs at 60. Checks that depend on two
// options wait until after the loop, because the options may come in either order.
std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args, std::string& error) {
  SimOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument and moves `i` past it, so the loop does not read it as an option.
    // Whatever stands there is taken, even if it looks like an option: "--scene --offline" gives a
    // scene named "--offline". The pointer refers into `args` and stays valid for the whole call.
    auto value = [&]() -> const std::string* {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    const std::string* v = nullptr;
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so "--help --bogus" still ends in the unknown option error.
      o.help = true;
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--debug-enemy") {
      o.debugEnemy = true;
    } else if (a == "--strict") {
      o.strict = true;
    } else if (a == "--scene") {
      // When the value is missing, value() has already set `error`, so returning nothing is
      // enough. The other options with a value rely on this too.
      if (!(v = value())) return std::nullopt;
      // The name is not checked here; runSim refuses a bad one with its own exit status.
      o.scene = *v;
    } else if (a == "--level") {
      int level = 0;
      if (!(v = value())) return std::nullopt;
      // Parsed into a local first, so o.level stays empty unless a valid level was given. The text
      // is parsed before the range is tested, and a number too large for int already fails in
      // parseNumber.
      if (!parseNumber(*v, level) || level < 0 || level > kLastLevel) {
        error = "--level takes a level from 0 to " + std::to_string(kLastLevel) + ", not '" + *v + "'";
        return std::nullopt;
      }
      o.level = level;
    } else if (a == "--data-dir") {
      if (!(v = value())) return std::nullopt;
      o.dataDir = *v;
    } else if (a == "--seconds") {
      if (!(v = value())) return std::nullopt;
      // Lets runSim tell an explicit "--seconds 10" from the default of 10. With --autoplay the
      // first limits the run to 10 seconds, while the second leaves it at 15 minutes.
      o.lengthGiven = true;
      // The range is written as a negated "inside" test because every comparison with NaN is
      // false. "nan" is therefore refused here, where a test for "below 0 or above the limit"
      // would let it through.
      if (!parseNumber(*v, o.seconds) || !(o.seconds >= 0 && o.seconds <= kMaxSimSeconds)) {
        error = "--seconds takes a number of seconds, at most a day (86400), not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--frames") {
      long long frames = 0;
      if (!(v = value())) return std::nullopt;
      // This is only the cap for the highest rate, 86400 * 1000 = 86,400,000 frames, since --fps
      // may still follow. The test after the loop applies the real rate.
      if (!parseNumber(*v, frames) || frames < 0 || frames > kMaxSimFrames) {
        error = "--frames takes a whole number, at most a day's frames, not '" + *v + "'";
        return std::nullopt;
      }
      // Once set, the frame count beats --seconds in runSim, whichever of the two came last.
      o.frames = frames;
      o.lengthGiven = true;
    } else if (a == "--fps") {
      if (!(v = value())) return std::nullopt;
      // The lower bound keeps 1/fps finite and no longer than one second. The upper bound is the
      // rate that kMaxSimFrames is built on, so the two have to change together.
      if (!parseNumber(*v, o.fps) || !(o.fps >= 1 && o.fps <= 1000)) {
        error = "--fps takes a rate from 1 to 1000, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!(v = value())) return std::nullopt;
      // The seed is an unsigned 32-bit number, so "-1" and "4294967296" are both refused instead
      // of wrapping round.
      if (!parseNumber(*v, o.seed)) {
        error = "--seed takes a whole number, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--script") {
      if (!(v = value())) return std::nullopt;
      o.script = *v;
    } else if (a == "--autoplay") {
      if (!(v = value())) return std::nullopt;
      o.autoplay = parseAutoplayMode(*v);
      if (!o.autoplay) {
        error = "--autoplay takes win or lose, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--log") {
      if (!(v = value())) return std::nullopt;
      // Any text other than "stdout" and "quiet" is used as a file path by SimLog, so a misspelt
      // "quite" creates a file of that name.
      o.log = *v;
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  // At 60 frames per second the most that passes is 86400 * 60 = 5,184,000 frames. The division is
  // done in double, so a fractional rate is counted exactly as the run will use it.
  if (o.frames && static_cast<double>(*o.frames) / o.fps > kMaxSimSeconds) {
    error = "--frames " + std::to_string(*o.frames) + " is more than a day of sim time at this --fps";
    return std::nullopt;
  }
  return o;
}

}  // namespace tp::app
