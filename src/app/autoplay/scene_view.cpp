// SPDX-License-Identifier: MIT
#include "app/autoplay/scene_view.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "enemy/door_open_close.h"
#include "enemy/enemy_sight_new.h"
#include "enemy/house_door_controller.h"
#include "enemy/new_door_controller.h"
#include "flow/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/cutscene/cutscene_director.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_marker.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_events.h"

namespace tp::app::scene_view {
namespace {

// Reads the state of the live scenes on demand: which panels and buttons are up, where an object
// lies on screen, and whether a spot is inside a marker's or a door's zone. Panel and button
// lookups start from the game manager and come back null or false while there is none. Zone
// questions are physics overlaps just above the feet, and the wider searches filter the list from
// allObjects. Nothing is kept between calls, so an answer holds only for the moment it was asked.
bool under(const GameObject& object, const GameObject* ancestor) {
  if (!ancestor) return false;
  for (const Node* n = &object.node(); n; n = n->parent())
    if (&n->gameObject() == ancestor) return true;
  return false;
}

std::string lower(std::string s) {
  // std::tolower is undefined for negative values, which a plain char can hold, hence the unsigned
  // char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

GameManager* gameManager() { return GameManager::instance.get(); }

GameObject* player() {
  GameManager* m = gameManager();
  return m ? m->player.get() : nullptr;
}

EnemySightNew* owner() {
  EnemySightNew* e = EnemySightNew::inst.get();
  // A disabled or dead owner is reported as null, so callers need only one check.
  if (!e || !e->isActiveAndEnabled() || !e->alive) return nullptr;
  return e;
}

bool shows(const GameObject* object) { return object && object->activeInHierarchy(); }

bool winPanelShows() { return gameManager() && shows(gameManager()->winPanel.get()); }
bool losePanelShows() { return gameManager() && shows(gameManager()->loosePanel.get()); }

const NavigationMarker* walkMarker() {
  auto shown = NavigationMarker::visibleMarkers();
  if (shown.empty()) return nullptr;
  // With several markers visible, the last in the list is the one followed.
  return shown.back().marker;
}

glm::vec3 markerPoint(const NavigationMarker& marker) {
  const Node* n = marker.target ? marker.target.get() : &marker.node();
  return n->position();
}

bool pressable(const Button* button) { return button && button->isInteractable(); }

Button* actionButton() {
  GameManager* m = gameManager();
  return m && pressable(m->ActionButton.get()) ? m->ActionButton.get() : nullptr;
}

Button* doorButton() {
  GameManager* m = gameManager();
  return m && pressable(m->DoorBtn.get()) ? m->DoorBtn.get() : nullptr;
}

bool inZoneOf(const NavigationMarker& marker, glm::vec3 feet) {
  const Node* marked = marker.target ? marker.target.get() : &marker.node();
  // The sphere is lifted 0.5 m with a radius of 0.3 m, so it spans 0.2 m to 0.8 m above the feet
  // and clears the floor. Triggers must be asked for, since the zones are triggers.
  for (const Ref<Collider>& c : Physics::overlapSphere(feet + glm::vec3(0, 0.5f, 0), 0.3f, ~0u, QueryTriggers::Collide)) {
    if (!c || !c->isTrigger()) continue;
    const Node& zone = c->node();
    // The zone may sit on the marker, on its target, or on a child of either.
    if (&zone == &marker.node() || &zone == marked || zone.isChildOf(marker.node()) || zone.isChildOf(*marked)) return true;
  }
  return false;
}

namespace {

bool isDoorZone(const GameObject& o) {
  return o.getComponent<DoorOpenClose>() || o.getComponent<NewDoorController>() || o.getComponent<HouseDoorController>();
}

}  // namespace

bool inDoorZone(glm::vec3 feet) {
  // Any collider on a door object counts here, not triggers alone as in doorZoneNear.
  for (const Ref<Collider>& c : Physics::overlapSphere(feet + glm::vec3(0, 0.5f, 0), 0.3f, ~0u, QueryTriggers::Collide))
    if (c && isDoorZone(c->gameObject())) return true;
  return false;
}

// Only DoorOpenClose has the `doorstate` read here, so the other two door kinds never make this
// true.
bool inShutToggleDoorZone(glm::vec3 feet) {
  for (const Ref<Collider>& c : Physics::overlapSphere(feet + glm::vec3(0, 0.5f, 0), 0.3f, ~0u, QueryTriggers::Collide))
    if (const DoorOpenClose* door = c ? c->gameObject().getComponent<DoorOpenClose>() : nullptr; door && !door->doorstate)
      return true;
  return false;
}

std::optional<glm::vec3> doorZoneNear(glm::vec3 feet, float radius) {
  std::optional<glm::vec3> best;
  for (const Ref<Collider>& c : Physics::overlapSphere(feet + glm::vec3(0, 0.5f, 0), radius, ~0u, QueryTriggers::Collide)) {
    if (!c || !c->isTrigger() || !isDoorZone(c->gameObject())) continue;
    glm::vec3 centre = c->node().position();
    // Brought to the height of the feet, so that the nearest zone is chosen by distance in plan.
    centre.y = feet.y;
    if (!best || glm::distance(centre, feet) < glm::distance(*best, feet)) best = centre;
  }
  return best;
}

Button* taskPanelCross() {
  GameManager* m = gameManager();
  // The cross counts only while the task panel itself shows, even if its button could be pressed.
  if (!m || !m->crossBtn || !shows(m->TaskPanel.get())) return nullptr;
  Button* b = m->crossBtn->getComponent<Button>();
  return pressable(b) ? b : nullptr;
}

Button* continueButton() {
  GameManager* m = gameManager();
  if (!m) return nullptr;
  // By its name's first word, as a player reads the button: "Next", "Continue", "Close", "OK".
  static const char* const words[] = {"next", "continue", "close", "ok"};
  // The first match in scene order wins.
  for (GameObject* o : allObjects()) {
    if (!o->activeInHierarchy()) continue;
    Button* b = o->getComponent<Button>();
    if (!pressable(b)) continue;
    // Buttons on these panels are left out even when their names match; a panel that is null
    // excludes nothing, as `under` then returns false.
    if (under(*o, m->winPanel.get()) || under(*o, m->loosePanel.get()) || under(*o, m->PausePanel.get()) ||
        under(*o, m->SkipPanel.get()) || under(*o, m->TaskPanel.get()) || under(*o, m->controls.get()))
      continue;
    const std::string name = lower(o->name());
    // The word must end where a lowercase letter does not follow in the original name: "CloseBtn"
    // matches, "Closet" does not. Lowercasing keeps the length, so the index fits both strings.
    for (std::string_view w : words)
      if (name.starts_with(w) && (name.size() == w.size() || !std::islower(static_cast<unsigned char>(o->name()[w.size()]))))
        return b;
  }
  return nullptr;
}

std::optional<glm::vec2> screenPointOfWorld(glm::vec3 world) {
  Camera* camera = Camera::main();
  if (!camera) return std::nullopt;
  glm::vec3 p = camera->worldToScreenPoint(world);
  // A point level with the camera or behind it has no place on the screen to aim at.
  if (p.z <= 0) return std::nullopt;
  return glm::vec2(p);
}

std::optional<glm::vec2> screenPoint(const GameObject& object) {
  // UI objects are placed by their own layout, so they skip the main camera's projection and its
  // null result.
  if (object.getComponent<RectTransform>()) return UIEvents::screenPointOf(object);
  return screenPointOfWorld(object.node().position());
}

std::string pathOf(const GameObject& object) {
  std::string path;
  // Walking up from the object, each name goes in front, giving "/Root/Child/Leaf".
  for (const Node* n = &object.node(); n; n = n->parent()) path = "/" + n->gameObject().name() + path;
  return path;
}

bool cutscenePlays() {
  for (GameObject* o : allObjects())
    if (o->activeInHierarchy())
      for (CutsceneDirector* d : o->getComponents<CutsceneDirector>())
        if (d->isActiveAndEnabled() && d->isPlaying()) return true;
  return false;
}

std::vector<GameObject*> allObjects() {
  std::vector<GameObject*> out;
  // Without an engine the list is empty, and the searches built on it find nothing.
  if (!Engine::exists()) return out;
  for (Scene* scene : Engine::current().liveScenes())
    for (GameObject* o : scene->allObjects()) out.push_back(o);
  return out;
}

}  // namespace tp::app::scene_view
