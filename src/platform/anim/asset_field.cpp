// SPDX-License-Identifier: MIT
#include "platform/anim/asset_field.h"

#include <algorithm>

#include "platform/core/json_text.h"
#include "platform/reflect/load_context.h"

namespace tp {

namespace {
// Walks a JSON document through type-checked reads, where each step down returns a new AssetField
// with the file name and a longer path. Because the path travels along, a failure can name the
// exact spot, with a short excerpt of the offending value. Fields hold only a pointer to the JSON,
// so the document must outlive them. The optional readers fall back only when the key is absent;
// an explicit null counts as present and fails the type check.
std::string shortDump(const nlohmann::json& j) { return json::excerpt(j, 60); }
}  // namespace

void AssetField::fail(const std::string& message) const {
  throw LoadError(file_ + ": " + (path_.empty() ? std::string("top level") : path_) + ": " + message);
}

// False, not a failure, when this is no object.
bool AssetField::has(std::string_view key) const { return json_->is_object() && json_->contains(key); }

AssetField AssetField::operator[](std::string_view key) const {
  if (!json_->is_object()) fail("expected an object, got " + shortDump(*json_));
  // "mask" under "layers[0]" becomes "layers[0].mask"; at the top level the key stands alone.
  std::string child = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
  auto it = json_->find(key);
  // A missing member has no JSON of its own, so the parent's is lent to a temporary field just to
  // report the child's path.
  if (it == json_->end()) AssetField(*json_, file_, child).fail("is missing");
  return AssetField(*it, file_, std::move(child));
}

AssetField AssetField::at(size_t index) const {
  // size() also rejects anything but an array, before the element is indexed.
  if (index >= size()) fail("has no element " + std::to_string(index));
  return AssetField((*json_)[index], file_, path_ + "[" + std::to_string(index) + "]");
}

size_t AssetField::size() const {
  if (!json_->is_array()) fail("expected an array, got " + shortDump(*json_));
  return json_->size();
}

void AssetField::allowOnly(std::initializer_list<std::string_view> keys) const {
  if (!json_->is_object()) fail("expected an object, got " + shortDump(*json_));
  for (auto& [key, value] : json_->items())
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) (*this)[key].fail("is not a known key");
}

std::string AssetField::string() const {
  if (!json_->is_string()) fail("expected a string, got " + shortDump(*json_));
  return json_->get<std::string>();
}

float AssetField::number() const {
  // Whole numbers pass too, so 1 reads as 1.0.
  if (!json_->is_number()) fail("expected a number, got " + shortDump(*json_));
  return json_->get<float>();
}

int AssetField::integer() const {
  // A number written as 2.0 is refused, since the parser stores it as floating point.
  if (!json_->is_number_integer()) fail("expected a whole number, got " + shortDump(*json_));
  return json_->get<int>();
}

bool AssetField::boolean() const {
  if (!json_->is_boolean()) fail("expected true or false, got " + shortDump(*json_));
  return json_->get<bool>();
}

glm::vec3 AssetField::vec3() const {
  if (!json_->is_array() || json_->size() != 3) fail("expected [x, y, z], got " + shortDump(*json_));
  // Going through at() makes a bad component report its own index, such as "[1]".
  return {at(0).number(), at(1).number(), at(2).number()};
}

std::string AssetField::string(std::string_view key, std::string fallback) const {
  return has(key) ? (*this)[key].string() : fallback;
}
float AssetField::number(std::string_view key, float fallback) const {
  return has(key) ? (*this)[key].number() : fallback;
}
int AssetField::integer(std::string_view key, int fallback) const {
  return has(key) ? (*this)[key].integer() : fallback;
}
bool AssetField::boolean(std::string_view key, bool fallback) const {
  return has(key) ? (*this)[key].boolean() : fallback;
}

}  // namespace tp
