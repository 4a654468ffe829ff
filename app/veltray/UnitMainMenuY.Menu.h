#pragma once
// The main form's menu as data: every entry of the menu bar in order, with its caption ("&" marks
// the access key), the action behind it, its shortcut, its Tag (the object kind of a family, or
// the model of a statistics entry) and its check behaviour. The form builds its menu bar from this
// table and nothing else.

#include <string>
#include <utility>
#include <vector>

namespace veltra {

enum TMainMenuFlag : unsigned {
  mmfNone = 0,
  mmfAutoCheck = 1,  // execution toggles the check mark
  mmfChecked = 2,    // checked at start
  mmfHidden = 4,     // never shown and never enabled
};

struct TMainMenuEntry {
  TMainMenuEntry(int level, std::string caption, std::string action = {}, std::string shortcut = {}, int tag = 0,
                 unsigned flags = mmfNone)
      : Level(level), Caption(std::move(caption)), Action(std::move(action)), Shortcut(std::move(shortcut)),
        Tag(tag), Flags(flags) {}
  int Level = 0;             // 0 a menu of the bar, 1 its entry, 2 an entry of a submenu
  std::string Caption;       // empty: a separator
  std::string Action;        // the action's name
  std::string Shortcut;      // portable text ("Ctrl+Alt+S"), empty for none
  int Tag = 0;
  unsigned Flags = mmfNone;
};

const std::vector<TMainMenuEntry>& MainMenuEntries();

}  // namespace veltra
