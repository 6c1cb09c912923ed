// SPDX-License-Identifier: MIT
#include "platform/core/component.h"

#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"
#include "platform/reflect/registry.h"

namespace tp {

// Carries out what a component asks of itself, mostly by handing it on: a change of enabled goes
// to Lifecycle, sequences and delayed calls go to the current engine. The token made here is
// shared, so a holder of a copy can still ask whether the component lives after its memory is
// gone. Until an object owns the component, gameObject, node and name throw, while setEnabled just
// stores the flag.
Component::Component() : token_(std::make_shared<LifeToken>()) {}

// Adds to ended_ only while the token still says alive, so an end already marked there is not
// counted again here.
Component::~Component() {
  if (token_->alive) ++ended_;
  token_->alive = false;
}

GameObject& Component::gameObject() const {
  if (!owner_) throw MissingReference("component is not attached to an object");
  return *owner_;
}

Node& Component::node() const { return gameObject().node(); }

const std::string& Component::name() const { return gameObject().name(); }

std::string Component::typeName() const {
  return type_ ? type_->name : demangledTypeName(typeid(*this).name());
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without an owner, in a scene that is not live or on an inactive object, the stored flag is the
  // whole change and no callback is due.
  if (!owner_ || !owner_->scene().isLive() || !owner_->activeInHierarchy()) return;
  if (enabled)
    Lifecycle::enable(*this);
  else
    Lifecycle::disable(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy() && !isDestroyed();
}

SequenceId Component::startSequence(std::string name, Sequence sequence) {
  return Engine::current().sequences().start(*this, std::move(name), std::move(sequence));
}

namespace {
std::string noSequenceMessage(const Component& c, std::string_view name) {
  return c.typeName() + " has no sequence named '" + std::string(name) + "'";
}
}  // namespace

SequenceId Component::startSequence(std::string_view name) {
  const SequenceFactory* factory = type_ ? type_->findSequence(name) : nullptr;
  if (!factory) {
    error("startSequence: " + noSequenceMessage(*this, name) + " on '" +
          (owner_ ? owner_->name() : std::string("?")) + "'");
    return {};
  }
  // The factory binds the new sequence to this component; the other overload then starts it under
  // the same name, so stopSequence(name) finds it.
  return startSequence(std::string(name), (*factory)(*this));
}

Sequence Component::runNamed(std::string_view name) {
  const SequenceFactory* factory = type_ ? type_->findSequence(name) : nullptr;
  // Throws where startSequence logs, because the caller awaits the returned sequence and an empty
  // id could not stand in for it.
  if (!factory) throw std::runtime_error(noSequenceMessage(*this, name));
  return (*factory)(*this);
}

void Component::stopSequence(std::string_view name) { Engine::current().sequences().stop(*this, name); }
void Component::stopSequence(SequenceId id) { Engine::current().sequences().stop(id); }
void Component::stopAllSequences() { Engine::current().sequences().stopAll(*this); }

bool Component::isSequenceRunning(std::string_view name) const {
  return Engine::current().sequences().isRunning(*this, name);
}

void Component::invoke(std::string_view operation, double delay) {
  Engine::current().invokeLater(*this, std::string(operation), delay);
}

void Component::cancelInvoke(std::string_view operation) { Engine::current().cancelInvoke(*this, operation); }

}  // namespace tp
