// SPDX-License-Identifier: MIT
#include "platform/render/gl/play.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/core/device_layer.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/reflect/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/input/input.h"
#include "platform/render/debug_draw.h"
#include "platform/render/gl/camera_view.h"
#include "platform/render/gl/debug_overlay.h"
#include "platform/render/gl/painter2d.h"
#include "platform/render/gl/scene_renderer.h"
#include "platform/render/gl/screenshot.h"
#include "platform/render/gl/sdl_input.h"
#include "platform/render/gl/text_painter.h"
#include "platform/render/gl/texture_cache.h"
#include "platform/render/gl/ui_painter.h"
#include "platform/render/render_world.h"

namespace tp {
namespace {

// Parses the options of the windowed game and runs it. runWindowed opens the window, sets up the
// renderers, adds a draw system to the engine and loads the first scene; its loop then polls
// events, feeds input, steps the engine, which draws through that system, and swaps buffers. A run
// with a frame count uses a fixed step and does not wait, while an open-ended run follows real
// time and pauses out of focus. Teardown goes in reverse: engine, renderers, window, SDL. At
// program start the entry points are stored in the device slots.
constexpr double frameTime = 1.0 / 60;
/// A slow frame advances the game by at most this much, so a hitch never jumps it.
constexpr double maxFrameDelta = 0.1;

/// Draws the frame in the engine's render step: the 3D scene, then the UI.
class GlDrawSystem : public EngineSystem {
 public:
  // Keeps references, so the window, the renderer and both painters must outlive the engine that
  // owns this system.
  GlDrawSystem(GlWindow& window, SceneRenderer& scene, gl::Painter2D& painter, gl::TextPainter& text)
      : window_(window), scene_(scene), painter_(painter), text_(text), ui_(painter, text, scene.textures()) {}
  FramePhase phase() const override { return FramePhase::Draw; }

  void render() override {
    if (Input::getKeyDown("f3")) DebugDraw::setEnabled(!DebugDraw::enabled());
    glm::ivec2 size = window_.drawableSize();
    RenderWorld& world = Engine::current().system<RenderWorld>();
    // One view serves both the scene and the overlay, so debug lines land on the things they mark.
    const ViewParams view = gl::mainCameraView(size.x, size.y);
    world.collect(view, frame_);
    scene_.render(frame_, size.x, size.y);
    ui_.draw(size.x, size.y);
    gl::paintDebugOverlay(painter_, text_, view, size.x, size.y);
  }

 private:
  GlWindow& window_;
  SceneRenderer& scene_;
  gl::Painter2D& painter_;
  gl::TextPainter& text_;
  gl::UiPainter ui_;
  FrameScene frame_;
};

// Reads the argument after args[i] and leaves i on it, so the caller's loop carries on behind the
// value; out changes only on success. The text must be used up whole: "12" passes, "12x" stops at
// the x and fails. The cap of 1000000 also catches strtol's overflow result and keeps the cast to
// int exact.
bool readInt(const std::vector<std::string>& args, std::size_t& i, int& out, int min, std::string& error) {
  if (i + 1 >= args.size()) {
    error = args[i] + " needs a number";
    return false;
  }
  const std::string& text = args[++i];
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < min || v > 1000000) {
    error = args[i - 1] + ": '" + text + "' is not a whole number of at least " + std::to_string(min);
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

}  // namespace

std::string playUsage() {
  return R"(usage: trespass play [options]

  --scene NAME         scene to start (default: Splash)
  --frames N           run N frames of 1/60 s, then stop
  --screenshot FILE    write the last frame to FILE as PNG (one frame unless --frames)
  --size WxH           window size (default: 1280x720)
  --fullscreen         start fullscreen (F11 switches at any time)
  --gl es|core|auto    OpenGL ES 3.0, desktop OpenGL 3.3 core, or ES then core (default)
  --seed N             random seed (default: 1)
  --debug-overlay      start with the debug overlay on (F3 switches it at any time)
  --help               this text

  Mouse: the finger (left button); look around by dragging on the free screen
  (left button) or anywhere (right button). Fingers: the on-screen stick walks,
  a second finger dragging on the free screen looks around.
  WASD or arrows, or a gamepad's left stick: move. Escape: back. F11: fullscreen.
  F3: the debug overlay (the enemy's sight rays, state, target and path; trigger zones).
  Needs a display; without one, use trespass sim.
)";
}

// Later options overwrite earlier ones, and a failure leaves those already read in o. An unknown
// option and its value count as two separate arguments, so "--other 5" puts both into unparsed.
bool parsePlayOptions(const std::vector<std::string>& args, PlayOptions& o, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--scene") {
      if (!value(o.scene)) return false;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return false;
    } else if (a == "--frames") {
      if (!readInt(args, i, o.frames, 1, error)) return false;
    } else if (a == "--seed") {
      int seed = 0;
      if (!readInt(args, i, seed, 0, error)) return false;
      o.seed = static_cast<std::uint32_t>(seed);
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--debug-overlay") {
      o.debugOverlay = true;
    } else if (a == "--size") {
      std::string size;
      if (!value(size)) return false;
      int w = 0, h = 0;
      char x = 0, extra = 0;
      // A fourth match means trailing text: "1280x720" gives 3 matches, "1280x720p" gives 4 and
      // "1280" gives 1.
      if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 16 || h < 16 ||
          w > 16384 || h > 16384) {
        error = "--size: '" + size + "' is not WIDTHxHEIGHT (16 to 16384 each)";
        return false;
      }
      o.width = w;
      o.height = h;
    } else if (a == "--gl") {
      std::string api;
      if (!value(api)) return false;
      if (api == "es") o.api = GlApi::Es;
      else if (api == "core") o.api = GlApi::Core;
      else if (api == "auto") o.api = GlApi::Auto;
      else {
        error = "--gl: '" + api + "' is not es, core or auto";
        return false;
      }
    } else {
      o.unparsed.push_back(a);
    }
  }
  return true;
}

int runWindowed(const PlayOptions& options) {
  std::string why;
  if (!displayAvailable(why)) {
    std::fprintf(stderr, "trespass play: %s.\nThe windowed game needs a display; run the game headless with `trespass sim` (see trespass sim --help).\n",
                 why.c_str());
    return 1;
  }
  // Hints have to be set before the window opens. These ask for full-resolution drawables, stop
  // mouse input from arriving a second time as touch, and keep a fullscreen window up when it
  // loses focus.
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
    warning(std::string("input: SDL game controllers do not start: ") + SDL_GetError());

  WindowOptions wo;
  wo.width = options.width;
  wo.height = options.height;
  wo.fullscreen = options.fullscreen;
  wo.api = options.api;
  std::unique_ptr<GlWindow> window = GlWindow::open(wo, why);
  if (!window) {
    const bool noDisplay = why.rfind("no display", 0) == 0;
    std::fprintf(stderr, "trespass play: %s.\n%s", why.c_str(),
                 noDisplay ? "Run the game headless with `trespass sim` instead.\n"
                           : "The game needs OpenGL ES 3.0 or OpenGL 3.3; `trespass sim` runs it without a window.\n");
    SDL_Quit();
    return 1;
  }
  log("play: " + window->description() + (window->vsync() ? ", vsync" : ", no vsync"));

  int status = 0;
  {
    // This inner block ends before window.reset(), so GL objects are deleted while their context
    // still exists. The engine is declared after the renderers and so goes before them, along with
    // the draw system that refers to them.
    SceneRenderer scene;
    gl::Painter2D painter;
    gl::TextPainter text;
    if (!scene.init(why) || !painter.init(why)) {
      std::fprintf(stderr, "trespass play: %s\n", why.c_str());
      return 1;
    }
    text.init();

    Engine engine({options.seed});
    DebugDraw::setEnabled(options.debugOverlay);
    engine.addSystem(std::make_unique<GlDrawSystem>(*window, scene, painter, text));
    if (options.beforeFirstScene) options.beforeFirstScene();
    // A failed load skips the loop through status but still takes the normal way out.
    if (!SceneManager::loadSceneNow(options.scene)) {
      std::fprintf(stderr, "trespass play: the scene '%s' does not load (see the log above)\n", options.scene.c_str());
      status = 3;
    }

    const bool capture = !options.screenshot.empty();
    // A screenshot without a frame count means one frame; 0 means no limit.
    const int frames = options.frames > 0 ? options.frames : (capture ? 1 : 0);
    SdlInput input;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    for (int frame = 0; status == 0 && (frames == 0 || frame < frames);) {
      auto frameStart = clock::now();
      glm::ivec2 drawable = window->drawableSize(), windowSize = window->windowSize();
      // Converts window units to drawable pixels: 2560 over 1280 gives a scale of 2. The floor of
      // 1 avoids a division by zero when the window has no size.
      input.setScale(glm::vec2(drawable) / glm::max(glm::vec2(windowSize), glm::vec2(1)), drawable);
      input.beginFrame();
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        input.handle(e);
        SdlInput::feedKey(e);
      }
      if (input.quitRequested()) break;
      if (input.fullscreenToggled()) window->setFullscreen(!window->fullscreen());

      // Out of focus the game waits (a fixed-length run never does).
      if (!input.focused() && frames == 0) {
        // With a null event the wait leaves whatever arrives in the queue for the next poll.
        // Moving last forward keeps the time spent waiting out of the next step.
        SDL_WaitEventTimeout(nullptr, 100);
        last = clock::now();
        continue;
      }

      Camera::setScreenSize(glm::vec2(drawable));
      input.feedEngine(drawable);
      double real = std::chrono::duration<double>(frameStart - last).count();
      last = frameStart;
      // A hitch of 0.25 s moves an open-ended game by 0.1 s; a fixed-length run gets the same step
      // whatever the clock says.
      double dt = frames > 0 ? frameTime : std::clamp(real, 0.0, maxFrameDelta);
      if (options.beforeStep) options.beforeStep(dt);
      engine.step(dt);
      ++frame;

      // frame has already been counted up, so equality means the last frame. The pixels have to be
      // read before swap, after which the back buffer's contents are undefined.
      if (capture && frame == frames) {
        glm::ivec2 size = window->drawableSize();
        if (!saveScreenshot(options.screenshot, size.x, size.y, why)) {
          std::fprintf(stderr, "trespass play: %s\n", why.c_str());
          status = 4;
        } else {
          log("play: wrote " + options.screenshot);
        }
      }
      window->swap();
      // Without vsync, sleep out the rest of the frame (fixed-length runs go flat out).
      if (!window->vsync() && frames == 0) {
        // With 5 ms of work done, about 11.7 ms are left to sleep.
        auto spent = clock::now() - frameStart;
        auto budget = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(frameTime));
        if (spent < budget) std::this_thread::sleep_for(budget - spent);
      }
    }
  }
  // The window has to go before SDL_Quit shuts down the video system beneath it.
  window.reset();
  SDL_Quit();
  return status;
}

}  // namespace tp

namespace {

// Initialising this constant runs the lambda at program start, which fills the slots; the value
// itself carries nothing.
const bool kInDeviceLayer = [] {
  tp::DeviceLayer& slots = tp::devices::slots();
  slots.playUsage = &tp::playUsage;
  slots.parsePlayOptions = &tp::parsePlayOptions;
  slots.runWindowed = &tp::runWindowed;
  return true;
}();

}  // namespace
