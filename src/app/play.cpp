// SPDX-License-Identifier: MIT
#include "app/play.h"

#include <cstdio>
#include <memory>

#include "app/app_setup.h"
#include "app/play_recorder.h"
#include "app/sim_runner.h"
#include "app/sim_script.h"
#include "app/trace_hash.h"
#include "platform/core/device_layer.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/reflect/scene_loader.h"
#include "platform/render/gl/play.h"

namespace tp::app {
namespace {

// Runs the game in a window, optionally fed by a script and recorded. playMain lets the device
// layer parse its own options first and handles those it left in unparsed, then passes the window
// loop two callbacks: beforeFirstScene starts the services, and beforeStep feeds the script events
// that are due and records the time step. After the loop it stops the services, logs the trace
// hash, saves the recording and works out the exit status. PlayLog lives through all of this, so
// the closing lines still reach stderr.
const char* kAppOptions = R"(  --data-dir DIR     folder of the settings store (default: the XDG data folder)
  --offline          report no internet connection
  --strict           refuse a scene or prefab with any content error instead
                     of skipping that part with an error line
  --script FILE      feed the game a sim script's events as it runs (see trespass sim --help)
  --record FILE      write the inputs of the game played and each frame's time step as a
                     sim script; trespass sim --script FILE replays it to the same outcome
                     (the same "trace hash", which both log at the end)
)";

/// Where `trespass play` sends its lines: stderr as ever, and the trace.
struct PlayLog {
  // addSink takes over ownership and returns a plain pointer, so these three may be used just
  // until the destructor removes the sinks.
  LogSink* stderrSink = logging::addSink(std::make_unique<StderrSink>());
  TraceHash* trace = static_cast<TraceHash*>(logging::addSink(std::make_unique<TraceHash>()));
  LogWatch* watch;
  explicit PlayLog(std::vector<std::string> watched)
      : watch(static_cast<LogWatch*>(logging::addSink(std::make_unique<LogWatch>(std::move(watched))))) {}
  ~PlayLog() {
    logging::removeSink(watch);
    logging::removeSink(trace);
    logging::removeSink(stderrSink);
  }
};

}  // namespace

int playMain(const std::vector<std::string>& args) {
  std::string error;
  const DeviceLayer* window = &devices::layer(error);
  // A layer that lacks one of these hooks cannot run a window; the message printed is the one
  // devices::layer left in error.
  if (!window->runWindowed || !window->parsePlayOptions || !window->playUsage) {
    std::fprintf(stderr, "trespass play: %s\n", error.c_str());
    return 1;
  }
  error.clear();
  PlayOptions options;
  if (!window->parsePlayOptions(args, options, error)) {
    std::fprintf(stderr, "trespass play: %s (see trespass play --help)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s%s", window->playUsage().c_str(), kAppOptions);
    return 0;
  }
  Startup startup;
  startup.realDevices = true;
  std::optional<std::filesystem::path> scriptFile, recordFile;
  // An option that needs a value but comes last has hasValue false and is reported as unknown.
  for (size_t i = 0; i < options.unparsed.size(); ++i) {
    const std::string& a = options.unparsed[i];
    const bool hasValue = i + 1 < options.unparsed.size();
    if (a == "--offline") {
      startup.offline = true;
    } else if (a == "--strict") {
      SceneLoader::setStrict(true);
    } else if (a == "--data-dir" && hasValue) {
      startup.dataDir = options.unparsed[++i];
    } else if (a == "--script" && hasValue) {
      scriptFile = options.unparsed[++i];
    } else if (a == "--record" && hasValue) {
      recordFile = options.unparsed[++i];
    } else {
      std::fprintf(stderr, "trespass play: unknown option '%s' (see trespass play --help)\n", a.c_str());
      return 2;
    }
  }
  // An empty event list stands in when no script is given, so the log watch and beforeStep need no
  // case of their own for it.
  SimScript script = SimScript::parse({{"events", nlohmann::json::array()}});
  if (scriptFile) {
    try {
      script = SimScript::load(*scriptFile);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "trespass play: %s\n", e.what());
      return kSimBadScript;
    }
  }

  // Comes after the script is loaded, because a LogWatch answers just for the texts it was built
  // with.
  PlayLog playLog(script.watchedTexts());
  SimChecks checks{*playLog.watch};
  std::unique_ptr<PlayRecorder> recorder;
  if (recordFile) recorder = std::make_unique<PlayRecorder>();
  options.beforeFirstScene = [startup] { startServices(startup); };
  // Captures the script, checks and recorder by reference; they are locals of this function and so
  // outlive the runWindowed call that uses them.
  options.beforeStep = [&](double dt) {
    const Clock& clock = Engine::current().clock();
    // Asks with the numbers the coming frame will have: while the clock still reads frame 41, the
    // events of frame 42 are fed, so that this step sees them.
    for (const SimEvent* e : script.due(clock.frameCount + 1, clock.unscaledTime + dt)) {
      if (recorder && !e->isInput()) recorder->keep(*e);  // input is recorded as it is fed
      applySimEvent(*e, checks);
    }
    if (recorder) recorder->step(dt);
  };
  SceneLoader::readAhead(options.scene);  // read on workers while the window opens
  int status = window->runWindowed(options);
  stopServices();
  log("play: trace hash " + playLog.trace->text());
  if (recorder) {
    std::string why;
    if (!recorder->save(*recordFile, why)) {
      std::fprintf(stderr, "trespass play: cannot write the recording to '%s': %s\n", recordFile->c_str(), why.c_str());
      // A recording that cannot be written turns a good run into status 4, but does not hide a
      // failure the window loop returned.
      if (status == 0) status = 4;
    } else {
      log("play: recorded the game in " + recordFile->string());
    }
  }
  // Looked at just while the status is still 0, so an earlier failure keeps its code: a lost
  // recording gives 4 even when expectations failed as well.
  if (status == 0 && checks.failed > 0) {
    tp::error("play: " + std::to_string(checks.failed) + " expectation(s) failed");
    status = kSimFailedExpectation;
  }
  return status;
}

}  // namespace tp::app
