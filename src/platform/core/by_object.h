// SPDX-License-Identifier: MIT
// What was made from an object (a model read, a mesh), found again by that object
// while it lives.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

namespace tp {

/// An object's address and up to three words more (a node, a scale).
struct ObjectKey {
  const void* object = nullptr;
  std::uint32_t words[3] = {0, 0, 0};
  bool operator==(const ObjectKey&) const = default;
};

struct ObjectKeyHash {
  std::size_t operator()(const ObjectKey& k) const {
    std::size_t h = std::hash<const void*>{}(k.object);
    for (const std::uint32_t w : k.words) h = (h ^ w) * 0x100000001b3ull;
    return h;
  }
};

/// Values by object. Each entry also holds a weak reference to its object, so that one
/// freed and another made at the same address never finds what was made for the
/// first; entries of freed objects are swept as the map grows. Not locked: its owner is.
template <class Value>
class ByObject {
 public:
  template <class T>
  Value* find(const ObjectKey& key, const std::shared_ptr<T>& object) {
    auto it = entries_.find(key);
    if (it == entries_.end() || it->second.object.owner_before(object) || object.owner_before(it->second.object))
      return nullptr;
    return &it->second.value;
  }
  template <class T>
  Value& put(const ObjectKey& key, const std::shared_ptr<T>& object, Value value) {
    if (entries_.size() >= pruneAt_) {
      std::erase_if(entries_, [](const auto& e) { return e.second.object.expired(); });
      pruneAt_ = std::max<std::size_t>(64, 2 * entries_.size());
    }
    return entries_.insert_or_assign(key, Entry{object, std::move(value)}).first->second.value;
  }
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    std::weak_ptr<const void> object;
    Value value;
  };
  std::unordered_map<ObjectKey, Entry, ObjectKeyHash> entries_;
  std::size_t pruneAt_ = 64;
};

}  // namespace tp
