// SPDX-License-Identifier: MIT
#include "flow/show_loadtext.h"
#include "platform/ui/text.h"
#include "test_frontend_fixture.h"

namespace frontendtest {
namespace {

// Checks that a sentence is typed into a label at one letter per 0.1 s. The fixture's load writes
// and starts a scene whose typer is still inactive, so nothing is typed until a test activates the
// object. Tests then run time forward and compare the label, and the second child's active state,
// with what is due by then.
class LoadTextTest : public FrontEndTest {
 protected:
  /// A typing label "Typer" with its own text as first child and a "Done"
  /// object as second child; the object starts inactive.
  void load(const std::string& sentence, bool show) {
    writeScene("Loading", {R"({"id": "typer", "name": "Typer", "active": false, "components": [
        {"type": "showLoadtext", "Dialogue": "label", "Sentence": ")" + sentence + R"(", "show": )" +
                               (show ? "true" : "false") + R"(}], "children": [
        {"id": "label", "name": "Label", "components": [{"type": "Text", "text": "old"}]},
        {"name": "Done", "active": false}]})"});
    start("Loading");
  }
  std::string text() { return component<tp::Text>("Typer/Label").text; }
};

TEST_F(LoadTextTest, TypesOneLetterEveryTenthOfASecondAndShowsTheSecondChildAtTheEnd) {
  load("Loading the house...", true);  // 20 characters
  tp::GameObject& done = object("Typer/Done");
  object("Typer").setActive(true);
  EXPECT_EQ(text(), "L");
  run(1.0);
  // Letter i is due at i x 0.1 s, so at 1.0 s letters 0 to 10 stand: 11 characters.
  EXPECT_EQ(text(), "Loading the");
  EXPECT_FALSE(done.activeSelf());
  double after = runUntil([&] { return done.activeSelf(); });
  EXPECT_NEAR(1.0 + after, 2.0, kFrame + 1e-9);
  EXPECT_EQ(text(), "Loading the house...");
}

TEST_F(LoadTextTest, WithoutShowTheSecondChildStaysHidden) {
  load("Hi", false);
  object("Typer").setActive(true);
  run(1);
  EXPECT_EQ(text(), "Hi");
  EXPECT_FALSE(object("Typer/Done").activeSelf());
}

TEST_F(LoadTextTest, EveryActivationTypesTheSentenceAgainFromEmpty) {
  load("Wait", false);
  tp::GameObject& typer = object("Typer");
  typer.setActive(true);
  // At 0.15 s the letters due at 0 and 0.1 s stand, which gives "Wa".
  run(0.15);
  typer.setActive(false);  // the run stops with the object
  run(1);
  EXPECT_EQ(text(), "Wa");
  typer.setActive(true);
  EXPECT_EQ(text(), "W");
  run(1);
  EXPECT_EQ(text(), "Wait");
}

}  // namespace
}  // namespace frontendtest
