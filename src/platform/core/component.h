// SPDX-License-Identifier: MIT
#pragma once
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace tp {

class GameObject;
class Node;
class Collider;
class Collider2D;
struct PointerEvent;
struct TypeInfo;

/// A component attached to a scene object. Behaviours override the callbacks.
///
/// Lifecycle (the engine calls these; each inside the callback guard):
/// - awake: once, when the object is first active in the hierarchy (at scene
///   load, after the whole scene exists), whether or not the component is
///   enabled; followed at once by onEnable when enabled.
/// - onEnable / onDisable: each time the component becomes active-and-enabled
///   or stops being so. Deactivating the object also stops every sequence the
///   component owns; disabling only the component does not.
/// - start: once, before the component's first update (at the beginning of
///   the next frame for components that became active during a frame).
/// - fixedUpdate (each physics step), update, lateUpdate (each frame) while
///   active and enabled and started.
/// - onDestroy: once, when the component or its object is destroyed.
/// Trigger and pointer callbacks reach behaviours of active objects even when
/// they are disabled: enabled gates the frame callbacks only.
class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const;
  Node& node() const;
  Node& transform() const { return node(); }
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool isDestroyed() const { return !token_->alive; }

  /// The registered type, or null for types that were never registered.
  const TypeInfo* type() const { return type_; }
  std::string typeName() const;

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onTriggerEnter2D(Collider2D&) {}
  virtual void onTriggerStay2D(Collider2D&) {}
  virtual void onTriggerExit2D(Collider2D&) {}
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerDrag(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  /// Hover on 3D colliders (see PointerPicking): the pointer came over the
  /// object's collider, is over it this frame (every frame, from the frame
  /// it entered), or left it.
  virtual void onPointerEnter(const PointerEvent&) {}
  virtual void onPointerOver(const PointerEvent&) {}
  virtual void onPointerExit(const PointerEvent&) {}

  /// Starts a sequence owned by this component; runs it to its first wait now.
  /// `name` lets stopSequence(name) find it; it may be empty.
  SequenceId startSequence(std::string name, Sequence sequence);
  SequenceId startSequence(Sequence sequence) { return startSequence({}, std::move(sequence)); }
  /// Starts the sequence registered under `name` for this type; logs and
  /// returns an empty id when there is none.
  SequenceId startSequence(std::string_view name);
  /// The sequence registered under `name` for this type, to `co_await` from
  /// another of its sequences; throws when there is none, which ends the
  /// awaiting sequence with one logged line.
  Sequence runNamed(std::string_view name);
  /// Stops every run of `name` on this component.
  void stopSequence(std::string_view name);
  void stopSequence(SequenceId id);
  void stopAllSequences();
  bool isSequenceRunning(std::string_view name) const;

  /// Calls the registered no-argument operation `operation` after `delay`
  /// seconds of scaled time, while this component lives.
  void invoke(std::string_view operation, double delay);
  /// Cancels pending delayed calls (all of them when `operation` is empty).
  void cancelInvoke(std::string_view operation = {});

  template <class T>
  T* getComponent() const;

  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
  /// How many components have ended (destroyed or deleted) so far: the frame's
  /// callback lists are compacted only when it has grown.
  static std::uint64_t endedCount() { return ended_; }

  /// The frame callbacks a type overrides: the frame calls only those.
  enum FrameCallbacks : unsigned char { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllFrameCallbacks = 7 };
  template <class T>
  static constexpr unsigned char frameCallbacksOf();
  /// Set where the concrete type is known (adding by type, the registry's factories).
  void setFrameCallbacks(unsigned char callbacks) { frameCallbacks_ = callbacks; }

  /// The trigger callbacks a type overrides: a contact no component hears is not sent.
  enum TriggerCallbacks : unsigned char {
    kTriggerEnter = 1, kTriggerStay = 2, kTriggerExit = 4,
    kTriggerEnter2D = 8, kTriggerStay2D = 16, kTriggerExit2D = 32, kAllTriggerCallbacks = 63
  };
  template <class T>
  static constexpr unsigned char triggerCallbacksOf();
  bool hearsTrigger(unsigned char callback) const { return (triggerCallbacks_ & callback) != 0; }
  /// Both masks of T, where the concrete type is known.
  template <class T>
  void setCallbacksOf() {
    frameCallbacks_ = frameCallbacksOf<T>();
    triggerCallbacks_ = triggerCallbacksOf<T>();
  }

 private:
  friend class GameObject;
  friend class Engine;
  friend class Lifecycle;
  static inline std::uint64_t ended_ = 0;
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  std::shared_ptr<LifeToken> token_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableCalled_ = false;  // onEnable ran and onDisable has not yet
  unsigned char frameCallbacks_ = kAllFrameCallbacks;  // unknown types get every call
  unsigned char triggerCallbacks_ = kAllTriggerCallbacks;
};

// A callback counts as overridden unless T's member is still Component's own
// (an inaccessible override counts too).
template <class T>
constexpr unsigned char Component::frameCallbacksOf() {
  using Plain = void (Component::*)();
  unsigned char out = 0;
  if (!requires { { &T::fixedUpdate } -> std::same_as<Plain>; }) out |= kFixedUpdate;
  if (!requires { { &T::update } -> std::same_as<Plain>; }) out |= kUpdate;
  if (!requires { { &T::lateUpdate } -> std::same_as<Plain>; }) out |= kLateUpdate;
  return out;
}

template <class T>
constexpr unsigned char Component::triggerCallbacksOf() {
  using Plain = void (Component::*)(Collider&);
  using Plain2D = void (Component::*)(Collider2D&);
  unsigned char out = 0;
  if (!requires { { &T::onTriggerEnter } -> std::same_as<Plain>; }) out |= kTriggerEnter;
  if (!requires { { &T::onTriggerStay } -> std::same_as<Plain>; }) out |= kTriggerStay;
  if (!requires { { &T::onTriggerExit } -> std::same_as<Plain>; }) out |= kTriggerExit;
  if (!requires { { &T::onTriggerEnter2D } -> std::same_as<Plain2D>; }) out |= kTriggerEnter2D;
  if (!requires { { &T::onTriggerStay2D } -> std::same_as<Plain2D>; }) out |= kTriggerStay2D;
  if (!requires { { &T::onTriggerExit2D } -> std::same_as<Plain2D>; }) out |= kTriggerExit2D;
  return out;
}

}  // namespace tp
