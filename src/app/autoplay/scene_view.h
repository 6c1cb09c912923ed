// SPDX-License-Identifier: MIT
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace tp {
class Button;
class GameObject;
class NavigationMarker;
}  // namespace tp
class EnemySightNew;
class GameManager;

namespace tp::app {

/// What the bot reads off the running scene, as a player reads the screen.
namespace scene_view {

GameManager* gameManager();
GameObject* player();
/// The owner while he is out and alive, else null.
EnemySightNew* owner();

bool shows(const GameObject* object);
bool winPanelShows();
bool losePanelShows();

/// The one navigation marker that shows, if any (the last switched on).
const NavigationMarker* walkMarker();
/// Where a marker points, on the ground.
glm::vec3 markerPoint(const NavigationMarker& marker);

/// The action or door button when it shows and can be pressed.
Button* actionButton();
Button* doorButton();
/// Whether the player's feet stand in the trigger zone of a marker's object (or of what it marks).
bool inZoneOf(const NavigationMarker& marker, glm::vec3 feet);
/// Whether the player's feet stand in a door's trigger zone.
bool inDoorZone(glm::vec3 feet);
/// Whether they stand in the zone of a toggle door that is shut (its action button opens it).
bool inShutToggleDoorZone(glm::vec3 feet);
/// The centre, on the floor, of the nearest door trigger zone within `radius` of the feet.
std::optional<glm::vec3> doorZoneNear(glm::vec3 feet, float radius);
/// The task panel's cross once it can be pressed.
Button* taskPanelCross();
/// A shown "next" / "continue" / "close" button of a dialogue or notice panel
/// (not the outcome, pause or skip panels, nor the always-there bars).
Button* continueButton();

/// Whether a UI button can take a tap now.
bool pressable(const Button* button);
/// The screen point of a UI object's centre, or of a world object through
/// the main camera (nothing when it is behind the camera).
std::optional<glm::vec2> screenPoint(const GameObject& object);
std::optional<glm::vec2> screenPointOfWorld(glm::vec3 world);
/// The object's path from its root, for log lines.
std::string pathOf(const GameObject& object);

/// Whether a cutscene plays (the player watches).
bool cutscenePlays();

/// Every live object (active or not) in scene order.
std::vector<GameObject*> allObjects();

}  // namespace scene_view
}  // namespace tp::app
