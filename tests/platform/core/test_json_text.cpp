// SPDX-License-Identifier: MIT
// Reading JSON from files: deep nesting refused before it is built, values shown cut short.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/json_text.h"

namespace tp {
namespace {

// The parse tests wrap text in brackets around json::kMaxDepth, as nested(2) gives "[[1]]", and
// check what is accepted and which error is thrown. A second table checks how json::excerpt cuts
// long or deep values.
std::string nested(int depth, const std::string& inner = "1") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JsonParse, AcceptsNestingUpToTheLimit) {
  EXPECT_NO_THROW(json::parse(nested(json::kMaxDepth)));
  // The object itself uses one level, so kMaxDepth - 1 arrays inside it reach the limit exactly,
  // this time through a stream.
  std::istringstream in("{\"a\": " + nested(json::kMaxDepth - 1) + "}");
  EXPECT_EQ(json::parse(in)["a"].size(), 1u);
}

TEST(JsonParse, RefusesDeeperNestingWithAClearErrorAndNoStackOverflow) {
  for (const std::string& text : {nested(json::kMaxDepth + 1), nested(200'000), "{\"a\":" + nested(100'000, "{}") + "}"}) {
    try {
      json::parse(text);
      ADD_FAILURE() << "accepted " << text.size() << " bytes of nesting";
    } catch (const std::runtime_error& e) {
      // The library's exceptions derive from std::exception but not from std::runtime_error, so
      // one of them would escape this catch and fail the test.
      EXPECT_NE(std::string(e.what()).find("nested deeper than"), std::string::npos) << e.what();
    }
  }
}

TEST(JsonParse, BadJsonStillThrowsTheParsersError) {
  EXPECT_THROW(json::parse("{\"a\": [1, 2"), nlohmann::json::exception);
  EXPECT_THROW(json::parse("1e999"), nlohmann::json::exception);
}

struct ExcerptCase {
  const char* name;
  nlohmann::json value;
  std::string shown;
};

void PrintTo(const ExcerptCase& c, std::ostream* os) { *os << c.name; }

nlohmann::json deepArray(int depth) {
  nlohmann::json v = 1;
  // array() forces a new level; plain braces around one json value may copy it instead.
  for (int i = 0; i < depth; ++i) v = nlohmann::json::array({std::move(v)});
  return v;
}

const ExcerptCase kExcerpts[] = {
    {"short_value_whole", {{"at", 1}, {"k", "/A"}}, R"({"at":1,"k":"/A"})"},
    {"long_string_cut", std::string(100'000, 'x'), "\"" + std::string(19, 'x') + "..."},
    {"long_array_cut", nlohmann::json(std::vector<int>(100'000, 7)), "[7,7,7,7,7,7,7,7,7,7..."},
    {"deep_array_cut", deepArray(2000), std::string(20, '[') + "..."},
};

class JsonExcerpt : public ::testing::TestWithParam<ExcerptCase> {};

TEST_P(JsonExcerpt, ShowsAtMostTheLimit) {
  // The 20 characters exclude the dots: a quote and 19 letters, or a bracket, ten sevens and nine
  // commas.
  EXPECT_EQ(json::excerpt(GetParam().value, 20), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonExcerpt, ::testing::ValuesIn(kExcerpts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tp
