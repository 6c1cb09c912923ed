// SPDX-License-Identifier: MIT
#pragma once
#include <string>

namespace minigametest {

/// The healing game as JSON objects: a disabled GameManager (it holds
/// `triggerCount`), the controller "Healing", a screen canvas with the bar
/// "Canvas/Panel/Health" in its hidden panel, three tool buttons
/// "Canvas/Btn1".."Btn3" (80 x 80, each in its slot "Canvas/SlotN" along the
/// bottom, pulses off), the wound "Canvas/Wound" (tag "btn1") in the middle
/// of the screen; the hint hand, the player, three hidden bandages, the two
/// effects, a main camera and the tap objects "cube1", "cube2", "cube3" and
/// "Capsule" in front of it, each ending its step with Ends/<name> shown.
inline std::string healingScene() {
  std::string buttons, slots, taps;
  for (int i = 1; i <= 3; ++i) {
    const std::string n = std::to_string(i), x = std::to_string(200 * i);
    slots += R"(, {"id": "slot)" + n + R"(", "name": "Slot)" + n + R"(", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [)" + x + R"(, 100]}]})";
    buttons += R"(, {"id": "btn)" + n + R"(", "name": "Btn)" + n + R"(", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [80, 80], "anchoredPosition": [)" + x + R"(, 100]},
        {"type": "Image"}, {"type": "BoxCollider2D"}, {"type": "ToolDrag", "temp": "slot)" + n + R"("},
        {"type": "ScaleUp", "enabled": false, "FinalScale": [1.2, 1.2, 1.2]}]})";
  }
  const char* names[] = {"cube1", "cube2", "cube3", "Capsule"};
  std::string ends;
  for (int i = 0; i < 4; ++i) {
    const std::string n = names[i], x = std::to_string(-3 + 2 * i);
    ends += std::string(i ? "," : "") + R"({"id": "end_)" + n + R"(", "name": ")" + n + R"(", "active": false})";
    taps += R"(, {"name": ")" + n + R"(", "position": [)" + x + R"(, 2, 10], "components": [
        {"type": "BoxCollider"}, {"type": "Animator", "controller": "MiniGame"},
        {"type": "touchHandler", "endEvent": [{"target": "end_)" + n + R"(", "op": "SetActive", "arg": true}]}]})";
  }
  return R"([
    {"name": "GameManager", "components": [{"type": "GameManager", "enabled": false, "Players": ["player"], "player": "player"}]},
    {"name": "Healing", "components": [{"type": "healingController", "hand": "hand", "btn": ["btn1", "btn2", "btn3"],
      "bandageShark": ["b1", "b2", "b3"], "Player": "player", "sharkHealth": "health", "spark": "spark", "explosion": "explosion"}]},
    {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"id": "player", "name": "Player", "position": [0, -2, 10], "components": [{"type": "Animator", "controller": "MiniGame"}]},
    {"id": "hand", "name": "Hand", "components": [{"type": "Animator", "controller": "MiniGame"}]},
    {"name": "Bandages", "children": [{"id": "b1", "name": "B1", "active": false}, {"id": "b2", "name": "B2", "active": false},
                                      {"id": "b3", "name": "B3", "active": false}]},
    {"id": "spark", "name": "Spark", "components": [{"type": "ParticleSystem"}]},
    {"id": "explosion", "name": "Explosion", "components": [{"type": "ParticleSystem"}]},
    {"name": "Ends", "children": [)" + ends + R"(]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}], "children": [
      {"id": "panel", "name": "Panel", "active": false, "components": [
         {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "sizeDelta": [400, 40], "anchoredPosition": [0, -40]}],
       "children": [{"id": "health", "name": "Health", "components": [
         {"type": "RectTransform", "sizeDelta": [400, 40]}, {"type": "Image", "imageType": "Filled", "fillAmount": 0}]}]},
      {"name": "Wound", "tag": "btn1", "components": [
         {"type": "RectTransform", "sizeDelta": [120, 120]}, {"type": "BoxCollider2D", "isTrigger": true}]})" +
         slots + buttons + R"(]})" + taps + "]";
}

}  // namespace minigametest
