#pragma once
// The looks that several small windows share.

#include <QFont>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QWidget;

namespace veltra {

// A plain-text view in the fixed-pitch "Courier New", with both scroll bars and no word wrap.
QPlainTextEdit* CreateMonospaceView(QWidget* parent, const QString& objectName, bool readOnly);

// Whether the face the font resolves to here gives narrow and wide characters the same advance.
bool HasFixedPitchGlyphs(const QFont& font);

// The family when it resolves to a fixed-pitch face on this machine, else the system's fixed font.
QFont FixedPitchFont(const QString& family);

// The wait and progress windows: 494 x 73, magenta (240, 0, 160), Tahoma 13 px bold, always on
// top, with the label "Process in progress. Please Wait..." at (24, 8); returns that label.
QLabel* SetupWaitWindowLook(QWidget* window);

}  // namespace veltra
