#pragma once
// The window manager's close request for one window, heard even while a modal window is up. Qt
// drops a close request for a window that a modal window blocks before the window hears of it;
// the main form must still learn of one that comes while a worker task runs, so that it can close
// once the task and the modal window have ended. The filter sees the request as it arrives from
// the window system (WM_DELETE_WINDOW on X11) and tells its owner, who may take it: Qt then never
// hears of it. Otherwise the request goes on to Qt unchanged. Qt lets a request through to a
// window whose own close is still asking (its question is the modal window) and takes it as
// accepted without asking again, which would destroy the window whatever the answer; the owner
// takes such a request. Without an X11 connection the filter hears nothing.

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace veltra {

class TCloseRequestFilter : public QAbstractNativeEventFilter {
 public:
  // Installs itself on the application for its lifetime; onRequest runs on the GUI thread and
  // returns True when it takes the request.
  TCloseRequestFilter(QWidget& window, std::function<bool()> onRequest);
  ~TCloseRequestFilter() override;
  TCloseRequestFilter(const TCloseRequestFilter&) = delete;
  TCloseRequestFilter& operator=(const TCloseRequestFilter&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QPointer<QWidget> fWindow;
  std::function<bool()> fOnRequest;
  std::uint32_t fProtocolsAtom = 0;
  std::uint32_t fDeleteWindowAtom = 0;
};

}  // namespace veltra
