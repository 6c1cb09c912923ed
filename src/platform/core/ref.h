// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace tp {

/// Thrown when a reference that was never set, or whose target was destroyed,
/// is dereferenced. The callback guard turns it into one error line.
class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Shared by an object and every reference to it; cleared when it is destroyed.
struct LifeToken {
  bool alive = true;
};

std::string demangledTypeName(const char* mangled);

/// A weak, checked handle to a scene object, a component or a node.
/// It tests false once its target is destroyed ("counts as absent") and throws
/// MissingReference when dereferenced then, or when it was never set.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  /// Refers to `target` (null allowed). T must offer lifeToken().
  Ref(T* target) : ptr_(target) {
    if (target) token_ = target->lifeToken();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : token_(other.token()), ptr_(other.get()) {}

  explicit operator bool() const { return ptr_ && token_ && token_->alive; }
  /// The target, or null when unset or destroyed.
  T* get() const { return *this ? ptr_ : nullptr; }
  T* operator->() const { return &checked(); }
  T& operator*() const { return checked(); }
  void reset() { token_.reset(); ptr_ = nullptr; }

  /// Compares targets; two dead references compare equal to null.
  template <class U>
  bool operator==(const Ref<U>& other) const { return get() == other.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* other) const { return get() == other; }

  const std::shared_ptr<LifeToken>& token() const { return token_; }

 private:
  T& checked() const {
    if (!ptr_) throw MissingReference("reference to " + demangledTypeName(typeid(T).name()) + " is not set");
    if (!token_ || !token_->alive)
      throw MissingReference("reference to " + demangledTypeName(typeid(T).name()) + " was destroyed");
    return *ptr_;
  }

  std::shared_ptr<LifeToken> token_;
  T* ptr_ = nullptr;
};

}  // namespace tp
