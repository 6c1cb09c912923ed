// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"
#include "platform/reflect/load_context.h"

namespace tp {

/// State of one clone: which copy each original object and component became.
/// Fields copy object to object (Codec<T>::copy); a field whose codec has no
/// copy goes through its own scene JSON (viaJson), so a custom codec needs
/// nothing more to be cloned right.
///
/// References into the copied subtree point into the copy, others stay.
/// References to components are set once every component exists, as a load
/// sets them once every object exists.
class CloneContext {
 public:
  CloneContext(std::string label, Scene& staging, bool strict);

  /// Records the copies, objects before any field is copied.
  void addObject(const GameObject& original, GameObject& copy);
  void addComponent(const Component& original, Component& copy);

  /// The copy of `original` when it is in the subtree, else `original`.
  [[nodiscard]] GameObject* objectFor(GameObject* original) const;
  /// Points `slot` at the copy of `original` (or `original` itself outside
  /// the subtree); null stays null.
  template <class T>
  void assignComponent(Ref<T>& slot, T* original) {
    slot.reset();
    if (!original) return;
    if (!inSubtree(&original->gameObject())) {
      slot = Ref<T>(original);
      return;
    }
    if (immediate_) {
      slot = Ref<T>(dynamic_cast<T*>(componentFor(original)));
      return;
    }
    pending_.push_back({&slot, original, [](void* s, Component* copy) {
                          *static_cast<Ref<T>*>(s) = Ref<T>(dynamic_cast<T*>(copy));
                        }});
  }

  /// Where the fields copied next belong, for the messages of those that go through JSON.
  void at(const GameObject& copy, const Component& component, const std::string& field) {
    atObject_ = &copy;
    atComponent_ = &component;
    atField_ = &field;
  }

  /// A field without a direct copy: `write` it with the save context, `read`
  /// it back with the load context, as one step of the load (a content error
  /// skips this field only). References in it come out as {"ext": n}, which
  /// resolve to the copy or to the outside object.
  template <class Write, class Read>
  void viaJson(Write&& write, Read&& read) {
    Json j = write(save_);
    syncExternals();
    if (pathOf_ != atObject_) {  // a path costs a walk to the root: once per object
      load_.where.object = atObject_ ? atObject_->node().path() : std::string();
      pathOf_ = atObject_;
    }
    load_.where.component = atComponent_ ? atComponent_->typeName() : std::string();
    load_.where.field = atField_ ? *atField_ : std::string();
    load_.attempt([&] { read(j, load_); });
    load_.where.field.clear();
  }

  /// While a property's value is copied into a local, its references are set
  /// at once (to a component not copied yet: null): the setter takes that
  /// value before the clone ends.
  class Immediate {
   public:
    explicit Immediate(CloneContext& cx) : cx_(cx), was_(cx.immediate_) { cx.immediate_ = true; }
    ~Immediate() { cx_.immediate_ = was_; }
    Immediate(const Immediate&) = delete;
    Immediate& operator=(const Immediate&) = delete;

   private:
    CloneContext& cx_;
    bool was_;
  };

  /// Sets the references waiting for components, then runs the JSON reads' fix-ups.
  void finish();

 private:
  struct Pending {
    void* slot;
    Component* original;
    void (*assign)(void* slot, Component* copy);
  };
  [[nodiscard]] bool inSubtree(const GameObject* original) const;
  [[nodiscard]] Component* componentFor(const Component* original) const;
  /// The load's external objects follow the save's: each the copy of its target, if there is one.
  void syncExternals();
  const std::vector<std::pair<const GameObject*, GameObject*>>& sortedObjects() const;

  mutable std::vector<std::pair<const GameObject*, GameObject*>> objects_;  // sorted by original when looked up
  mutable bool objectsSorted_ = true;
  std::vector<std::pair<const Component*, Component*>> components_;
  std::vector<Pending> pending_;
  bool immediate_ = false;
  const GameObject* atObject_ = nullptr;
  const GameObject* pathOf_ = nullptr;  // whose path load_.where.object holds
  const Component* atComponent_ = nullptr;
  const std::string* atField_ = nullptr;
  SaveContext save_;
  LoadContext load_;
};

}  // namespace tp
