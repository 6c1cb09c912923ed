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

void settleKinematicVelocity(BodyRec& rec) {
  BodyRec::KinematicMove& m = rec.move;
  if (!m.due) return;
  m.due = false;
  btVector3 linear, angular;
  btTransformUtil::calculateVelocity(m.from, m.to, m.step, linear, angular);
  btRigidBody& b = *rec.body;
  b.setLinearVelocity(linear);
  b.setAngularVelocity(angular);
  b.setInterpolationLinearVelocity(linear);
  b.setInterpolationAngularVelocity(angular);
}

// Bullet's own pass looks at every collision object; this one at the bodies. Only
// the solver reads a kinematic body's velocity in the step: with no dynamic body,
// the move is kept and the velocity worked out when asked for.
void DynamicsWorld::saveKinematicState(btScalar timeStep) {
  const bool deferred = !hasDynamicBodies();
  for (int i = 0; i < bodies_.size(); ++i) {
    btRigidBody* b = bodies_[i];
    if (b->getActivationState() == ISLAND_SLEEPING || !b->isKinematicObject()) continue;
    BodyRec* rec = bodyOf(b);
    if (!rec) {
      b->saveKinematicState(timeStep);
      continue;
    }
    const btTransform& at = b->getWorldTransform();
    if (deferred) {
      rec->move = {b->getInterpolationWorldTransform(), at, timeStep, true};
      b->setInterpolationWorldTransform(at);
      continue;
    }
    rec->move.due = false;  // worked out afresh from the same last pose
    b->saveKinematicState(timeStep);
  }
}

bool DynamicsWorld::onlyKinematic() const {
  return !hasDynamicBodies() && getNumConstraints() == 0 && m_actions.size() == 0 && !m_internalPreTickCallback &&
         !m_internalTickCallback;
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
