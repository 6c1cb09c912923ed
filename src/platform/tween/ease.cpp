// SPDX-License-Identifier: MIT
#include "platform/tween/ease.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <typeindex>
#include <utility>

#include <tweeny/easing.h>

#include "platform/reflect/enum_info.h"

namespace tp {
namespace {

// Serves both directions, name to value and value to name, and feeds the enum registration below.
// Rows carry their enum value, so their order is free. A new curve needs a row here and a case in
// ease(); without the row it cannot be found by name and its own name reads "?".
constexpr std::pair<EaseType, const char*> kEaseNames[] = {
    {EaseType::Linear, "linear"},
    {EaseType::EaseInQuad, "easeInQuad"},       {EaseType::EaseOutQuad, "easeOutQuad"},
    {EaseType::EaseInOutQuad, "easeInOutQuad"}, {EaseType::EaseInCubic, "easeInCubic"},
    {EaseType::EaseOutCubic, "easeOutCubic"},   {EaseType::EaseInOutCubic, "easeInOutCubic"},
    {EaseType::EaseInQuart, "easeInQuart"},     {EaseType::EaseOutQuart, "easeOutQuart"},
    {EaseType::EaseInOutQuart, "easeInOutQuart"}, {EaseType::EaseInQuint, "easeInQuint"},
    {EaseType::EaseOutQuint, "easeOutQuint"},   {EaseType::EaseInOutQuint, "easeInOutQuint"},
    {EaseType::EaseInSine, "easeInSine"},       {EaseType::EaseOutSine, "easeOutSine"},
    {EaseType::EaseInOutSine, "easeInOutSine"}, {EaseType::EaseInExpo, "easeInExpo"},
    {EaseType::EaseOutExpo, "easeOutExpo"},     {EaseType::EaseInOutExpo, "easeInOutExpo"},
    {EaseType::EaseInCirc, "easeInCirc"},       {EaseType::EaseOutCirc, "easeOutCirc"},
    {EaseType::EaseInOutCirc, "easeInOutCirc"}, {EaseType::EaseInBack, "easeInBack"},
    {EaseType::EaseOutBack, "easeOutBack"},     {EaseType::EaseInOutBack, "easeInOutBack"},
    {EaseType::EaseInBounce, "easeInBounce"},   {EaseType::EaseOutBounce, "easeOutBounce"},
    {EaseType::EaseInOutBounce, "easeInOutBounce"}, {EaseType::EaseInElastic, "easeInElastic"},
    {EaseType::EaseOutElastic, "easeOutElastic"}, {EaseType::EaseInOutElastic, "easeInOutElastic"},
    {EaseType::Spring, "spring"},               {EaseType::Punch, "punch"},
};

constexpr std::pair<LoopType, const char*> kLoopNames[] = {
    {LoopType::None, "none"}, {LoopType::Loop, "loop"}, {LoopType::PingPong, "pingPong"}};

// The array is taken by reference so that N is deduced and the loop covers exactly the table's
// rows. A name that matches no row, the empty one included, gives nullopt, which leaves the choice
// of a default to the caller.
template <class E, size_t N>
std::optional<E> lookup(const std::pair<E, const char*> (&table)[N], std::string_view name) {
  for (auto& [value, n] : table)
    if (equalsIgnoringCase(n, name)) return value;
  return std::nullopt;
}

// The result points to a string literal, so it stays valid for the whole run and must not be
// freed. A value without a row gives "?" rather than null.
template <class E, size_t N>
const char* nameIn(const std::pair<E, const char*> (&table)[N], E value) {
  for (auto& [v, n] : table)
    if (v == value) return n;
  return "?";
}

template <class E, size_t N>
EnumInfo enumInfo(const char* name, const std::pair<E, const char*> (&table)[N]) {
  EnumInfo info{name, {}};
  // Members keep the table's order and carry the enum's numeric value, so "pingPong" is stored
  // with 2.
  for (auto& [v, n] : table) info.members.emplace_back(n, static_cast<int>(v));
  return info;
}

// Scene fields of these types read the same names.
[[maybe_unused]] const bool registered = [] {
  // Runs during static initialisation. The tables are constexpr and therefore already filled in by
  // then.
  addEnumInfo(typeid(EaseType), enumInfo("EaseType", kEaseNames));
  addEnumInfo(typeid(LoopType), enumInfo("LoopType", kLoopNames));
  return true;
}();

// The two curves the easing library lacks, from the standard equations.
float spring(float t) {
  // A sine that speeds up with t and fades out through pow(1 - t, 2.2) is added to t, then scaled
  // by a factor falling from 2.2 to 1. At t = 0.5 this is (0.157 + 0.5) * 1.6, about 1.05, already
  // past the target. It needs t <= 1, as a negative base with a fractional power gives NaN; ease()
  // ensures that.
  return (std::sin(t * float(M_PI) * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) * (1 + 1.2f * (1 - t));
}

float punch(float t) {
  constexpr float period = 0.3f;
  return std::pow(2.0f, -10 * t) * std::sin(t * 2 * float(M_PI) / period);
}

}  // namespace

float ease(EaseType type, float t) {
  if (!(t > 0)) return 0;  // also NaN
  // The end value is returned exactly instead of computed. Punch needs this most: its formula
  // still gives about 0.0008 at t = 1, which would leave the target slightly off its start.
  if (t >= 1) return type == EaseType::Punch ? 0.0f : 1.0f;
  using E = tweeny::easing;
  switch (type) {
    case EaseType::Linear: return t;
    // The library's run takes position, start and end; going from 0 to 1 makes the result the
    // eased fraction itself, which callers can apply to values of any type.
    case EaseType::EaseInQuad: return E::quadraticIn.run(t, 0.0f, 1.0f);
    case EaseType::EaseOutQuad: return E::quadraticOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInOutQuad: return E::quadraticInOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInCubic: return E::cubicIn.run(t, 0.0f, 1.0f);
    case EaseType::EaseOutCubic: return E::cubicOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInOutCubic: return E::cubicInOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInQuart: return E::quarticIn.run(t, 0.0f, 1.0f);
    case EaseType::EaseOutQuart: return E::quarticOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInOutQuart: return E::quarticInOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInQuint: return E::quinticIn.run(t, 0.0f, 1.0f);
    case EaseType::EaseOutQuint: return E::quinticOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInOutQuint: return E::quinticInOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInSine: return E::sinusoidalIn.run(t, 0.0f, 1.0f);
    case EaseType::EaseOutSine: return E::sinusoidalOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInOutSine: return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInExpo: return E::exponentialIn.run(t, 0.0f, 1.0f);
    case EaseType::EaseOutExpo: return E::exponentialOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInOutExpo: return E::exponentialInOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInCirc: return E::circularIn.run(t, 0.0f, 1.0f);
    case EaseType::EaseOutCirc: return E::circularOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInOutCirc: return E::circularInOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInBack: return E::backIn.run(t, 0.0f, 1.0f);
    case EaseType::EaseOutBack: return E::backOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInOutBack: return E::backInOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInBounce: return E::bounceIn.run(t, 0.0f, 1.0f);
    case EaseType::EaseOutBounce: return E::bounceOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInOutBounce: return E::bounceInOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInElastic: return E::elasticIn.run(t, 0.0f, 1.0f);
    case EaseType::EaseOutElastic: return E::elasticOut.run(t, 0.0f, 1.0f);
    case EaseType::EaseInOutElastic: return E::elasticInOut.run(t, 0.0f, 1.0f);
    case EaseType::Spring: return spring(t);
    case EaseType::Punch: return punch(t);
  }
  // Reached only by a value outside the enumerators, such as one cast from an int; it then behaves
  // as linear.
  return t;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal takes no end for `b` and would read past a
  // shorter one. The casts matter because tolower is undefined for negative char values, which
  // non-ASCII bytes can be.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

const char* easeTypeName(EaseType type) { return nameIn(kEaseNames, type); }
std::optional<EaseType> easeTypeNamed(std::string_view name) { return lookup(kEaseNames, name); }
const char* loopTypeName(LoopType type) { return nameIn(kLoopNames, type); }
std::optional<LoopType> loopTypeNamed(std::string_view name) { return lookup(kLoopNames, name); }

}  // namespace tp
