/*
 * Catches the window manager's close message for one window before Qt handles it. Construction
 * looks up the two atoms that identify such a message and registers the filter with the
 * application; each native event then passes the checks in nativeEventFilter, and only a full
 * match reaches the owner's callback.
 */
#include "Veltray.CloseRequests.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <utility>

#include <xcb/xcb.h>

namespace veltra {
namespace {

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

std::uint32_t InternAtom(xcb_connection_t* c, const char* name) {
  // The zero argument makes the server create the atom if it does not exist yet. The reply is
  // allocated by xcb with malloc, hence std::free; a failed request gives XCB_ATOM_NONE, which
  // keeps the filter inactive.
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const std::uint32_t atom = reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

}  // namespace

TCloseRequestFilter::TCloseRequestFilter(QWidget& window, std::function<bool()> onRequest)
    : fWindow(&window), fOnRequest(std::move(onRequest)) {
  if (xcb_connection_t* c = X11Connection()) {
    fProtocolsAtom = InternAtom(c, "WM_PROTOCOLS");
    fDeleteWindowAtom = InternAtom(c, "WM_DELETE_WINDOW");
  }
  if (QCoreApplication* app = QCoreApplication::instance()) app->installNativeEventFilter(this);
}

TCloseRequestFilter::~TCloseRequestFilter() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool TCloseRequestFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (fDeleteWindowAtom == XCB_ATOM_NONE || !fWindow || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks an event sent by another client and is masked off: 161 & 0x7f = 33,
  // XCB_CLIENT_MESSAGE.
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  // WA_WState_Created is tested before winId(), because winId() would itself create the native
  // window.
  const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
  // A window that has no native window yet cannot be the one asked to close.
  if (client->format != 32 || client->type != fProtocolsAtom || client->data.data32[0] != fDeleteWindowAtom ||
      !fWindow->testAttribute(Qt::WA_WState_Created) || client->window != static_cast<xcb_window_t>(fWindow->winId()))
    return false;
  // Unless taken, Qt goes on with the request as it would without the filter.
  return fOnRequest && fOnRequest();
}

}  // namespace veltra
