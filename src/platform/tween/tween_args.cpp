// SPDX-License-Identifier: MIT
#include "platform/tween/tween_args.h"

#include <algorithm>

namespace tp {

// Reads and stores tween arguments. Each typed reader looks into the variant and gives nothing
// when another type is held, leaving the caller to decide on a default. Ease and loop readers also
// accept names, looked up through the shared string reader. The table is a plain list searched
// from the front, and both writing and lookup compare keys ignoring case, so a key has one entry.
std::optional<bool> TweenValue::boolean() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  return std::nullopt;
}

std::optional<float> TweenValue::number() const {
  if (auto* d = std::get_if<double>(&v_)) return static_cast<float>(*d);
  return std::nullopt;
}

std::optional<glm::vec3> TweenValue::vec3() const {
  if (auto* v = std::get_if<glm::vec3>(&v_)) return *v;
  return std::nullopt;
}

const std::string* TweenValue::string() const { return std::get_if<std::string>(&v_); }

const TweenValue::Callback* TweenValue::callback() const { return std::get_if<Callback>(&v_); }

std::optional<EaseType> TweenValue::easeType() const {
  if (auto* e = std::get_if<EaseType>(&v_)) return *e;
  if (auto* s = string()) return easeTypeNamed(*s);
  return std::nullopt;
}

std::optional<LoopType> TweenValue::loopType() const {
  if (auto* l = std::get_if<LoopType>(&v_)) return *l;
  if (auto* s = string()) return loopTypeNamed(*s);
  // Only exactly 0, 1 or 2 is cast to an enumerator; 1.5 or 3 gives nothing.
  if (auto* d = std::get_if<double>(&v_))
    if (*d == 0 || *d == 1 || *d == 2) return static_cast<LoopType>(static_cast<int>(*d));
  return std::nullopt;
}

std::string TweenValue::describe() const {
  // The case numbers are positions in the variant's type list, so reordering that list means
  // reordering these cases.
  switch (v_.index()) {
    case 0: return "a bool";
    case 1: return "the number " + std::to_string(std::get<double>(v_));
    case 2: return "the string '" + std::get<std::string>(v_) + "'";
    case 3: return "a vector";
    case 4: return std::string("the ease type ") + easeTypeName(std::get<EaseType>(v_));
    case 5: return std::string("the loop type ") + loopTypeName(std::get<LoopType>(v_));
    default: return "a callback";
  }
}

TweenArgs::TweenArgs(std::initializer_list<Entry> entries) {
  // Going through set() makes a later duplicate win: {"time", 1}, {"TIME", 2} leaves one entry,
  // still spelled "time", holding 2.
  for (const Entry& e : entries) set(e.first, e.second);
}

TweenArgs& TweenArgs::set(std::string key, TweenValue value) {
  for (Entry& e : entries_)
    if (equalsIgnoringCase(e.first, key)) {
      e.second = std::move(value);
      return *this;
    }
  entries_.emplace_back(std::move(key), std::move(value));
  return *this;
}

// The pointer leads into the entry list, so a later set() that adds a key may leave it dangling.
const TweenValue* TweenArgs::find(std::string_view key) const {
  for (const Entry& e : entries_)
    if (equalsIgnoringCase(e.first, key)) return &e.second;
  return nullptr;
}

}  // namespace tp
