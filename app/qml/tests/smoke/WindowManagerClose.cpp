/*
 * Opens its own connection to the X display named by the environment and walks the direct children
 * of the first screen's root window. Each child whose _NET_WM_PID matches the process, and that is
 * viewable and not override-redirect, gets a WM_DELETE_WINDOW client message. Every call connects
 * and disconnects anew, so a caller can poll it until a window appears.
 */
#include "WindowManagerClose.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb replies are allocated with malloc and must be released with free, and this owner does that
// on every return path.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> own(T* pReply) {
  return Reply<T>(pReply, &std::free);
}

xcb_atom_t internAtom(xcb_connection_t* pConnection, const char* pName) {
  // only_if_exists is 0, so the server creates the atom when it is missing; without a reply the
  // result is XCB_ATOM_NONE.
  auto reply = own(xcb_intern_atom_reply(
      pConnection, xcb_intern_atom(pConnection, 0, std::uint16_t(std::strlen(pName)), pName), nullptr));
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool belongsTo(xcb_connection_t* pConnection, xcb_window_t window, xcb_atom_t pidAtom,
               std::int64_t processId) {
  auto property = own(xcb_get_property_reply(
      pConnection, xcb_get_property(pConnection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
  // Asks for one 32-bit CARDINAL item, so a missing property or a value of any other length yields
  // no match.
  if (!property || xcb_get_property_value_length(property.get()) != 4) return false;
  std::uint32_t pid = 0;
  std::memcpy(&pid, xcb_get_property_value(property.get()), sizeof pid);
  // The stored value is an unsigned 32-bit number, so a negative or wider processId never matches.
  return pid == processId;
}

// Shown and managed: a window manager leaves override-redirect windows (pop-ups) alone.
bool isShownAndManaged(xcb_connection_t* pConnection, xcb_window_t window) {
  auto attributes = own(xcb_get_window_attributes_reply(
      pConnection, xcb_get_window_attributes(pConnection, window), nullptr));
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !attributes->override_redirect;
}

}  // namespace

int closeWindowsOfProcess(std::int64_t processId) {
  xcb_connection_t* pConnection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(pConnection)) {
    xcb_disconnect(pConnection);
    return -1;
  }
  // Takes the root of the first screen listed in the connection setup.
  const xcb_window_t kRoot = xcb_setup_roots_iterator(xcb_get_setup(pConnection)).data->root;
  const xcb_atom_t kPid = internAtom(pConnection, "_NET_WM_PID");
  const xcb_atom_t kProtocols = internAtom(pConnection, "WM_PROTOCOLS");
  const xcb_atom_t kDelete = internAtom(pConnection, "WM_DELETE_WINDOW");

  int asked = 0;
  auto tree = own(xcb_query_tree_reply(pConnection, xcb_query_tree(pConnection, kRoot), nullptr));
  const xcb_window_t* pWindows = tree ? xcb_query_tree_children(tree.get()) : nullptr;
  const int kCount = tree ? xcb_query_tree_children_length(tree.get()) : 0;
  for (int i = 0; i < kCount; ++i) {
    const xcb_window_t kWindow = pWindows[i];
    if (!belongsTo(pConnection, kWindow, kPid, processId) || !isShownAndManaged(pConnection, kWindow)) continue;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = kWindow;
    message.type = kProtocols;
    message.data.data32[0] = kDelete;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask and no propagation, the event goes to the client that created the
    // window, not to the window manager.
    xcb_send_event(pConnection, 0, kWindow, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    ++asked;
  }
  // Pushes the queued send requests out before the connection is closed.
  xcb_flush(pConnection);
  xcb_disconnect(pConnection);
  return asked;
}
