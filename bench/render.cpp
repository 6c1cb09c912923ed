// SPDX-License-Identifier: MIT
// Frame cost of the windowed game's drawing at 1280x720: the gameplay scene
// with its models (skinned characters, shadows); 500 lit boxes from
// scene components, particles, and a full-screen UI of real UI components
// (canvases, images, buttons, text, a slider, a radial fill), through the same
// renderer and UI painter as `trespass play`; and the UI alone. Runs on the display in
// DISPLAY, or starts its own Xvfb (Mesa's software GL) when there is none.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/reflect/scene_loader.h"
#include "platform/render/camera.h"
#include "platform/render/gl/camera_view.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gl_window.h"
#include "platform/render/gl/painter2d.h"
#include "platform/render/gl/scene_renderer.h"
#include "platform/render/gl/text_painter.h"
#include "platform/render/gl/ui_painter.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_world.h"
#include "platform/ui/ui_system.h"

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

/// A full-screen menu of real UI components, laid out for 1280 x 720: a
/// backdrop, a panel, a title, 12 level buttons (each an image with an icon
/// sprite and two labels) and a status line; over it a HUD canvas with a
/// radial timer, a slider and a hint with an outline.
int buildUi() {
  using tp::Json;
  auto rect = [](const std::string& name, glm::vec2 min, glm::vec2 size, Json components, Json children = Json::array()) {
    Json list = {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"pivot", {0, 0}},
                  {"anchoredPosition", {min.x, min.y}}, {"sizeDelta", {size.x, size.y}}}};
    for (auto& c : components) list.push_back(c);
    return Json{{"name", name}, {"id", name}, {"components", list}, {"children", children}};
  };
  auto image = [](glm::vec4 c, Json extra = Json::object()) {
    Json j = {{"type", "Image"}, {"color", {c.r, c.g, c.b, c.a}}};
    j.update(extra);
    return j;
  };
  auto text = [](const std::string& t, int size, glm::vec4 c, const char* alignment = "UpperLeft") {
    return Json{{"type", "Text"}, {"text", t}, {"fontSize", size}, {"alignment", alignment}, {"color", {c.r, c.g, c.b, c.a}}};
  };
  auto canvas = [](const std::string& name, int order, Json children) {
    return Json{{"name", name},
                {"components", {{{"type", "Canvas"}, {"sortingOrder", order}},
                                {{"type", "CanvasScaler"}, {"referenceResolution", {1280, 720}}},
                                {{"type", "GraphicRaycaster"}}}},
                {"children", children}};
  };
  Json menu = Json::array();
  menu.push_back(rect("Backdrop", {0, 0}, {1280, 720}, {image({0, 0, 0, 0.25f})}));
  menu.push_back(rect("Panel", {80, 60}, {1120, 600}, {image({0.1f, 0.12f, 0.2f, 0.85f})}));
  menu.push_back(rect("Title", {120, 580}, {1040, 60}, {text("Trespass - Level Selection", 40, {1, 1, 1, 1})}));
  for (int i = 0; i < 12; ++i) {
    std::string n = std::to_string(i + 1);
    Json labels = {rect("Icon" + n, {150, 30}, {50, 50}, {image({1, 1, 1, 1}, {{"sprite", "wood"}})}),
                   rect("Name" + n, {20, 50}, {180, 40}, {text("Level " + n, 28, {0.1f, 0.1f, 0.1f, 1})}),
                   rect("Hint" + n, {20, 15}, {180, 30}, {text("Tap to play", 16, {0.2f, 0.2f, 0.2f, 1})})};
    glm::vec2 at(140 + (i % 4) * 260.0f, 430 - (i / 4) * 150.0f);
    menu.push_back(rect("Level" + n, at, {220, 110},
                        {image({0.95f, 0.6f, 0.2f, 1}), {{"type", "Button"}, {"interactable", i < 9}}}, labels));
  }
  menu.push_back(rect("Status", {120, 70}, {1040, 40}, {text("Cash: 1200   Outfit: 2   Sound: on", 22, {1, 1, 0.8f, 1})}));

  Json fill = {{"name", "Fill"}, {"id", "Fill"},
               {"components", {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
                               image({0.3f, 0.8f, 0.3f, 1})}}};
  Json hud = {rect("Timer", {1160, 640}, {64, 64},
                   {image({1, 1, 1, 0.9f}, {{"imageType", "Filled"}, {"fillMethod", "Radial"}, {"fillAmount", 0.6f}})}),
              rect("Volume", {1000, 20}, {240, 16}, {image({0.2f, 0.2f, 0.2f, 1}), {{"type", "Slider"}, {"fillRect", "Fill"}, {"value", 0.7f}}},
                   {fill}),
              rect("Tip", {20, 680}, {700, 30},
                   {text("Sneak past the owner while the timer runs", 20, {1, 1, 1, 1}),
                    {{"type", "Outline"}, {"effectColor", {0, 0, 0, 1}}, {"effectDistance", {1, -1}}}})};
  Json ui = {canvas("Menu", 0, menu), canvas("Hud", 1, hud)};
  for (auto& root : ui) tp::SceneLoader::instantiate(root, nullptr, "bench");
  return static_cast<int>(tp::UISystem::get().drawables().size());
}

struct Frame {
  std::unique_ptr<tp::GlWindow> window;
  tp::SceneRenderer renderer;
  tp::gl::Painter2D painter;
  tp::gl::TextPainter text;
  std::string error;
  bool open() {
    static OwnDisplay display;
    tp::WindowOptions options;
    options.vsync = false;
    window = tp::GlWindow::open(options, error);
    if (!window || !renderer.init(error) || !painter.init(error)) return false;
    text.init();
    return true;
  }
};

/// Frames of what `parts` names: the 3D scene (500 lit boxes, particles, the
/// engine's step), the UI, or both (one frame of play).
enum Parts { Scene = 1, Ui = 2, Both = 3 };

void runFrames(benchmark::State& state, int parts) {
  Frame f;
  if (!f.open()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  tp::Engine engine;
  glm::ivec2 size = f.window->drawableSize();
  tp::Camera::setScreenSize(glm::vec2(size));
  if (parts & Scene) buildScene();
  const int elements = (parts & Ui) ? buildUi() : 0;
  tp::gl::UiPainter ui(f.painter, f.text, f.renderer.textures());
  tp::FrameScene frame;
  static bool told = false;
  if (parts == Both && !told && (told = true))
    std::printf("%s, %dx%d, %d UI elements\n", f.window->description().c_str(), size.x, size.y, elements);
  for (auto _ : state) {
    engine.step(1.0 / 60);
    if (parts & Scene) engine.system<tp::RenderWorld>().collect(tp::gl::mainCameraView(size.x, size.y), frame);
    f.renderer.render(frame, size.x, size.y);
    if (parts & Ui) ui.draw(size.x, size.y);
    tp::gl::glFinish();
    f.window->swap();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  if (parts & Scene) {
    state.counters["drawn"] = f.renderer.stats().itemsDrawn;
    state.counters["culled"] = f.renderer.stats().itemsCulled;
    state.counters["scene_draw_calls"] = f.renderer.stats().drawCalls;
  }
  if (parts & Ui) {
    state.counters["ui_elements"] = elements;
    state.counters["ui_draw_calls"] = f.painter.drawCalls();
  }
}

/// The gameplay scene as shipped, both characters shown and running (skinned),
/// shadows on, seen from high in front so the whole house is in view.
void BM_GameplaySceneWithModels(benchmark::State& state) {
  Frame f;
  if (!f.open()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  tp::Engine engine;
  glm::ivec2 size = f.window->drawableSize();
  tp::Camera::setScreenSize(glm::vec2(size));
  engine.replaceActiveScene(tp::SceneLoader::load("GamePlayScene"));
  engine.step(1.0 / 60);
  std::vector<tp::GameObject*> characters;
  for (const char* name : {"Player", "Drevvy"})
    if (tp::GameObject* o = engine.activeScene().findByPath(name)) characters.push_back(o);
  // The level's flow hides the characters during its cutscenes; here they stay in view.
  auto show = [&] {
    for (tp::GameObject* o : characters)
      if (!o->activeSelf()) {
        o->setActive(true);
        if (auto* a = o->getComponent<tp::Animator>()) a->setBool(o->name() == "Player" ? "RUN" : "Run", true);
      }
  };
  tp::ViewParams view;
  view.position = {0, 16, -30};
  view.view = glm::lookAtLH(view.position, glm::vec3(0, 0, -2), glm::vec3(0, 1, 0));
  view.projection = glm::perspectiveLH_NO(glm::radians(60.0f), float(size.x) / float(size.y), 0.3f, 200.0f);
  tp::FrameScene frame;
  for (auto _ : state) {
    show();
    engine.step(1.0 / 60);
    engine.system<tp::RenderWorld>().collect(view, frame);
    f.renderer.render(frame, size.x, size.y);
    tp::gl::glFinish();
    f.window->swap();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawn"] = f.renderer.stats().itemsDrawn;
  state.counters["skinned"] = f.renderer.stats().skinned;
  state.counters["shadow_casters"] = f.renderer.stats().shadowCasters;
  state.counters["draw_calls"] = f.renderer.stats().drawCalls + f.renderer.stats().shadowDrawCalls;
}

void BM_GameplayFrame(benchmark::State& state) { runFrames(state, Both); }
/// What each half costs of a frame.
void BM_SceneOnlyFrame(benchmark::State& state) { runFrames(state, Scene); }
void BM_UiOnlyFrame(benchmark::State& state) { runFrames(state, Ui); }

// Real time sets the frame rate; the CPU column is the whole process's,
// the GL driver's rendering threads included, which is steadier on a busy machine.
BENCHMARK(BM_GameplaySceneWithModels)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(3);
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(3);
BENCHMARK(BM_SceneOnlyFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(2);
BENCHMARK(BM_UiOnlyFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
