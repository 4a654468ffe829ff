// The short instructions shipped with the program name menu paths ("Problem > Options"); each must
// lead through the menu the main form builds, and an entry the menu hides must not be offered.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "UnitMainMenuY.Menu.h"

namespace veltra::testing {
namespace {

// A caption as the user reads it: without the access-key marks and the trailing dots of an entry
// that opens a dialog.
std::string ShownCaption(const std::string& caption) {
  std::string shown;
  for (char c : caption)
    if (c != '&') shown += c;
  while (!shown.empty() && (shown.back() == '.' || shown.back() == ' ')) shown.pop_back();
  return shown;
}

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The direct sub-entries of entry i.
std::vector<std::size_t> MenuChildren(const std::vector<TMainMenuEntry>& entries, std::size_t i) {
  std::vector<std::size_t> children;
  for (std::size_t j = i + 1; j < entries.size() && entries[j].Level > entries[i].Level; ++j)
    if (entries[j].Level == entries[i].Level + 1 && !entries[j].Caption.empty()) children.push_back(j);
  return children;
}

// True when the path starting with entry i continues through the menu for every " > " that
// follows at text[at] (at is just after entry i's caption in the text).
bool PathLeadsThrough(const std::vector<TMainMenuEntry>& entries, std::size_t i, const std::string& text,
                      std::size_t at) {
  if (entries[i].Flags & mmfHidden) return false;
  static const std::string arrow = " > ";
  if (text.compare(at, arrow.size(), arrow) != 0) return true;  // the path ends here
  const std::size_t next = at + arrow.size();
  for (std::size_t child : MenuChildren(entries, i)) {
    const std::string caption = ShownCaption(entries[child].Caption);
    if (text.compare(next, caption.size(), caption) != 0) continue;
    const std::size_t end = next + caption.size();
    if (end < text.size() && IsWordCharacter(text[end])) continue;
    if (PathLeadsThrough(entries, child, text, end)) return true;
  }
  return false;
}

std::string InstructionsText() {
  std::ifstream file(VELTRAY_INSTRUCTIONS, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  // Paths may be broken across lines: read the text as one line of single blanks.
  std::string flat;
  for (char c : text.str()) {
    const char d = (c == '\r' || c == '\n') ? ' ' : c;
    if (d == ' ' && (flat.empty() || flat.back() == ' ')) continue;
    flat += d;
  }
  return flat;
}

TEST(ShortInstructions, EveryMenuPathTheyNameLeadsThroughTheMenu) {
  const std::string text = InstructionsText();
  ASSERT_FALSE(text.empty()) << VELTRAY_INSTRUCTIONS;
  const std::vector<TMainMenuEntry>& entries = MainMenuEntries();
  int paths = 0;
  for (std::size_t at = text.find(" > "); at != std::string::npos; at = text.find(" > ", at + 1)) {
    // Only where a path starts: the step before the arrow is not itself after an arrow.
    bool starts = false, leads = false;
    for (std::size_t i = 0; i < entries.size() && !leads; ++i) {
      const std::string caption = ShownCaption(entries[i].Caption);
      if (caption.empty() || caption.size() > at || text.compare(at - caption.size(), caption.size(), caption) != 0)
        continue;
      const std::size_t begin = at - caption.size();
      if (begin > 0 && IsWordCharacter(text[begin - 1])) continue;
      if (begin >= 3 && text.compare(begin - 3, 3, " > ") == 0) {
        starts = true;  // a later step of a path checked from its start
        leads = true;
        continue;
      }
      starts = true;
      leads = PathLeadsThrough(entries, i, text, at);
    }
    const std::size_t from = at > 40 ? at - 40 : 0;
    EXPECT_TRUE(starts && leads) << "no such menu path: ..." << text.substr(from, 90) << "...";
    ++paths;
  }
  EXPECT_GT(paths, 0);
}

TEST(ShortInstructions, NameNoEntryTheMenuHides) {
  const std::string text = InstructionsText();
  ASSERT_FALSE(text.empty()) << VELTRAY_INSTRUCTIONS;
  for (const TMainMenuEntry& entry : MainMenuEntries()) {
    if (entry.Flags & mmfHidden) {
      EXPECT_EQ(text.find(ShownCaption(entry.Caption)), std::string::npos) << ShownCaption(entry.Caption);
    }
  }
}

// A new problem has neither a boundary nor a measuring model: their menus stay greyed until the
// Problem menu loads one, and the instructions say so before they send the user into either menu.
TEST(ShortInstructions, LoadTheBoundaryAndMeasuringModelsBeforeTheirMenus) {
  const std::string text = InstructionsText();
  ASSERT_FALSE(text.empty()) << VELTRAY_INSTRUCTIONS;
  const std::pair<const char*, const char*> menus[] = {{"Boundary Model > ", "Problem > Load Boundary Model"},
                                                       {"Measuring Model > ", "Problem > Load Measuring Model"}};
  for (const auto& [menu, load] : menus) {
    SCOPED_TRACE(menu);
    const std::size_t used = text.find(menu);
    ASSERT_NE(used, std::string::npos);
    EXPECT_LT(text.find(load), used);
  }
}

}  // namespace
}  // namespace veltra::testing
