// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/reflect/codec_fwd.h"

namespace tp {

/// A scene or asset file that cannot be loaded; the message names the file,
/// object, component and field. Inside a scene load it is a content error:
/// the loader skips the piece it names unless the load is strict.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A file refused whole in every mode: not valid JSON, not shaped like its
/// kind of file, or a prefab that contains itself.
class RefusedFile : public LoadError {
 public:
  using LoadError::LoadError;
};

/// Text that is copied far more often than it is read: copies share one string.
class SharedText {
 public:
  SharedText() = default;
  SharedText(std::string text)  // NOLINT: assigned from strings throughout the loader
      : text_(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text))) {}
  [[nodiscard]] const std::string& str() const {
    static const std::string none;
    return text_ ? *text_ : none;
  }
  [[nodiscard]] bool empty() const { return !text_; }

 private:
  std::shared_ptr<const std::string> text_;
};

/// Where the loader is, for error messages. Saved and put back around every
/// step of a load; the file and object path are shared, not copied.
struct LoadLocation {
  SharedText file;
  SharedText object;
  std::string component;
  std::string field;
  std::string describe() const;
};

/// State of one load: ids, deferred reference fix-ups, the current location.
/// References are resolved after every object of the file exists.
class LoadContext {
 public:
  LoadContext(std::string file, Scene& scene, bool strict) : strict(strict), scene(&scene) {
    where.file = std::move(file);
  }

  /// Throws LoadError at the current location.
  [[noreturn]] void fail(const std::string& message) const;
  [[noreturn]] static void failAt(const LoadLocation& at, const std::string& message);
  /// Runs `fixup` after all objects exist, at the current location.
  void defer(std::function<void(const LoadLocation&)> fixup);
  /// Runs the fix-ups in order, those of the prefabs read inside this load
  /// first; each is a step of its own (see attempt).
  void runFixups();
  /// The context of a prefab read inside this load: the prefab's ids are its
  /// own, and its references are resolved by this load's runFixups, once
  /// every object of the outermost file exists, so a prefab may name scene
  /// objects built after it.
  LoadContext& nest(std::string file);

  /// Runs one step of the load. A LoadError from it is a content error: a
  /// strict load lets it through, otherwise it becomes one error line, the
  /// fix-ups the step deferred are dropped and the load goes on.
  template <class Step>
  void attempt(Step&& step) {
    // A step never changes the file; the rest of the location is put back after a skip.
    const Mark mark{fixups_.size(), nested_.size(), where.object, where.component, where.field};
    try {
      step();
    } catch (const RefusedFile&) {
      throw;
    } catch (const LoadError& e) {
      skipped(e, mark);
    }
  }

  /// Resolves a reference: null, "id", "/Path/To", {"id": ...},
  /// {"path": ...} or {"ext": n} (clones). Null json gives null; a ref that
  /// names nothing fails.
  [[nodiscard]] GameObject* resolveObject(const Json& ref, const LoadLocation& at) const;

  /// Content errors refuse the load instead of being skipped.
  bool strict;
  /// Content errors skipped so far (this context only).
  int errorCount = 0;
  LoadLocation where;
  Scene* scene;
  std::unordered_map<std::string, GameObject*> ids;
  /// Ids of the enclosing file when loading a prefab instance (its overrides
  /// may name objects of the scene).
  const LoadContext* outer = nullptr;
  std::vector<Ref<GameObject>> externals;

 private:
  struct Mark {
    std::size_t fixups, nested;
    SharedText object;
    std::string component, field;
  };
  /// After a step failed: rethrows when strict, else reports it and undoes the step.
  void skipped(const LoadError& e, const Mark& mark);

  std::vector<std::pair<LoadLocation, std::function<void(const LoadLocation&)>>> fixups_;
  std::vector<std::unique_ptr<LoadContext>> nested_;
};

/// The registered name of a component type, else its C++ name.
std::string componentTypeName(std::type_index type);

/// State of one save (used by cloning): objects inside the saved subtree get
/// local ids, references to outside objects go to `externals`.
class SaveContext {
 public:
  [[nodiscard]] Json refJson(const GameObject* target);
  std::unordered_map<const GameObject*, std::string> ids;
  std::vector<Ref<GameObject>> externals;
};

}  // namespace tp
