/*
 * Turns each write into one formatted line and passes it first to the log file, then to the
 * drawer. The setters open or close the file and create or destroy the drawer at once, so a write
 * only has to test what is there. Public methods that touch the state take fSection, while the
 * private helpers rely on it being held: the mutex is not recursive, so a helper calling a public
 * getter or setter would deadlock. The drawer factory is shared by all logs and has its own lock.
 */
#include "Log.h"

#include <ctime>
#include <cstdio>
#include <utility>

namespace veltra {

namespace {

// The unit-wide output switch: on from the start and changed by nothing; while it is off, writes
// would do nothing and new drawers would stay hidden.
constexpr bool LogOutputEnabled = true;

// A function-local static is built on first use, so a factory can be installed even during the
// static initialisation of another source file. Callers hold DrawerFactoryLock while they use the
// reference.
TLogDrawerFactory& DrawerFactory() {
  static TLogDrawerFactory factory;
  return factory;
}

std::mutex& DrawerFactoryLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

TLogDrawerFactory SetLogDrawerFactory(TLogDrawerFactory Factory) {
  std::lock_guard<std::mutex> guard(DrawerFactoryLock());
  // The old factory is moved out to the caller, so it is destroyed after the lock is released.
  // Logs that already have a drawer keep it.
  return std::exchange(DrawerFactory(), std::move(Factory));
}

std::string LogDateTimeToStr(std::chrono::system_clock::time_point Time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(Time);
  std::tm local{};
  // localtime_r fills the caller's own struct, so logs on different threads can format times at
  // once. tm_year counts from 1900 and tm_mon from 0: 124 and 0 print as 2024-01.
  localtime_r(&t, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::string FormatLogLine(TLogMessageMode Mode, int Level, const std::string& Text,
                          std::chrono::system_clock::time_point Time) {
  // Simple mode drops both time and level. Otherwise Level indexes LogLevels directly and must be
  // 0 to 5; level 0 has an empty text, which leaves two spaces before the colon.
  if (Mode == lmmSimple) return Text;
  return "[" + LogDateTimeToStr(Time) + "] " + LogLevels[Level].Text + " : " + Text;
}

std::string LogFileLines(const std::string& line) {
  std::string text;
  text.reserve(line.size() + 16);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c != '\r' && c != '\n') {
      text += c;
      continue;
    }
    text += "\r\n";
    // A CR LF pair counts as one break, so its LF is skipped: "a\r\nb" stays as it is, while
    // "a\rb" and "a\nb" both become "a\r\nb".
    if (c == '\r' && i + 1 < line.size() && line[i + 1] == '\n') ++i;
  }
  return text;
}

VELTRA_BEGIN_CLASS(TLog)
    .Property("WriteIntoFile", &TLog::WriteIntoFile, &TLog::SetWriteIntoFile)
    .Property("WriteIntoDrawer", &TLog::WriteIntoDrawer, &TLog::SetWriteIntoDrawer)
    .Property("ShowDrawer", &TLog::ShowDrawer, &TLog::SetShowDrawer)
    .Property("Name", &TLog::Name, &TLog::SetName)
    .Property("FileName", &TLog::FileName, &TLog::SetFileName)
    .Property("MessageMode", &TLog::MessageMode, &TLog::SetMessageMode)
    .Property("DestroyDrawer", &TLog::DestroyDrawer, &TLog::SetDestroyDrawer)
    .Property("MaxDrawerLine", &TLog::MaxDrawerLine, &TLog::SetMaxDrawerLine)
VELTRA_END_CLASS

TLog::TLog() {
  std::lock_guard<std::mutex> guard(fSection);
  CreateDrawer();
}

TLog::~TLog() {
  std::lock_guard<std::mutex> guard(fSection);
  CloseFile();
  if (fDestroyDrawer) {
    DestroyDrawerWindow();
  } else if (fDrawer) {
    // The drawer outlives the log and now belongs to the user, who frees it by closing it.
    fDrawer->SetDestroyAfterClose(true);
    // SetName would lock fSection a second time here, hence the helper.
    SetNameLocked(fName + " (Finished)");
    fDrawer->SetVisible(true);
    fDrawer.reset();
  }
}

void TLog::Write(const std::string& data) { WriteLevel(0, data); }
void TLog::WriteInformation(const std::string& information) { WriteLevel(1, information); }
void TLog::WriteHint(const std::string& hint) { WriteLevel(2, hint); }
void TLog::WriteWarning(const std::string& warning) { WriteLevel(3, warning); }
void TLog::WriteError(const std::string& error) { WriteLevel(4, error); }
void TLog::WriteFatal(const std::string& fatal) { WriteLevel(5, fatal); }

void TLog::WriteLevel(int Level, const std::string& Text) {
  if (!LogOutputEnabled) return;
  // The time is the moment of the call, not the moment the lock is obtained.
  const auto now = fClock ? fClock() : std::chrono::system_clock::now();
  std::string line;
  {
    std::lock_guard<std::mutex> guard(fSection);
    line = FormatLogLine(fMessageMode, Level, Text, now);
    if (fWriteIntoFile && fOpened) {
      fFile << LogFileLines(line) << "\r\n";
      // Flushing each line makes a failed write show up in the test below, for the line that
      // caused it.
      fFile.flush();
      if (!fFile) {
        // Without this the error state would stick and every later write would fail too. The
        // exception leaves before the drawer gets the line.
        fFile.clear();
        throw ELogFileError("Cannot write into the log file " + fFileName);
      }
    }
  }
  {
    // A setter may have run since the lock was released, so the drawer is tested only now.
    std::lock_guard<std::mutex> guard(fSection);
    if (fWriteIntoDrawer && fDrawer) fDrawer->AddLine(line, LogLevels[Level], fMaxDrawerLine);
  }
}

void TLog::OpenFile() {
  if (fOpened || fFileName.empty()) return;
  try {
    // Appends to an existing file, creates a missing one; binary so that the CR LF line ends are
    // written as they stand.
    fFile.open(fFileName, std::ios::out | std::ios::app | std::ios::binary);
    fOpened = fFile.is_open();
  } catch (...) {
    fOpened = false;
  }
  // A failed open is not reported: fOpened stays false and writes skip the file. Clearing the
  // error state lets a later open start afresh.
  if (!fOpened) fFile.clear();
}

void TLog::CloseFile() {
  // Closing a stream that is not open would set its error state.
  if (fFile.is_open()) fFile.close();
  fFile.clear();
  fOpened = false;
}

void TLog::CreateDrawer() {
  TLogDrawerFactory factory;
  {
    std::lock_guard<std::mutex> guard(DrawerFactoryLock());
    // The factory is copied so that it runs without DrawerFactoryLock; it could otherwise not
    // install another factory without deadlocking.
    factory = DrawerFactory();
  }
  if (!factory) return;
  fDrawer = factory();
  if (!fDrawer) return;
  fDrawer->SetCaption("Log : " + fName);
  fDrawer->SetVisible(LogOutputEnabled && fShowDrawer);
}

void TLog::DestroyDrawerWindow() {
  if (!fDrawer) return;
  fDrawer->Destroy();
  // Ownership is shared, so dropping the pointer alone might not end the window; Destroy comes
  // first.
  fDrawer.reset();
}

void TLog::SetNameLocked(const std::string& Value) {
  fName = Value;
  if (fDrawer) fDrawer->SetCaption("Log : " + fName);
}

bool TLog::WriteIntoFile() const {
  std::lock_guard<std::mutex> guard(fSection);
  return fWriteIntoFile;
}

void TLog::SetWriteIntoFile(bool Value) {
  std::lock_guard<std::mutex> guard(fSection);
  fWriteIntoFile = Value;
  if (Value)
    OpenFile();
  else
    CloseFile();
}

bool TLog::WriteIntoDrawer() const {
  std::lock_guard<std::mutex> guard(fSection);
  return fWriteIntoDrawer;
}

void TLog::SetWriteIntoDrawer(bool Value) {
  std::lock_guard<std::mutex> guard(fSection);
  fWriteIntoDrawer = Value;
  if (Value) {
    if (!fDrawer) CreateDrawer();
  } else {
    DestroyDrawerWindow();
  }
}

bool TLog::ShowDrawer() const {
  std::lock_guard<std::mutex> guard(fSection);
  return fShowDrawer;
}

void TLog::SetShowDrawer(bool Value) {
  std::lock_guard<std::mutex> guard(fSection);
  fShowDrawer = Value;
  // Asking to show the drawer creates one even while writing into it is off. Hiding keeps the
  // window and its lines.
  if (Value && !fDrawer) CreateDrawer();
  if (fDrawer) fDrawer->SetVisible(LogOutputEnabled && Value);
}

std::string TLog::Name() const {
  std::lock_guard<std::mutex> guard(fSection);
  return fName;
}

void TLog::SetName(const std::string& Value) {
  std::lock_guard<std::mutex> guard(fSection);
  SetNameLocked(Value);
}

std::string TLog::FileName() const {
  std::lock_guard<std::mutex> guard(fSection);
  return fFileName;
}

void TLog::SetFileName(const std::string& Value) {
  std::lock_guard<std::mutex> guard(fSection);
  // Setting the same name again neither reopens the file nor retries a failed open.
  if (Value == fFileName) return;
  if (fWriteIntoFile) CloseFile();
  fFileName = Value;
  if (fWriteIntoFile) OpenFile();
}

TLogMessageMode TLog::MessageMode() const {
  std::lock_guard<std::mutex> guard(fSection);
  return fMessageMode;
}

void TLog::SetMessageMode(TLogMessageMode Value) {
  std::lock_guard<std::mutex> guard(fSection);
  fMessageMode = Value;
}

bool TLog::DestroyDrawer() const {
  std::lock_guard<std::mutex> guard(fSection);
  return fDestroyDrawer;
}

void TLog::SetDestroyDrawer(bool Value) {
  std::lock_guard<std::mutex> guard(fSection);
  fDestroyDrawer = Value;
}

int TLog::MaxDrawerLine() const {
  std::lock_guard<std::mutex> guard(fSection);
  return fMaxDrawerLine;
}

void TLog::SetMaxDrawerLine(int Value) {
  std::lock_guard<std::mutex> guard(fSection);
  fMaxDrawerLine = Value;
  // An existing drawer is cut at once: with 500 lines, a value of 100 leaves the newest 100. Zero
  // or less removes nothing.
  if (Value > 0 && fDrawer) fDrawer->LimitLines(Value);
}

bool TLog::Opened() const {
  std::lock_guard<std::mutex> guard(fSection);
  return fOpened;
}

bool TLog::HasDrawer() const {
  std::lock_guard<std::mutex> guard(fSection);
  return static_cast<bool>(fDrawer);
}

void TLog::SetClock(TLogClock Clock) {
  std::lock_guard<std::mutex> guard(fSection);
  // An empty clock brings back the system clock.
  fClock = std::move(Clock);
}

}  // namespace veltra
