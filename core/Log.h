#pragma once
// A named log of time-stamped lines at five severities, written to a text file and to a window of
// its own (the drawer). Writers may run on worker threads: every change of state and every write
// is serialised by the log's lock.

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "Reflection.h"

namespace veltra {

enum TLogMessageMode { lmmSimple, lmmFullTimeInfo };
VELTRA_ENUM_INFO(TLogMessageMode, lmmSimple, lmmFullTimeInfo);

struct TLogLevel {
  const char* Text;
  std::uint8_t Red, Green, Blue;  // colour of the line in the drawer
};

// Levels 0 (plain Write) to 5 (fatal).
inline constexpr TLogLevel LogLevels[6] = {
    {"", 0, 0, 0},        {"Information", 0, 0, 0}, {"Hint", 0, 128, 128},
    {"Warning", 0, 0, 255}, {"Error", 255, 0, 0},     {"FATAL ERROR", 255, 0, 0}};

// Raised to the writer when a line cannot be written into the open log file.
class ELogFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The drawer seen from the log. The visual layer supplies the window; calls may come from any
// thread and the implementation keeps them in the order they were made.
class TLogDrawerSink {
 public:
  virtual ~TLogDrawerSink() = default;
  virtual void SetCaption(const std::string& Caption) = 0;
  virtual void SetVisible(bool Visible) = 0;
  // Appends a line in the given colour; when MaxLines is positive and the drawer already holds at
  // least MaxLines lines, its first line is deleted before.
  virtual void AddLine(const std::string& Line, const TLogLevel& Level, int MaxLines) = 0;
  // Deletes the oldest lines until at most MaxLines (> 0) remain.
  virtual void LimitLines(int MaxLines) = 0;
  // Once set, closing the window frees it: the drawer then belongs to the user.
  virtual void SetDestroyAfterClose(bool Value) = 0;
  // Destroys the window now.
  virtual void Destroy() = 0;
};

// Makes a drawer (hidden, captioned "Log"); the visual layer installs it at start-up. Without one
// (a program with no windows) a log has no drawer.
using TLogDrawerFactory = std::function<std::shared_ptr<TLogDrawerSink>()>;
// Installs a factory; returns the one it replaces.
TLogDrawerFactory SetLogDrawerFactory(TLogDrawerFactory Factory);

using TLogClock = std::function<std::chrono::system_clock::time_point()>;

// The date and time of a log line (local time), "yyyy-mm-dd hh:nn:ss".
std::string LogDateTimeToStr(std::chrono::system_clock::time_point Time);
// One line as the log writes it: in lmmFullTimeInfo "[" time "] " level text " : " message.
std::string FormatLogLine(TLogMessageMode Mode, int Level, const std::string& Text,
                          std::chrono::system_clock::time_point Time);
// A log line as the log file holds it: every line of a text of several lines (the program joins
// them with a lone CR, as the log window shows them) ends with CR LF, as the file's entries do, so
// that every reader of text files sees its lines.
std::string LogFileLines(const std::string& line);

// Published: WriteIntoFile, WriteIntoDrawer, ShowDrawer, Name, FileName, MessageMode,
// DestroyDrawer, MaxDrawerLine.
class TLog : public TPersistent {
  VELTRA_CLASS(TLog, TPersistent)
 public:
  TLog();
  ~TLog() override;

  void Write(const std::string& data);
  void WriteInformation(const std::string& information);
  void WriteHint(const std::string& hint);
  void WriteWarning(const std::string& warning);
  void WriteError(const std::string& error);
  void WriteFatal(const std::string& fatal);

  bool WriteIntoFile() const;
  void SetWriteIntoFile(bool Value);
  bool WriteIntoDrawer() const;
  void SetWriteIntoDrawer(bool Value);
  bool ShowDrawer() const;
  void SetShowDrawer(bool Value);
  std::string Name() const;
  void SetName(const std::string& Value);
  std::string FileName() const;
  void SetFileName(const std::string& Value);
  TLogMessageMode MessageMode() const;
  void SetMessageMode(TLogMessageMode Value);
  bool DestroyDrawer() const;
  void SetDestroyDrawer(bool Value);
  int MaxDrawerLine() const;
  void SetMaxDrawerLine(int Value);

  bool Opened() const;
  bool HasDrawer() const;
  // Where the time of a line comes from; the system clock unless a test sets another. Set it
  // before the log is shared with other threads: writers read it before taking the lock.
  void SetClock(TLogClock Clock);

 private:
  void WriteLevel(int Level, const std::string& Text);
  // The following expect the lock to be held.
  void OpenFile();
  void CloseFile();
  void CreateDrawer();
  void DestroyDrawerWindow();
  void SetNameLocked(const std::string& Value);

  mutable std::mutex fSection;
  std::ofstream fFile;
  bool fOpened = false;
  std::string fFileName;
  std::shared_ptr<TLogDrawerSink> fDrawer;
  bool fWriteIntoFile = true;
  std::string fName;
  bool fWriteIntoDrawer = true;
  TLogMessageMode fMessageMode = lmmFullTimeInfo;
  bool fShowDrawer = false;
  bool fDestroyDrawer = true;
  int fMaxDrawerLine = 0;
  TLogClock fClock;
};

}  // namespace veltra
