// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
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
///
/// find, put, clear and setDirectory belong to the main thread. prefetch and
/// readAhead may also be called by readers on workers: a prefab file read ahead
/// starts what it names, a controller read ahead takes its model.
template <class T>
class AssetCache {
 public:
  using Loader = std::function<std::shared_ptr<T>(const std::string& name, const std::filesystem::path& file)>;
  using Reader = Loader;

  AssetCache(std::string folder, std::string extension, Loader load, Reader read = {})
      : folder_(std::move(folder)), extension_(std::move(extension)), load_(std::move(load)), read_(std::move(read)) {}

  ~AssetCache() { clear(); }
  AssetCache(const AssetCache&) = delete;
  AssetCache& operator=(const AssetCache&) = delete;

  const std::string& folder() const { return folder_; }
  const std::string& extension() const { return extension_; }
  std::filesystem::path directory() const {
    std::lock_guard lock(mutex_);
    return directoryLocked();
  }
  /// Reads from `dir` from now on (empty: the assets root's folder again).
  void setDirectory(std::filesystem::path dir) {
    {
      std::lock_guard lock(mutex_);
      dir_ = std::move(dir);
    }
    clear();
  }

  /// The file behind `name`, or an empty path for a refused name.
  std::filesystem::path fileOf(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return fileOfLocked(name);
  }

  [[nodiscard]] std::shared_ptr<T> find(std::string_view name) {
    std::shared_ptr<Read> read;
    {
      Dropped dropped;
      std::lock_guard lock(mutex_);
      forgetIfMoved(dropped);
      if (auto it = entries_.find(name); it != entries_.end()) return it->second;
      // Left in reading_ until held, so that a worker asking meanwhile waits for it.
      if (auto ahead = reading_.find(name); ahead != reading_.end()) read = ahead->second;
    }
    std::shared_ptr<T> asset;
    if (read) {
      try {
        asset = read->result();
      } catch (...) {  // the loader reads it again and reports why
      }
    }
    if (!asset) asset = load_(std::string(name), fileOf(name));
    std::shared_ptr<Read> late;  // the read taken, or one a worker started while this thread loaded
    {
      std::lock_guard lock(mutex_);
      entries_.emplace(std::string(name), asset);
      if (auto ahead = reading_.find(name); ahead != reading_.end()) {
        late = std::move(ahead->second);
        reading_.erase(ahead);
      }
    }
    if (late && late != read) {
      late->cancel();
      late->finish();
    }
    return asset;
  }

  /// Starts reading `name` on a worker unless it is held, being read, refused or this
  /// cache has no reader; `soon` puts it before what is already waiting for a worker.
  /// Names that are never asked for cost only the reading.
  void prefetch(std::string_view name, bool soon = false) {
    if (!read_) return;
    std::shared_ptr<Read> read;
    {
      Dropped dropped;
      std::lock_guard lock(mutex_);
      forgetIfMoved(dropped);
      read = startRead(name);
    }
    if (read) startInBackground(read, soon);
  }

  /// For a reader on a worker: the asset held under `name`, or the one being read
  /// ahead (waited for, or read here if no worker has started it), or read here and
  /// then held as read ahead for find. Throws what the reader threw, or runtime_error
  /// when the cache has no reader or the name is refused; reports nothing.
  [[nodiscard]] std::shared_ptr<T> readAhead(std::string_view name) {
    std::shared_ptr<Read> read;
    {
      Dropped dropped;
      std::lock_guard lock(mutex_);
      forgetIfMoved(dropped);
      if (auto it = entries_.find(name); it != entries_.end() && it->second) return it->second;
      if (auto ahead = reading_.find(name); ahead != reading_.end()) read = ahead->second;
      else if (read_) read = startRead(name);
    }
    if (!read) throw std::runtime_error(folder_ + "/" + std::string(name) + extension_ + ": cannot be read ahead");
    std::shared_ptr<T> asset = read->result();
    if (!asset) throw std::runtime_error(folder_ + "/" + std::string(name) + extension_ + ": its read ahead was dropped");
    return asset;
  }

  /// Whether `name` is being read ahead (started or queued) and not yet taken.
  [[nodiscard]] bool prefetching(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return reading_.find(name) != reading_.end();
  }

  /// The asset already held under `name`, without loading; else null.
  [[nodiscard]] std::shared_ptr<T> cached(std::string_view name) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second;
  }

  /// Holds `asset` under `name` as if it had been loaded (assets made in code).
  void put(std::string name, std::shared_ptr<T> asset) {
    std::shared_ptr<Read> ahead;
    {
      Dropped dropped;
      std::lock_guard lock(mutex_);
      forgetIfMoved(dropped);
      if (auto it = reading_.find(name); it != reading_.end()) {
        ahead = std::move(it->second);
        reading_.erase(it);
      }
      entries_[std::move(name)] = std::move(asset);
    }
    if (ahead) {
      ahead->cancel();
      ahead->finish();
    }
  }

  /// Forgets every cached asset and every reported failure, and drops what is being read ahead.
  void clear() {
    Dropped dropped;
    std::lock_guard lock(mutex_);
    entries_.clear();
    dropped.take(reading_);
    filled_ = false;
  }

 private:
  using Read = BackgroundTask<std::shared_ptr<T>>;
  using Reading = std::map<std::string, std::shared_ptr<Read>, std::less<>>;

  /// Reads taken out of the cache under its lock, dropped once the lock is let go
  /// (declared before the lock): reads not yet started never run, those under way
  /// are waited for, so that no reader outlives what it was given, and a reader
  /// that starts more reads of this cache cannot wait on the lock.
  struct Dropped {
    Reading reads;
    void take(Reading& from) {
      for (auto& entry : from) reads.insert(std::move(entry));
      from.clear();
    }
    ~Dropped() {
      for (auto& [name, read] : reads) read->cancel();
      for (auto& [name, read] : reads) read->finish();
    }
  };

  /// Workers use the caches: at exit they end before this one is destroyed (asked
  /// once it is made and in use: every use comes through forgetIfMoved).
  void endWorkersFirst() { std::call_once(exitOrdered_, endBackgroundWorkBeforeExit); }

  std::filesystem::path directoryLocked() const { return dir_.empty() ? assets::root() / folder_ : dir_; }
  std::filesystem::path fileOfLocked(std::string_view name) const {
    if (!assets::isValidName(name)) return {};
    return directoryLocked() / (std::string(name) + extension_);
  }

  /// A new read of `name`, held in reading_, unless it is held, being read or refused.
  std::shared_ptr<Read> startRead(std::string_view name) {
    if (entries_.find(name) != entries_.end() || reading_.find(name) != reading_.end()) return nullptr;
    std::filesystem::path file = fileOfLocked(name);
    if (file.empty()) return nullptr;
    auto read = std::make_shared<Read>([reader = read_, key = std::string(name), file = std::move(file)] {
      return reader(key, file);
    });
    reading_.emplace(std::string(name), read);
    return read;
  }

  /// Every find asks, so this compares what the folder is made of rather than
  /// composing its path.
  void forgetIfMoved(Dropped& dropped) {
    endWorkersFirst();
    const unsigned settings = assets::rootSettings();
    if (filled_ && settings == filledSettings_ && dir_.native() == filledDir_.native()) return;
    filledSettings_ = settings;
    std::filesystem::path root = dir_.empty() ? assets::root() : std::filesystem::path();
    if (filled_ && root.native() == filledRoot_.native() && dir_.native() == filledDir_.native()) return;
    entries_.clear();
    dropped.take(reading_);
    filledRoot_ = std::move(root);
    filledDir_ = dir_;
    filled_ = true;
  }

  std::string folder_;
  std::string extension_;
  Loader load_;
  Reader read_;
  mutable std::mutex mutex_;
  std::filesystem::path dir_;
  std::filesystem::path filledRoot_, filledDir_;  // what the entries were read from
  unsigned filledSettings_ = 0;                   // assets::rootSettings() when filledRoot_ was last compared
  bool filled_ = false;
  std::map<std::string, std::shared_ptr<T>, std::less<>> entries_;
  Reading reading_;
  std::once_flag exitOrdered_;
};

}  // namespace tp
