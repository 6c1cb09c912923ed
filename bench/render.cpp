// SPDX-License-Identifier: MIT
// Frame cost of the windowed game's drawing at 1280x720: 500 lit boxes from
// scene components, particles, and a full-screen UI of panels, buttons and
// text, through the same renderer as `trespass play`. Runs on the display in
// DISPLAY, or starts its own Xvfb (Mesa's software GL) when there is none.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/gl/camera_view.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gl_window.h"
#include "platform/render/gl/painter2d.h"
#include "platform/render/gl/scene_renderer.h"
#include "platform/render/gl/text_painter.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_world.h"

namespace {

/// Starts Xvfb on a free display when DISPLAY is not set; stops it at exit.
struct OwnDisplay {
  pid_t pid = -1;
  OwnDisplay() {
    const char* d = std::getenv("DISPLAY");
    if (d && *d) return;
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  }
  ~OwnDisplay() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

void buildScene() {
  using namespace tp;
  auto& camera = GameObject::create("Camera");
  camera.setTag("MainCamera");
  camera.node().setPosition({0, 12, -30});
  camera.node().lookAt({0, 0, 10});
  auto& sun = GameObject::create("Sun").addComponent<Light>();
  sun.node().setEulerAngles({50, 30, 0});
  auto wood = std::make_shared<Material>("Wood");
  wood->setTexture(Texture::find("wood"));
  auto plain = std::make_shared<Material>("Plain");
  plain->setColor({0.8f, 0.75f, 0.7f, 1});
  for (int i = 0; i < 500; ++i) {
    auto& box = GameObject::create("Box" + std::to_string(i)).addComponent<MeshRenderer>();
    box.node().setPosition({(i % 25) * 2.0f - 24, (i / 250) * 1.5f, (i / 25 % 10) * 3.0f});
    box.node().setEulerAngles({0, i * 7.0f, 0});
    box.setSharedMaterial(i % 3 == 0 ? wood : plain);
  }
  auto& floor = GameObject::create("Floor").addComponent<MeshRenderer>();
  floor.mesh = PrimitiveType::Plane;
  floor.node().setLocalScale({6, 1, 6});
  floor.setSharedMaterial(plain);
  auto& sparks = GameObject::create("Sparks").addComponent<ParticleSystem>();
  sparks.settings.rate = 100;
  sparks.settings.lifetime = 2;
  sparks.settings.size = 0.3f;
}

/// A full-screen menu: a backdrop, a panel, 12 buttons with labels and a title.
void drawUi(tp::gl::Painter2D& p, tp::gl::TextPainter& text, int w, int h) {
  glm::vec2 white = text.whiteUv();
  p.begin(w, h);
  p.rect(text.atlas(), {0, 0}, {float(w), float(h)}, white, white, {0, 0, 0, 0.25f});
  p.rect(text.atlas(), {80, 60}, {float(w) - 80, float(h) - 60}, white, white, {0.1f, 0.12f, 0.2f, 0.85f});
  text.draw(p, "Trespass - Level Selection", {120, 80}, 40, {1, 1, 1, 1});
  for (int i = 0; i < 12; ++i) {
    glm::vec2 at(140 + (i % 4) * 260.0f, 180 + (i / 4) * 150.0f);
    p.rect(text.atlas(), at, at + glm::vec2(220, 110), white, white, {0.95f, 0.6f, 0.2f, 1});
    text.draw(p, "Level " + std::to_string(i + 1), at + glm::vec2(40, 30), 28, {0.1f, 0.1f, 0.1f, 1});
    text.draw(p, "Tap to play", at + glm::vec2(40, 70), 16, {0.2f, 0.2f, 0.2f, 1});
  }
  text.draw(p, "Cash: 1200   Outfit: 2   Sound: on", {120, float(h) - 100}, 22, {1, 1, 0.8f, 1});
  p.end();
}

void BM_GameplayFrame(benchmark::State& state) {
  static OwnDisplay display;
  std::string error;
  tp::WindowOptions options;
  options.vsync = false;
  auto window = tp::GlWindow::open(options, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  tp::SceneRenderer renderer;
  tp::gl::Painter2D painter;
  tp::gl::TextPainter text;
  if (!renderer.init(error) || !painter.init(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  text.init();
  tp::Engine engine;
  buildScene();
  tp::FrameScene frame;
  glm::ivec2 size = window->drawableSize();
  std::printf("%s, %dx%d\n", window->description().c_str(), size.x, size.y);
  for (auto _ : state) {
    engine.step(1.0 / 60);
    engine.system<tp::RenderWorld>().collect(tp::gl::mainCameraView(size.x, size.y), frame);
    renderer.render(frame, size.x, size.y);
    drawUi(painter, text, size.x, size.y);
    tp::gl::glFinish();
    window->swap();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawn"] = renderer.stats().itemsDrawn;
  state.counters["culled"] = renderer.stats().itemsCulled;
  state.counters["draw_calls"] = renderer.stats().drawCalls + painter.drawCalls();
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
