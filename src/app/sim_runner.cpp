// SPDX-License-Identifier: MIT
#include "app/sim_runner.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "app/app_setup.h"
#include "app/autoplay/autoplay_bot.h"
#include "app/sim_script.h"
#include "app/trace_hash.h"
#include "enemy/enemy_debug.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/reflect/scene_loader.h"
#include "platform/reflect/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/store/player_prefs.h"

namespace tp::app {
namespace {

/// Lines to a file, with the frame and game time like the stdout sink.
class FileClockSink : public LogSink {
 public:
  // Opening the stream this way empties a file that already exists, so each run starts a new log.
  FileClockSink(const std::string& path, StdoutClockSink::Clock clock) : out_(path), clock_(std::move(clock)) {}
  bool ok() const { return static_cast<bool>(out_); }
  void write(const LogLine& line) override {
    auto [frame, time] = clock_();
    const char* level = line.level == LogLevel::Error ? "error: " : line.level == LogLevel::Warning ? "warning: " : "";
    out_ << '[' << frame << ' ' << time << "] " << level << line.text << '\n';
    // Flushed after each line, so the lines written so far are in the file even if the process
    // ends abruptly.
    out_.flush();
  }

 private:
  std::ofstream out_;
  StdoutClockSink::Clock clock_;
};

// Drops each line. SimLog installs it for "quiet", so that choice is added and removed like the
// others.
class NullSink : public LogSink {
 public:
  void write(const LogLine&) override {}
};

/// Installs the sink the options ask for; removes it when done.
class SimLog {
 public:
  explicit SimLog(const std::string& where) {
    // Lines can be logged before the engine is built and after it is gone, when there is no clock
    // to ask. Those are stamped with frame 0 and time 0.
    auto clock = [] {
      if (!Engine::exists()) return std::pair<long long, double>(0, 0.0);
      const Clock& c = Engine::current().clock();
      return std::pair<long long, double>(c.frameCount, c.time);
    };
    if (where == "stdout") {
      sink_ = logging::addSink(std::make_unique<StdoutClockSink>(clock));
    } else if (where == "quiet") {
      sink_ = logging::addSink(std::make_unique<NullSink>());
    } else {
      // A failed open need not set errno, so it is cleared first; otherwise a stale value from an
      // earlier call could be reported as the reason.
      errno = 0;
      auto file = std::make_unique<FileClockSink>(where, clock);
      // The state has to be read before the move below, which leaves `file` null. On failure sink_
      // stays null too, and the destructor has nothing to remove.
      ok_ = file->ok();
      if (!ok_) why_ = errno ? std::strerror(errno) : "it cannot be opened";
      if (ok_) sink_ = logging::addSink(std::move(file));
    }
  }
  ~SimLog() {
    if (sink_) logging::removeSink(sink_);
  }
  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }

 private:
  LogSink* sink_ = nullptr;
  bool ok_ = true;
  std::string why_;
};

/// Adds a sink for the length of a scope.
template <class Sink>
class ScopedSink {
 public:
  // The logging code owns the sink, and this class keeps only a plain pointer to reach it and to
  // remove it. The cast back is valid because the sink added is the one just built as a Sink.
  template <class... A>
  explicit ScopedSink(A&&... a) : sink_(static_cast<Sink*>(logging::addSink(std::make_unique<Sink>(std::forward<A>(a)...)))) {}
  ~ScopedSink() { logging::removeSink(sink_); }
  // A copy would remove the same sink a second time.
  ScopedSink(const ScopedSink&) = delete;
  ScopedSink& operator=(const ScopedSink&) = delete;
  Sink& operator*() const { return *sink_; }
  Sink* operator->() const { return sink_; }

 private:
  Sink* sink_;
};

/// The exit status of an autoplay run, with its last line.
int autoplayStatus(AutoplayMode mode, AutoplayBot::Outcome outcome, long long frames) {
  // An outcome still at Playing means that the frames ran out. One that is neither Playing nor the
  // wanted outcome is reported as the opposite of what was asked.
  const AutoplayBot::Outcome wanted = mode == AutoplayMode::Win ? AutoplayBot::Outcome::Won : AutoplayBot::Outcome::Lost;
  if (outcome == wanted) {
    log(std::string("autoplay: done: the level was ") + (mode == AutoplayMode::Win ? "won" : "lost") + " as asked");
    return kSimCompleted;
  }
  if (outcome == AutoplayBot::Outcome::Playing)
    error("autoplay: failed: no outcome within " + std::to_string(frames) + " frames");
  else
    error(std::string("autoplay: failed: the level was ") + (mode == AutoplayMode::Win ? "lost" : "won"));
  return kSimFailedExpectation;
}

}  // namespace

// Checks the log, the scene name and the script before any service starts, each with its own exit
// status. Errors up to the scene load go to stderr, because the log may be quiet or a file. After
// that the order is fixed: sinks, services, settings, then the engine with its scene, and the
// teardown in reverse.
int runSim(const SimOptions& o) {
  SimLog simLog(o.log);
  if (!simLog.ok()) {
    std::fprintf(stderr, "trespass sim: cannot write the log to '%s': %s\n", o.log.c_str(), simLog.why().c_str());
    return kSimBadOption;
  }
  if (!SceneManager::isValidSceneName(o.scene)) {
    std::fprintf(stderr, "trespass sim: scene name '%s' is refused: use letters, digits, '_' or '-'\n",
                 o.scene.c_str());
    return kSimBadScene;
  }
  std::unique_ptr<SimScript> script;
  if (o.script) {
    try {
      script = std::make_unique<SimScript>(SimScript::load(*o.script));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "trespass sim: %s\n", e.what());
      return kSimBadScript;
    }
  }

  // An empty script stands in when none was given, so the code below needs no test for null.
  SimScript none = SimScript::parse({{"events", nlohmann::json::array()}});
  SimScript& events = script ? *script : none;
  // The texts are collected from the script and watched before the services start, so a line
  // logged during loading can already satisfy a "logged" fact.
  ScopedSink<LogWatch> watch(events.watchedTexts());
  ScopedSink<TraceHash> trace;
  SimChecks checks{*watch};

  SceneLoader::readAhead(o.scene);  // read on workers while the services start
  startServices({o.dataDir, o.offline, false});
  enemy_debug::setStateLog(o.debugEnemy);
  // Written after the services start with their data folder and before the scene loads, so the
  // scene finds the level already stored.
  if (o.level) PlayerPrefs::SetInt("Activity", *o.level);
  // A player who plays level N has unlocked it; the win then moves the unlock on.
  if (o.level && o.autoplay && PlayerPrefs::GetInt("UnlockedLevel", 0) < *o.level)
    PlayerPrefs::SetInt("UnlockedLevel", *o.level);
  if (events.screen()) Camera::setScreenSize(*events.screen());
  int status = kSimCompleted;
  SceneLoader::setStrict(o.strict);
  {
    // The inner block destroys the engine before stopServices runs.
    Engine engine({o.seed});
    if (!SceneManager::loadSceneNow(o.scene)) {
      std::fprintf(stderr, "trespass sim: scene '%s' cannot be loaded%s (see the log)\n", o.scene.c_str(),
                   o.strict ? " (--strict refuses any content error)" : "");
      status = kSimBadScene;
    } else {
      // A recorded game gives each frame's step; otherwise every frame is 1/fps.
      const std::vector<double>& steps = events.steps();
      // Recorded steps win over every length option, then --frames, then the autoplay limit, then
      // the seconds. At 60 frames per second the default 10 seconds give 600 frames and an
      // autoplay run gets 900 * 60 = 54000.
      const long long frames = !steps.empty()                  ? static_cast<long long>(steps.size())
                               : o.frames                        ? *o.frames
                               : o.autoplay && !o.lengthGiven ? std::llround(kAutoplaySeconds * o.fps)
                                                                 : std::llround(o.seconds * o.fps);
      std::optional<AutoplayBot> bot;
      if (o.autoplay) bot.emplace(*o.autoplay, o.seed);
      AutoplayBot::Outcome outcome = AutoplayBot::Outcome::Playing;
      long long f = 0;
      // An outcome from the bot ends the loop early; without a bot it stays at Playing and only
      // the frame count ends it. `f` is then the number of frames really run.
      for (; f < frames && outcome == AutoplayBot::Outcome::Playing; ++f) {
        const double dt = steps.empty() ? 1.0 / o.fps : steps[static_cast<size_t>(f)];
        // The step has not happened yet, so the script is asked about the frame to come: its
        // number is one above the clock's and its time is later by dt. With frameCount at 0, an
        // event for frame 1 is applied now. Inputs and the bot both act before engine.step, so
        // that same frame sees them.
        for (const SimEvent* e : events.due(engine.clock().frameCount + 1, engine.clock().unscaledTime + dt))
          applySimEvent(*e, checks);
        if (bot) outcome = bot->frame(engine.clock().unscaledTime);
        engine.step(dt);
      }
      log("sim: ran " + std::to_string(f) + " frames, scene '" + SceneManager::activeSceneName() + "'");
      if (bot) status = autoplayStatus(*o.autoplay, outcome, frames);
    }
  }
  stopServices();
  enemy_debug::setStateLog(false);
  // The text is made before the line is logged, so the hash printed does not include its own line.
  log("sim: trace hash " + trace->text());
  // Only a run that completed is turned into a failed one; a scene that could not be loaded keeps
  // its own status.
  if (status == kSimCompleted && checks.failed > 0) {
    error("sim: " + std::to_string(checks.failed) + " expectation(s) failed");
    status = kSimFailedExpectation;
  }
  return status;
}

// The options are parsed in full before help is looked at, so a bad option wins over --help.
int simMain(const std::vector<std::string>& args) {
  std::string error;
  auto options = parseSimOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "trespass sim: %s (see trespass sim --help)\n", error.c_str());
    return kSimBadOption;
  }
  if (options->help) {
    std::fputs(simHelp(), stdout);
    return kSimCompleted;
  }
  return runSim(*options);
}

}  // namespace tp::app
