// SPDX-License-Identifier: MIT
#include "platform/physics/bullet_world.h"

namespace tp {

void DynamicsWorld::addRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::addRigidBody(body);
  if (bodies_.findLinearSearch(body) == bodies_.size()) bodies_.push_back(body);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
  if (bodies_.findLinearSearch(body) == bodies_.size()) bodies_.push_back(body);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::removeRigidBody(body);
  bodies_.remove(body);
}

void DynamicsWorld::updateAabbs() {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* b = m_nonStaticRigidBodies[i];
    if (b->isActive() && !b->isStaticOrKinematicObject()) updateSingleAabb(b);
  }
}

// Bullet looks at every collision object here; a body that held still since its
// last velocity keeps it.
void DynamicsWorld::saveKinematicState(btScalar timeStep) {
  for (int i = 0; i < bodies_.size(); ++i) {
    btRigidBody* b = bodies_[i];
    if (b->getActivationState() == ISLAND_SLEEPING || !b->isKinematicObject()) continue;
    BodyRec* rec = bodyOf(b);
    if (!rec) {
      b->saveKinematicState(timeStep);
      continue;
    }
    BodyRec::KinematicSave& s = rec->saved;
    const btTransform& at = b->getWorldTransform();
    const bool still = b->getInterpolationWorldTransform() == at;
    if (still && s.step == timeStep && at == s.from && b->getLinearVelocity() == s.linear &&
        b->getAngularVelocity() == s.angular && b->getInterpolationLinearVelocity() == s.linear &&
        b->getInterpolationAngularVelocity() == s.angular)
      continue;
    b->saveKinematicState(timeStep);
    // Kept only for a body that held still: a move's velocity is worked out once.
    s = {at, b->getLinearVelocity(), b->getAngularVelocity(), still ? timeStep : btScalar(0)};
  }
}

bool DynamicsWorld::onlyKinematic() const {
  if (getNumConstraints() > 0 || m_actions.size() > 0 || m_internalPreTickCallback || m_internalTickCallback)
    return false;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    if (!m_nonStaticRigidBodies[i]->isKinematicObject()) return false;
  return true;
}

// With kinematic bodies only, Bullet's islands, solver and integration have
// nothing to work on (kinematic bodies never sleep, and no pair of theirs reaches
// the solver): the step keeps the broadphase and its pairs up to date and stops.
void DynamicsWorld::internalSingleStepSimulation(btScalar timeStep) {
  if (!onlyKinematic()) return btDiscreteDynamicsWorld::internalSingleStepSimulation(timeStep);
  btDispatcherInfo& info = getDispatchInfo();
  info.m_timeStep = timeStep;
  info.m_stepCount = 0;
  info.m_debugDraw = getDebugDrawer();
  performDiscreteCollisionDetection();
}

}  // namespace tp
