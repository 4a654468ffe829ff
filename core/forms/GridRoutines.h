#pragma once
// Operations on the string grids, lists and menus of the dialogs: headers and column transfer of
// the parameter and formula grids, the row keys of editable grids and the rebuilding of a menu
// from a list of names. Main thread only.

#include <QKeyEvent>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "BaseTypes.h"
#include "StringGrid.h"

class QAction;
class QComboBox;
class QListWidget;
class QMenu;

namespace veltra {

using Word = std::uint16_t;

// Windows virtual-key codes, which the grid key handling works in.
inline constexpr Word VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_ESCAPE = 27, VK_PRIOR = 33,
                      VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38,
                      VK_RIGHT = 39, VK_DOWN = 40, VK_DELETE = 46;
// The virtual-key code of a Qt key (letters and digits keep their upper-case ASCII code); 0 for a
// key without one.
Word WindowsKeyCode(int QtKey);

void FillStrings(std::initializer_list<std::string> items, bool clear, QComboBox* strings);
void FillStrings(std::initializer_list<std::string> items, bool clear, QListWidget* strings);
void FillStrings(const TStringArray& items, bool clear, QComboBox* strings);
void FillStrings(const TStringArray& items, bool clear, QListWidget* strings);

// Replaces the sub-items of menuItem by one item per name: caption = name, data (the tag) = its
// index from 0, triggered = onClick with the item. With no names the menu is disabled and empty.
void RebuildMenuItems(const TStringArray& names, const std::function<void(QAction* Sender)>& onClick,
                      QMenu* menuItem);

void SetGridIndexHeaders(const std::string& title, TStringGrid* grid);
void SetArrayGridHeaders(const std::string& arrayName, const std::string& valueTitle, bool indexed,
                         TStringGrid* grid);
void SetParameterGridTitles(TStringGrid* grid);
void SetFunctionGridTitles(TStringGrid* grid);
void SetGridValueColumn(const TStringArray& values, TStringGrid* grid);
void SetGridColumnStrings(const TStringArray& values, int col, TStringGrid* grid, int firstRow = 1);
void GetGridColumnStrings(const TStringGrid* grid, int col, TStringArray& values);
void GetGridVectorFunctions(const TStringGrid* grid, int firstCol, TStringVectorArray& functions);
void SetGridVectorFunctions(const TStringVectorArray& functions, TStringGrid* grid);
void AddGridVectorFunction(const TStringVector& function, TStringGrid* grid);
void AddGridNameValueRows(const TStringArray& names, const TStringArray& values, int col,
                          bool checkNames, TStringGrid* grid, std::string& report);

// False for Escape and the paging, end, home and arrow keys; True for every other key.
bool IsEditKey(Word key);
// Backspace on an empty cell of the first editable column in the last row removes that row while
// the grid has more than 2 rows; Enter in the last cell of the last row appends a row and calls
// refreshTitles. The key is left unchanged.
void HandleGridRowKeys(TStringGrid* grid, const std::function<void()>& refreshTitles, Word& key,
                       Qt::KeyboardModifiers shift);

}  // namespace veltra
