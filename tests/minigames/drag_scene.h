// SPDX-License-Identifier: MIT
#pragma once
#include <string>

namespace minigametest {

/// A hand tool scene as JSON objects: a main camera at the origin looking
/// along +z; the tool `type` (tag `toolTag`) 10 m ahead at the screen
/// centre under "Holder", resting at "EndPos" (2 m to the left of the
/// press pose "StartPos"); its contact part "Tool/Upper" (tag `upperTag`,
/// collider off) just below it; a hidden finish button; and `extra`
/// objects. `fields` adds to the tool component's scene data.
inline std::string dragScene(const std::string& type, const std::string& extra, const std::string& toolTag = "c1",
                             const std::string& upperTag = "c2", const std::string& fields = "") {
  return R"([
    {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraShake"}]},
    {"id": "start", "name": "StartPos", "position": [0, 0, 10]},
    {"id": "end", "name": "EndPos", "position": [-2, 0, 10]},
    {"id": "sparks", "name": "Sparks", "components": [{"type": "ParticleSystem"}]},
    {"id": "finish", "name": "Finish", "active": false, "components": [{"type": "Button"}]},
    {"id": "holder", "name": "Holder", "children": [
      {"id": "tool", "name": "Tool", "tag": ")" + toolTag + R"(", "position": [0, 0, 10], "components": [
        {"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "AudioSource"},
        {"type": ")" + type + R"(", "parentObj": "holder", "startPos": "start", "endPos": "end",
         "particle": "sparks", "finish": "finish")" + fields + R"(}],
       "children": [{"id": "upper", "name": "Upper", "tag": ")" + upperTag + R"(", "position": [0, -0.6, 0],
                     "components": [{"type": "BoxCollider", "isTrigger": true, "enabled": false, "size": [0.4, 0.4, 0.4]}]}]}]})" +
         (extra.empty() ? "" : ",\n" + extra) + "]";
}

/// A piece: a small box at `position` with `tag`.
inline std::string piece(const std::string& name, const std::string& tag, const std::string& position) {
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": )" + position +
         R"(, "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}]})";
}

}  // namespace minigametest
