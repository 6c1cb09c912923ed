// SPDX-License-Identifier: MIT
// The shipped scenes with damaged data, and with stored levels outside the
// level table. A damaged scene loads without its damaged parts (an error line
// each) and plays its first seconds with its buttons pressed and the level
// controller's operations called, without a crash, a sanitizer report or a
// hang; or, when the file itself is unusable, it is refused at load (one
// error line naming the file, nothing of it left, the running scene goes on).
// A strict load refuses every copy whose forgiving load skipped a part.
#include <gmock/gmock.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "e2e_fixture.h"
#include "flow/game_manager.h"
#include "platform/core/guard.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/scene_loader.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/button.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using tp::Json;
using Pointer = Json::json_pointer;

constexpr int kMutationsPerScene = 60;
constexpr int kFramesPerRun = 120;  // two seconds
constexpr const char* kScenes[] = {"Splash", "MainMenu", "LevelSelection", "GamePlayScene", "Questionaire"};

enum class Kind {
  RemoveKey,
  NullReference,
  DanglingReference,
  NumberToString,
  NegativeNumber,
  HugeNumber,
  EmptyArray,
  IndexTo99,
  DeleteObject,
  DeactivateObject,
};
constexpr int kKinds = 10;

const char* kindName(Kind k) {
  static const char* names[] = {"remove key",      "null reference",   "dangling reference", "number to string",
                                "negative number", "huge number",      "empty array",        "index 99",
                                "delete object",   "deactivate object"};
  return names[static_cast<int>(k)];
}

/// Where in a scene file each kind of damage can go.
struct Sites {
  std::vector<Pointer> objects;     // JSON objects with keys (scene objects, components, calls, overrides)
  std::vector<Pointer> references;  // strings naming an id of the file, and {"id": ...} arguments
  std::vector<Pointer> numbers;     // named numbers (fields, arguments)
  std::vector<Pointer> elements;    // numbers inside vectors and colours
  std::vector<Pointer> arrays;      // non-empty arrays
  std::vector<Pointer> indices;     // whole-number call arguments (level numbers) and named values
                                    // (enumeration members such as a cutscene or a mesh stand for indices)
  std::vector<Pointer> hierarchy;   // scene objects: elements of "objects" and "children"

  const std::vector<Pointer>& of(Kind k) const {
    switch (k) {
      case Kind::RemoveKey: return objects;
      case Kind::NullReference:
      case Kind::DanglingReference: return references;
      case Kind::NumberToString:
      case Kind::NegativeNumber:
      case Kind::HugeNumber: return numbers;
      case Kind::EmptyArray: return arrays;
      case Kind::IndexTo99: return indices;
      case Kind::DeleteObject:
      case Kind::DeactivateObject: return hierarchy;
    }
    return objects;
  }
};

void collectIds(const Json& j, std::set<std::string>& ids) {
  if (j.is_object()) {
    if (auto it = j.find("id"); it != j.end() && it->is_string()) ids.insert(it->get<std::string>());
    for (auto& [key, value] : j.items()) collectIds(value, ids);
  } else if (j.is_array()) {
    for (const Json& e : j) collectIds(e, ids);
  }
}

void collectSites(const Json& j, const Pointer& at, const std::string& key, bool inHierarchy,
                  const std::set<std::string>& ids, Sites& s) {
  if (j.is_object()) {
    if (!j.empty()) s.objects.push_back(at);
    if (inHierarchy) s.hierarchy.push_back(at);
    if (key == "arg" && j.contains("id")) s.references.push_back(at);
    for (auto& [k, value] : j.items()) collectSites(value, at / k, k, false, ids, s);
  } else if (j.is_array()) {
    if (!j.empty()) s.arrays.push_back(at);
    bool children = key == "objects" || key == "children";
    for (size_t i = 0; i < j.size(); ++i) collectSites(j[i], at / i, key, children, ids, s);
  } else if (j.is_string()) {
    static const std::set<std::string> notValues = {"id",        "type",    "name", "tag", "prefab",
                                                    "component", "argType", "op",   "text"};
    if (key != "id" && ids.count(j.get<std::string>()))
      s.references.push_back(at);
    else if (!notValues.count(key) && at.back() == key)
      s.indices.push_back(at);
  } else if (j.is_number()) {
    (at.back().find_first_not_of("0123456789") == std::string::npos ? s.elements : s.numbers).push_back(at);
    if (key == "arg" && j.is_number_integer()) s.indices.push_back(at);
  }
}

Sites sitesOf(const Json& scene) {
  std::set<std::string> ids;
  collectIds(scene, ids);
  Sites s;
  collectSites(scene, Pointer(), "", false, ids, s);
  return s;
}

/// A fixed seed per scene name (FNV-1a), the same on every machine.
std::uint32_t seedOf(const std::string& name) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

struct Mutation {
  std::string what;
  Json scene;
};

/// `count` damaged copies of `scene`, the kinds in turn, each at a site drawn from `rng`.
std::vector<Mutation> mutationsOf(const Json& scene, int count, std::mt19937& rng) {
  const Sites sites = sitesOf(scene);
  std::vector<Mutation> out;
  for (int i = 0; out.size() < static_cast<size_t>(count) && i < count * kKinds; ++i) {
    const Kind kind = static_cast<Kind>(i % kKinds);
    const bool isNumber = kind == Kind::NumberToString || kind == Kind::NegativeNumber || kind == Kind::HugeNumber;
    // Named numbers (fields of the game's components) three times in four.
    const std::vector<Pointer>& where =
        isNumber && (rng() % 4 == 0 || sites.numbers.empty()) ? sites.elements : sites.of(kind);
    if (where.empty()) continue;
    const Pointer at = where[rng() % where.size()];
    Mutation m{std::string(kindName(kind)) + " at " + at.to_string(), scene};
    Json& target = m.scene.at(at);
    switch (kind) {
      case Kind::RemoveKey: {
        auto it = target.begin();
        std::advance(it, static_cast<long>(rng() % target.size()));
        m.what += " (key '" + it.key() + "')";
        target.erase(it);
        break;
      }
      case Kind::NullReference: target = nullptr; break;
      case Kind::DanglingReference:
        if (target.is_object())
          target["id"] = "noSuchObject";
        else
          target = "noSuchObject";
        break;
      case Kind::NumberToString: target = target.dump(); break;
      case Kind::NegativeNumber: target = -1; break;
      case Kind::HugeNumber:
        if (target.is_number_integer())
          target = 1000000000;
        else
          target = 1e9;
        break;
      case Kind::EmptyArray: target = Json::array(); break;
      case Kind::IndexTo99: target = 99; break;
      case Kind::DeleteObject: m.scene.at(at.parent_pointer()).erase(std::stoul(at.back())); break;
      case Kind::DeactivateObject: target["active"] = false; break;
    }
    out.push_back(std::move(m));
  }
  return out;
}

/// Aborts the program, naming the run, when one run takes minutes: a frame
/// that never ends would otherwise stall the whole test suite silently.
class HangWatch {
 public:
  HangWatch() : thread_([this] { watch(); }) {}
  ~HangWatch() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  void begin(std::string what) {
    {
      std::lock_guard lock(mutex_);
      what_ = std::move(what);
      ++run_;
    }
    changed_.notify_all();
  }

 private:
  void watch() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      const long run = run_;
      if (!changed_.wait_for(lock, std::chrono::minutes(2), [&] { return stop_ || run_ != run; })) {
        std::fprintf(stderr, "hang: no progress in 2 minutes during %s\n", what_.c_str());
        std::abort();
      }
    }
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string what_;
  long run_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

/// The shipped game over an assets folder whose scenes can be replaced: every
/// other asset is the shipped one.
class DamagedData : public ShippedGame, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    const fs::path shipped = tp::assets::root();
    assets_ = dataDir / "assets";
    fs::create_directories(assets_ / "scenes");
    for (auto& entry : fs::directory_iterator(shipped))
      if (entry.path().filename() != "scenes")
        fs::create_directory_symlink(fs::absolute(entry.path()), assets_ / entry.path().filename());
    for (auto& entry : fs::directory_iterator(shipped / "scenes"))
      fs::create_symlink(fs::absolute(entry.path()), assets_ / "scenes" / entry.path().filename());
    tp::assets::setRoot(assets_);
  }
  void TearDown() override { tp::assets::setRoot({}); }

  static Json shippedScene(const std::string& name) {
    std::ifstream in(tp::assets::root() / "scenes" / (name + ".json"));
    return Json::parse(in);
  }
  void writeScene(const std::string& name, const Json& scene) {
    const fs::path file = assets_ / "scenes" / (name + ".json");
    fs::remove(file);
    std::ofstream(file) << scene.dump(2);
  }

  /// A new engine with a holding scene, the stored levels set, then `name`
  /// loaded as the running game would load it. Returns whether it loaded;
  /// a refused load is checked to leave the holding scene as it was.
  bool load(const std::string& name, std::uint32_t seed, int activity, int unlocked, const std::string& what) {
    watch_.begin(what);
    std::fprintf(stderr, "[ run ] %s\n", what.c_str());
    engine.reset();
    engine = std::make_unique<tp::Engine>(tp::EngineOptions{seed});
    tp::PlayerPrefs::SetInt("Activity", activity);
    tp::PlayerPrefs::SetInt("UnlockedLevel", unlocked);
    tp::Ref<tp::GameObject> holder(&engine->activeScene().createObject("Holder"));
    const int persistent = engine->persistentScene().objectCount();
    const int errorsBefore = log.errorCount();
    tp::SceneManager::loadScene(name);
    frame();
    if (sceneIs(name)) return true;

    EXPECT_GT(log.errorCount(), errorsBefore) << what << ": the refused load said nothing";
    EXPECT_THAT(errorsSince(errorsBefore), ::testing::HasSubstr("scenes/" + name + ".json")) << what;
    EXPECT_TRUE(holder) << what;
    EXPECT_EQ(engine->activeScene().objectCount(), 1) << what << ": the refused scene left objects behind";
    EXPECT_EQ(engine->persistentScene().objectCount(), persistent) << what;
    frame();
    EXPECT_TRUE(holder && holder->activeInHierarchy()) << what;
    return false;
  }

  /// Two seconds of frames with taps on the live buttons and the level
  /// controller's operations called, as the sim's scripts call them.
  void play(std::uint32_t seed) {
    struct Call {
      int frame;
      const char* op;
      tp::Value arg;
    };
    const Call calls[] = {
        {15, "LevelTask", {}},           {30, "HideLevelTask", {}}, {40, "Pause", {}},   {55, "Resume", {}},
        {65, "ActivityCompleted", 0.0f}, {80, "Next", {}},          {95, "Restart", {}}, {110, "MainMenu", {}}};
    std::mt19937 rng(seed);
    for (int f = 0; f < kFramesPerRun; ++f) {
      if (f % 12 == 6) tapSomeButton(rng);
      for (const Call& c : calls)
        if (c.frame == f && GameManager::instance) {
          GameManager& gm = *GameManager::instance;
          tp::guarded({&gm.gameObject(), &gm, c.op}, [&] { tp::Registry::invoke(gm, c.op, c.arg); });
        }
      frame();
    }
  }

  void tapSomeButton(std::mt19937& rng) {
    std::vector<tp::GameObject*> buttons;
    for (tp::Scene* scene : engine->liveScenes())
      for (tp::GameObject* o : scene->allObjects())
        if (o->activeInHierarchy() && o->getComponent<tp::Button>()) buttons.push_back(o);
    if (!buttons.empty()) tp::UIEvents::click(*buttons[rng() % buttons.size()]);
  }

  std::string errorsSince(int count) {
    std::string out;
    int seen = 0;
    for (auto& line : log.sink().lines)
      if (line.level == tp::LogLevel::Error && seen++ >= count) out += line.text + "\n";
    return out;
  }

  fs::path assets_;
  HangWatch watch_;
};

TEST_P(DamagedData, EveryDamagedCopyPlaysWithoutItsDamagedPartsOrIsRefusedCleanlyAndStrictRefusesAnySkippedPart) {
  const std::string name = GetParam();
  const Json shipped = shippedScene(name);
  std::mt19937 rng(seedOf(name));
  const std::vector<Mutation> mutations = mutationsOf(shipped, kMutationsPerScene, rng);
  ASSERT_EQ(mutations.size(), static_cast<size_t>(kMutationsPerScene));
  const std::string skippedNote = "scenes/" + name + ".json: loaded without the";
  int loaded = 0;
  int skipping = 0;
  for (size_t i = 0; i < mutations.size(); ++i) {
    const std::string what = name + " #" + std::to_string(i) + ": " + mutations[i].what;
    SCOPED_TRACE(what);
    writeScene(name, mutations[i].scene);
    const std::uint32_t seed = rng();
    const int activity = static_cast<int>(seed % 10), unlocked = static_cast<int>(seed / 10 % 10);

    tp::SceneLoader::setStrict(false);
    const int notesBefore = log.count(skippedNote);
    const bool forgiving = load(name, seed, activity, unlocked, what);
    const bool skipped = log.count(skippedNote) > notesBefore;
    if (forgiving) {
      ++loaded;
      skipping += skipped;
      play(seed);
    }

    tp::SceneLoader::setStrict(true);
    const bool strict = load(name, seed, activity, unlocked, what + " (strict)");
    EXPECT_EQ(strict, forgiving && !skipped) << what << ": a strict load must refuse exactly the copies with skipped parts";
  }
  // Damage inside objects is skipped, not refused: nearly every copy plays,
  // and the damage shows as skipped parts.
  EXPECT_GE(loaded, kMutationsPerScene * 9 / 10);
  EXPECT_GT(skipping, kMutationsPerScene / 3);
}

INSTANTIATE_TEST_SUITE_P(Scenes, DamagedData, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param); });

class StoredLevelsOutsideTheTable : public DamagedData {};

TEST_P(StoredLevelsOutsideTheTable, NeverCrashTheScene) {
  const std::string name = GetParam();
  const int bad[] = {-5, 10, 1000000000};
  std::vector<std::pair<int, int>> stored;  // (Activity, UnlockedLevel)
  for (int b : bad) stored.insert(stored.end(), {{b, 0}, {0, b}, {b, b}});
  std::uint32_t seed = 11;
  for (auto [activity, unlocked] : stored) {
    const std::string what =
        name + " with Activity " + std::to_string(activity) + ", UnlockedLevel " + std::to_string(unlocked);
    SCOPED_TRACE(what);
    ASSERT_TRUE(load(name, ++seed, activity, unlocked, what)) << errors();
    play(seed);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, StoredLevelsOutsideTheTable, ::testing::Values("GamePlayScene", "LevelSelection"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace e2e
