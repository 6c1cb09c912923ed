// SPDX-License-Identifier: MIT
#include "platform/core/json_text.h"

#include <sstream>
#include <stdexcept>
#include <string>

namespace tp::json {
namespace {

using Json = nlohmann::json;

Json::parser_callback_t depthGuard() {
  return [](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= kMaxDepth)
      throw std::runtime_error("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    return true;
  };
}

/// Appends `value` to `out` until `out` reaches `limit` characters; returns false once full.
/// Each level adds at least one character, so recursion stops within `limit` levels.
bool append(const Json& value, std::string& out, std::size_t limit) {
  if (out.size() >= limit) return false;
  if (value.is_array() || value.is_object()) {
    const bool object = value.is_object();
    out += object ? '{' : '[';
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (!first) out += ',';
      first = false;
      if (object) out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ':';
      if (!append(*it, out, limit)) return false;
    }
    out += object ? '}' : ']';
    return out.size() < limit;
  }
  if (value.is_string()) {
    // A long string is cut before it is quoted whole.
    const std::string& s = value.get_ref<const std::string&>();
    Json head = s.substr(0, limit - out.size() + 1);
    out += head.dump(-1, ' ', false, Json::error_handler_t::replace);
  } else {
    out += value.dump();
  }
  return out.size() < limit;
}

/// Whether some array or object in `text` opens deeper than kMaxDepth, counting brackets
/// outside strings. Up to the first fault in bad text this is the parser's own count, so
/// text this passes never trips the guard, and is parsed without a callback on every value.
bool nestsDeeperThanLimit(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

// Read whole, then parsed from memory: much quicker than from the stream.
Json parse(std::istream& in) {
  std::ostringstream text;
  if (in.peek() != std::char_traits<char>::eof()) text << in.rdbuf();
  return parse(text.view());
}

Json parse(std::string_view text) {
  if (nestsDeeperThanLimit(text)) return Json::parse(text.begin(), text.end(), depthGuard());
  return Json::parse(text.begin(), text.end());
}

std::string excerpt(const Json& value, std::size_t maxChars) {
  std::string out;
  if (!append(value, out, maxChars) || out.size() > maxChars) {
    out.resize(std::min(out.size(), maxChars));
    out += "...";
  }
  return out;
}

}  // namespace tp::json
