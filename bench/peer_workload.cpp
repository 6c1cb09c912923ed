// SPDX-License-Identifier: MIT
// The peer workload (see /work/shared/peer-workload) on this engine, object for
// object: a 500-box house, 1,000 per-frame objects, 100 trigger zones, 10
// character-driven and 10 rigid spheres shuttling along lanes, and one enemy
// walking a loop and casting three 60 m rays per physics step. Parameters come
// from the environment variables of the same names.
//
// Run without arguments it launches itself twice per repeat, once for 300
// frames and once for FRAMES, and reports CPU per frame as
// (CPU of the long run - CPU of the short run) / (FRAMES - 300) from the
// children's rusage, so that start-up and teardown cancel out. Peak RSS is the
// long run's; the first frame is timed from just before the launch.
// Budgets: <= 40 us CPU per frame (physics <= 25 us), <= 12 MB, first frame <= 5 ms.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launch_timer.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/shape_colliders.h"

namespace {

using namespace tp;
using Clock = std::chrono::steady_clock;

template <class T>
T param(const char* name, T fallback) {
  const char* e = std::getenv(name);
  if (!e || !*e) return fallback;
  return static_cast<T>(std::strtod(e, nullptr));
}

struct Params {
  int frames = param("FRAMES", 3000);
  int physicsFps = param("PHYSICS_FPS", 50);
  int gridX = param("GRID_X", 25), gridZ = param("GRID_Z", 20);
  float cell = param("CELL", 2.0f), wallT = param("WALL_T", 0.2f), wallH = param("WALL_H", 2.5f);
  float furn = param("FURN", 1.0f);
  int logic = param("N_LOGIC", 1000);
  int areasX = param("N_AREAS_X", 10), areasZ = param("N_AREAS_Z", 10);
  int kmovers = param("N_KMOVERS", 10), rmovers = param("N_RMOVERS", 10);
  float moverSpeed = param("MOVER_SPEED", 3.0f), enemySpeed = param("ENEMY_SPEED", 3.0f);
  float rayLen = param("RAY_LEN", 60.0f);
};

constexpr int kStatic = 8, kMover = 9, kEnemy = 10, kZone = 11;

// Time spent in physics: the step itself plus the scripts' moves and rays.
double physicsSeconds = 0;
struct PhysicsTimer {
  Clock::time_point t0 = Clock::now();
  ~PhysicsTimer() { physicsSeconds += std::chrono::duration<double>(Clock::now() - t0).count(); }
};

class TimedPhysics : public PhysicsSystem {
 public:
  void fixedStep(double dt) override {
    PhysicsTimer t;
    PhysicsSystem::fixedStep(dt);
  }
};

/// One of the per-frame objects: a timer and a tiny drift.
class LogicObject : public Component {
 public:
  double timer = 0;
  void update() override {
    const double dt = Time::deltaTime();
    timer += dt;
    node().setLocalPosition(node().localPosition() + glm::vec3(0.001f * static_cast<float>(dt), 0, 0));
  }
};

// How the peer counts: its main loop hands a physics step to the frame in which its
// clock has gone past the step's end, and its clock reaches a step that ends exactly
// where a frame ends only in the next frame. So after 3,000 frames (50 s) its step
// ending at 50 s has not run: 2,499 steps. This engine runs that step in the last
// frame (it rounds at the boundary); the bench runs and times it, but counts, like the
// peer, only what happens in steps that end before the run does.
double runEnd = 0;
bool inCountedStep() { return Time::time() < runEnd - 1e-9; }

class Zone : public Component {
 public:
  static inline int enters = 0, exits = 0;
  void onTriggerEnter(Collider& other) override { enters += inCountedStep() && other.gameObject().layer() == kMover; }
  void onTriggerExit(Collider& other) override { exits += inCountedStep() && other.gameObject().layer() == kMover; }
};

/// Goes back and forth along its lane; turns back on a hit or past its bounds.
class KinematicMover : public Component {
 public:
  glm::vec3 velocity{0};
  float lo = 0, hi = 50;
  void fixedUpdate() override {
    PhysicsTimer t;
    auto* cc = gameObject().getComponent<CharacterController>();
    const CollisionFlags hit = cc->move(velocity * static_cast<float>(Time::fixedDeltaTime()));
    const float x = node().position().x;
    if (any(hit, CollisionFlags::Sides) || (x < lo && velocity.x < 0) || (x > hi && velocity.x > 0))
      velocity = -velocity;
  }
};

/// Keeps a constant speed along its lane; a stop against something is a bounce.
class RigidMover : public Component {
 public:
  float speed = 3, dir = 1;
  void fixedUpdate() override {
    PhysicsTimer t;
    auto* body = gameObject().getComponent<Rigidbody>();
    const glm::vec3 v = body->velocity();
    if (std::abs(v.z) < 0.1f * speed) dir = -dir;
    else dir = v.z < 0 ? -1.0f : 1.0f;
    body->setVelocity({0, 0, dir * speed});
  }
};

/// Walks a rectangular loop and looks three ways each physics step.
class Enemy : public Component {
 public:
  std::vector<glm::vec3> waypoints;
  float speed = 3, rayLength = 60;
  std::uint32_t rayMask = 0;
  std::size_t wp = 0;
  int steps = 0, rays = 0, hits = 0;
  void fixedUpdate() override {
    PhysicsTimer t;
    const bool counted = inCountedStep();
    steps += counted;
    auto flat = [&](glm::vec3 target) {
      glm::vec3 to = target - node().position();
      to.y = 0;
      return to;
    };
    glm::vec3 to = flat(waypoints[wp]);
    if (glm::length(to) < 0.2f) {
      wp = (wp + 1) % waypoints.size();
      to = flat(waypoints[wp]);
    }
    const glm::vec3 fwd = glm::normalize(to);
    gameObject().getComponent<CharacterController>()->move(fwd * speed * static_cast<float>(Time::fixedDeltaTime()));
    const glm::vec3 right = glm::cross(fwd, glm::vec3(0, 1, 0));
    const glm::vec3 origin = node().position();
    for (glm::vec3 d : {fwd, glm::normalize(fwd + right), glm::normalize(fwd - right)}) {
      const bool hit = Physics::raycast(origin, d, rayLength, rayMask).has_value();
      rays += counted;
      hits += counted && hit;
    }
  }
};

GameObject& staticBox(glm::vec3 at, glm::vec3 extents) {
  GameObject& o = GameObject::create("Static");
  o.setLayer(kStatic);
  o.node().setPosition(at);
  o.addComponent<BoxCollider>().size = extents * 2.0f;
  return o;
}

int wallKind(const Params& p, int c, int r) {
  if (r == 0 || r == p.gridZ - 1) return 1;
  if (c == 0 || c == p.gridX - 1) return 2;
  if (c == p.gridX / 2 && r != 5 && r != 14) return 2;
  if (r == p.gridZ / 2 && c != 6 && c != 18) return 1;
  return 0;
}

void buildHouse(const Params& p) {
  const float half = p.cell * 0.5f;
  for (int r = 0; r < p.gridZ; ++r)
    for (int c = 0; c < p.gridX; ++c) {
      const float cx = c * p.cell + half, cz = r * p.cell + half;
      switch (wallKind(p, c, r)) {
        case 1: staticBox({cx, p.wallH * 0.5f, cz}, {half, p.wallH * 0.5f, p.wallT * 0.5f}); break;
        case 2: staticBox({cx, p.wallH * 0.5f, cz}, {p.wallT * 0.5f, p.wallH * 0.5f, half}); break;
        default: staticBox({cx, p.furn * 0.5f, cz}, glm::vec3(p.furn * 0.5f)); break;
      }
    }
}

void buildLogic(const Params& p) {
  GameObject& holder = GameObject::create("Logic");
  for (int i = 0; i < p.logic; ++i) {
    GameObject& o = GameObject::create("L");
    o.node().setParent(&holder.node());
    o.node().setLocalPosition({static_cast<float>(i % 50), 0, static_cast<float>(i / 50)});
    o.addComponent<LogicObject>();
  }
}

void buildAreas(const Params& p) {
  for (int j = 0; j < p.areasZ; ++j)
    for (int i = 0; i < p.areasX; ++i) {
      GameObject& o = GameObject::create("Zone");
      o.setLayer(kZone);
      o.node().setPosition({2.0f + 4 * i, 1.0f, 2.0f + 4 * j});
      auto& box = o.addComponent<BoxCollider>();
      box.size = {1.6f, 2.0f, 1.6f};
      box.setIsTrigger(true);
      o.addComponent<Zone>();
    }
}

void buildMovers(const Params& p) {
  for (int j = 0; j < p.kmovers; ++j) {
    GameObject& o = GameObject::create("KMover");
    o.setLayer(kMover);
    o.node().setPosition({3.0f + (j % 5) * 4.0f, 1.0f, 2.0f + 4 * (j % 10)});
    auto& cc = o.addComponent<CharacterController>();
    cc.radius = 0.25f;
    cc.height = 0.5f;
    cc.skinWidth = 0.001f;
    o.addComponent<KinematicMover>().velocity = {j % 2 == 0 ? p.moverSpeed : -p.moverSpeed, 0, 0};
  }
  for (int i = 0; i < p.rmovers; ++i) {
    GameObject& o = GameObject::create("RMover");
    o.setLayer(kMover);
    o.node().setPosition({2.0f + 4 * (i % 10), 1.0f, 3.0f + (i % 4) * 4.0f});
    o.addComponent<SphereCollider>().radius = 0.25f;
    auto& body = o.addComponent<Rigidbody>();
    body.setUseGravity(false);
    body.setDrag(0);
    body.setAngularDrag(0);
    body.setConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionY |
                        RigidbodyConstraints::FreezeRotation);
    auto& m = o.addComponent<RigidMover>();
    m.speed = p.moverSpeed;
    m.dir = i % 2 == 0 ? 1.0f : -1.0f;
    body.setVelocity({0, 0, m.dir * p.moverSpeed});
  }
}

Enemy& buildEnemy(const Params& p) {
  GameObject& o = GameObject::create("Enemy");
  o.setLayer(kEnemy);
  o.node().setPosition({4, 1, 4});
  auto& cc = o.addComponent<CharacterController>();
  cc.radius = 0.3f;
  cc.height = 1.6f;
  cc.skinWidth = 0.001f;
  auto& e = o.addComponent<Enemy>();
  e.waypoints = {{4, 1, 4}, {20, 1, 4}, {20, 1, 16}, {4, 1, 16}};
  e.speed = p.enemySpeed;
  e.rayLength = p.rayLen;
  e.rayMask = Physics::layerMask({kStatic, kMover});
  return e;
}

constexpr const char* kLaunchVar = "TP_PEER_LAUNCH_NS";

// Before any other static initialiser of the program, after the dynamic linker
// and the shared libraries' initialisers.
double loadedMs = -1;
[[gnu::constructor(101)]] void stampLoaded() { loadedMs = bench::msSinceLaunch(kLaunchVar); }

// One run of the workload in this process; prints its counts.
int runWorkload() {
  const double mainMs = bench::msSinceLaunch(kLaunchVar);
  const Params p;
  Engine engine;
  engine.addSystem(std::make_unique<TimedPhysics>());
  engine.clock().fixedDeltaTime = 1.0 / p.physicsFps;
  runEnd = p.frames / 60.0;
  buildHouse(p);
  buildLogic(p);
  buildAreas(p);
  buildMovers(p);
  Enemy& enemy = buildEnemy(p);
  const double builtMs = bench::msSinceLaunch(kLaunchVar);
  double firstFrameMs = -1;
  for (int frame = 1; frame <= p.frames; ++frame) {
    engine.step(1.0 / 60);
    if (frame == 1) firstFrameMs = bench::msSinceLaunch(kLaunchVar);
  }
  std::printf("run frames=%d steps=%d rays=%d ray_hits=%d enters=%d exits=%d first_frame_ms=%.3f physics_s=%.6f "
              "loaded_ms=%.3f main_ms=%.3f built_ms=%.3f\n",
              p.frames, enemy.steps, enemy.rays, enemy.hits, Zone::enters, Zone::exits, firstFrameMs, physicsSeconds,
              loadedMs, mainMs, builtMs);
  return 0;
}

struct RunResult {
  double cpuSeconds = 0, rssMb = 0, firstFrameMs = -1, physicsSeconds = 0;
  double loadedMs = -1, mainMs = -1, builtMs = -1;
  int steps = 0, rays = 0, enters = 0, exits = 0;
};

RunResult launchRun(int frames) {
  RunResult r;
  setenv("FRAMES", std::to_string(frames).c_str(), 1);
  setenv("TP_PEER_CHILD", "1", 1);
  const bench::Launch run = bench::launchSelf(kLaunchVar);
  if (!run.ok) {
    std::fprintf(stderr, "bench_peer_workload: the run of %d frames failed\n", frames);
    std::exit(1);
  }
  auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  r.cpuSeconds = seconds(run.usage.ru_utime) + seconds(run.usage.ru_stime);
  r.rssMb = static_cast<double>(run.usage.ru_maxrss) / 1024.0;
  if (std::sscanf(run.output.c_str(),
                  "run frames=%*d steps=%d rays=%d ray_hits=%*d enters=%d exits=%d first_frame_ms=%lf physics_s=%lf "
                  "loaded_ms=%lf main_ms=%lf built_ms=%lf",
                  &r.steps, &r.rays, &r.enters, &r.exits, &r.firstFrameMs, &r.physicsSeconds, &r.loadedMs, &r.mainMs,
                  &r.builtMs) != 9) {
    std::fprintf(stderr, "bench_peer_workload: unreadable run output: %s\n", run.output.c_str());
    std::exit(1);
  }
  return r;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int drive() {
  const int frames = Params{}.frames, shortFrames = 300;
  const int repeats = std::max(1, param("REPEATS", 5));
  if (frames <= shortFrames) {
    std::fprintf(stderr, "bench_peer_workload: FRAMES must exceed %d\n", shortFrames);
    return 2;
  }
  std::vector<double> cpu, physics, rss, first;
  std::vector<double> loaded, statics, built, frame;  // the first frame's parts
  RunResult full;
  for (int i = 0; i < repeats; ++i) {
    const RunResult a = launchRun(shortFrames);
    full = launchRun(frames);
    const double span = frames - shortFrames;
    cpu.push_back((full.cpuSeconds - a.cpuSeconds) / span * 1e6);
    physics.push_back((full.physicsSeconds - a.physicsSeconds) / span * 1e6);
    rss.push_back(full.rssMb);
    for (const RunResult* r : {&a, static_cast<const RunResult*>(&full)}) {
      first.push_back(r->firstFrameMs);
      loaded.push_back(r->loadedMs);
      statics.push_back(r->mainMs - r->loadedMs);
      built.push_back(r->builtMs - r->mainMs);
      frame.push_back(r->firstFrameMs - r->builtMs);
    }
    std::printf("repeat %d: cpu_us_per_frame=%.2f physics_us_per_frame=%.2f rss_mb=%.2f first_frame_ms=%.3f\n", i + 1,
                cpu.back(), physics.back(), rss.back(), full.firstFrameMs);
  }
  std::printf("min: cpu_us_per_frame=%.2f physics_us_per_frame=%.2f rss_mb=%.2f first_frame_ms=%.3f\n",
              *std::min_element(cpu.begin(), cpu.end()), *std::min_element(physics.begin(), physics.end()),
              *std::min_element(rss.begin(), rss.end()), *std::min_element(first.begin(), first.end()));
  std::printf("median (below): physics_us_per_frame=%.2f\n", median(physics));
  auto minOf = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
  std::printf("first frame parts (min / median ms): program loaded %.2f / %.2f, static initialisers %.2f / %.2f, "
              "workload built %.2f / %.2f, first frame %.2f / %.2f\n",
              minOf(loaded), median(loaded), minOf(statics), median(statics), minOf(built), median(built),
              minOf(frame), median(frame));
  std::printf("cpu_us_per_frame=%.2f steps=%d rays=%d enters=%d exits=%d rss_mb=%.2f first_frame_ms=%.3f\n",
              median(cpu), full.steps, full.rays, full.enters, full.exits, median(rss), median(first));
  return 0;
}

}  // namespace

int main() { return std::getenv("TP_PEER_CHILD") ? runWorkload() : drive(); }
