// SPDX-License-Identifier: MIT
#include "platform/reflect/value.h"

namespace tp {

// Classifies the arguments of operations called by name and decides which parameter kinds each can
// fill. accepts reduces a value to its kind through valueKind and compares that with the wanted
// kind, while argKindName supplies the text.
const char* argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "none";
    case ArgKind::Bool: return "bool";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::String: return "string";
    case ArgKind::Object: return "object";
    case ArgKind::Component: return "component";
    case ArgKind::Node: return "node";
    case ArgKind::Enum: return "enum";
    case ArgKind::Vec3: return "vec3";
  }
  return "?";
}

// The case numbers follow the order of the alternatives in Value, so both must change together.
// Node and Enum are never returned, being parameter kinds only.
ArgKind valueKind(const Value& v) {
  switch (v.index()) {
    case 0: return ArgKind::None;
    case 1: return ArgKind::Bool;
    case 2: return ArgKind::Int;
    case 3: return ArgKind::Float;
    case 4: return ArgKind::String;
    case 5: return ArgKind::Object;
    case 6: return ArgKind::Component;
    default: return ArgKind::Vec3;
  }
}

// Widening goes one way: an Int fills a Float, but a Float does not fill an Int.
bool accepts(ArgKind kind, const Value& v) {
  ArgKind have = valueKind(v);
  switch (kind) {
    case ArgKind::Float: return have == ArgKind::Float || have == ArgKind::Int;
    case ArgKind::Enum: return have == ArgKind::Int || have == ArgKind::String;
    case ArgKind::Object:
    case ArgKind::Component:
    case ArgKind::Node: return have == ArgKind::Object || have == ArgKind::Component;
    default: return have == kind;
  }
}

}  // namespace tp
