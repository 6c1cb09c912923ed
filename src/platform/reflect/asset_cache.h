// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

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
template <class T>
class AssetCache {
 public:
  using Loader = std::function<std::shared_ptr<T>(const std::string& name, const std::filesystem::path& file)>;

  AssetCache(std::string folder, std::string extension, Loader load)
      : folder_(std::move(folder)), extension_(std::move(extension)), load_(std::move(load)) {}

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
    std::shared_ptr<T> asset = load_(std::string(name), fileOf(name));
    entries_.emplace(std::string(name), asset);
    return asset;
  }

  /// The asset already held under `name`, without loading; else null.
  [[nodiscard]] std::shared_ptr<T> cached(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second;
  }

  /// Holds `asset` under `name` as if it had been loaded (assets made in code).
  void put(std::string name, std::shared_ptr<T> asset) {
    forgetIfMoved();
    entries_[std::move(name)] = std::move(asset);
  }

  /// Forgets every cached asset and every reported failure.
  void clear() {
    entries_.clear();
    filledFrom_.clear();
  }

 private:
  void forgetIfMoved() {
    std::filesystem::path now = directory();
    if (now != filledFrom_) {
      entries_.clear();
      filledFrom_ = std::move(now);
    }
  }

  std::string folder_;
  std::string extension_;
  Loader load_;
  std::filesystem::path dir_;
  std::filesystem::path filledFrom_;
  std::map<std::string, std::shared_ptr<T>, std::less<>> entries_;
};

}  // namespace tp
