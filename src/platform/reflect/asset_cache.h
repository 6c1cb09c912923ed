// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/background_job.h"
#include "platform/reflect/assets.h"

namespace tp {

/// The one cache of a kind of asset read from files: textures, materials,
/// animator controllers, timelines, sprites and models each keep one.
///
/// An asset is read once from <directory>/<name><extension> and shared. The
/// directory is <assets root>/<folder> unless setDirectory chose another
/// (tests and tools load other asset folders that way); changing either the
/// directory or the assets root forgets every cached asset.
///
/// The loader gets the name and its file, or an empty path when the name is
/// refused (see assets::isValidName), so that no refused name ever becomes a
/// path. What it returns is kept, null and stand-ins included (a failure is
/// reported once); when it throws, nothing is kept and the exception goes on.
///
/// A cache given a reader can read ahead: prefetch starts reading a name on a
/// worker (see BackgroundJob), and find takes what it read. The reader must be
/// safe off the main thread, report nothing and throw on failure; when it threw,
/// find loads the name as ever, so every failure is reported by the loader, in
/// order, on the caller's thread.
template <class T>
class AssetCache {
 public:
  using Loader = std::function<std::shared_ptr<T>(const std::string& name, const std::filesystem::path& file)>;
  using Reader = Loader;

  AssetCache(std::string folder, std::string extension, Loader load, Reader read = {})
      : folder_(std::move(folder)), extension_(std::move(extension)), load_(std::move(load)), read_(std::move(read)) {}

  ~AssetCache() { dropReading(); }
  AssetCache(const AssetCache&) = delete;
  AssetCache& operator=(const AssetCache&) = delete;

  const std::string& folder() const { return folder_; }
  std::filesystem::path directory() const { return dir_.empty() ? assets::root() / folder_ : dir_; }
  /// Reads from `dir` from now on (empty: the assets root's folder again).
  void setDirectory(std::filesystem::path dir) {
    dir_ = std::move(dir);
    clear();
  }

  /// The file behind `name`, or an empty path for a refused name.
  std::filesystem::path fileOf(std::string_view name) const {
    if (!assets::isValidName(name)) return {};
    return directory() / (std::string(name) + extension_);
  }

  [[nodiscard]] std::shared_ptr<T> find(std::string_view name) {
    forgetIfMoved();
    if (auto it = entries_.find(name); it != entries_.end()) return it->second;
    std::shared_ptr<T> asset;
    if (auto ahead = reading_.find(name); ahead != reading_.end()) {
      std::shared_ptr<Read> read = std::move(ahead->second);
      reading_.erase(ahead);
      try {
        asset = read->take();
      } catch (...) {  // the loader reads it again and reports why
      }
    }
    if (!asset) asset = load_(std::string(name), fileOf(name));
    entries_.emplace(std::string(name), asset);
    return asset;
  }

  /// Starts reading `name` on a worker unless it is held, being read, refused or this
  /// cache has no reader; `soon` puts it before what is already waiting for a worker.
  /// Names that are never asked for cost only the reading.
  void prefetch(std::string_view name, bool soon = false) {
    if (!read_) return;
    forgetIfMoved();
    if (entries_.find(name) != entries_.end() || reading_.find(name) != reading_.end()) return;
    std::filesystem::path file = fileOf(name);
    if (file.empty()) return;
    auto read = std::make_shared<Read>([reader = read_, key = std::string(name), file = std::move(file)] {
      return reader(key, file);
    });
    reading_.emplace(std::string(name), read);
    startInBackground(read, soon);
  }

  /// Whether `name` is being read ahead (started or queued) and not yet taken.
  [[nodiscard]] bool prefetching(std::string_view name) const { return reading_.find(name) != reading_.end(); }

  /// The asset already held under `name`, without loading; else null.
  [[nodiscard]] std::shared_ptr<T> cached(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second;
  }

  /// Holds `asset` under `name` as if it had been loaded (assets made in code).
  void put(std::string name, std::shared_ptr<T> asset) {
    forgetIfMoved();
    if (auto ahead = reading_.find(name); ahead != reading_.end()) {
      ahead->second->cancel();
      ahead->second->finish();
      reading_.erase(ahead);
    }
    entries_[std::move(name)] = std::move(asset);
  }

  /// Forgets every cached asset and every reported failure, and drops what is being read ahead.
  void clear() {
    entries_.clear();
    dropReading();
    filled_ = false;
  }

 private:
  using Read = BackgroundTask<std::shared_ptr<T>>;

  /// Every find asks, so this compares what the folder is made of rather than
  /// composing its path.
  void forgetIfMoved() {
    std::filesystem::path root = dir_.empty() ? assets::root() : std::filesystem::path();
    if (filled_ && root.native() == filledRoot_.native() && dir_.native() == filledDir_.native()) return;
    entries_.clear();
    dropReading();
    filledRoot_ = std::move(root);
    filledDir_ = dir_;
    filled_ = true;
  }
  /// Reads not yet started never run; those under way are waited for, so that no
  /// reader outlives what it was given.
  void dropReading() {
    for (auto& [name, read] : reading_) read->cancel();
    for (auto& [name, read] : reading_) read->finish();
    reading_.clear();
  }

  std::string folder_;
  std::string extension_;
  Loader load_;
  Reader read_;
  std::filesystem::path dir_;
  std::filesystem::path filledRoot_, filledDir_;  // what the entries were read from
  bool filled_ = false;
  std::map<std::string, std::shared_ptr<T>, std::less<>> entries_;
  std::map<std::string, std::shared_ptr<Read>, std::less<>> reading_;
};

}  // namespace tp
