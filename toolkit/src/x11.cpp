/*
 * Talks to the X server over the xcb connection Qt already holds, about a window's frame, its
 * place and the pointer's buttons. Each public function fetches that connection anew and gives an
 * empty or false answer when there is none; those that take a window do the same while it has no
 * native one. Questions block until the server replies, while the two requests are only sent and
 * flushed. Rectangles here are in the server's pixels, but frame extents come back divided by the
 * window's scale.
 */
#include "x11.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

namespace {

// Null before the application object exists and on any platform but X11. Qt owns the connection,
// so nothing here may close it.
xcb_connection_t* Connection() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// xcb's replies are malloc'd.
struct TFree {
    void operator()(void* Reply) const { std::free(Reply); }
};
template <class TReply>
using TReplyPtr = std::unique_ptr<TReply, TFree>;

// The 0 lets the server create a name it doesn't know yet, so none comes back only when the
// request itself fails.
xcb_atom_t Atom(xcb_connection_t* Connection, const char* Name) {
    const TReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, static_cast<std::uint16_t>(std::strlen(Name)), Name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t Root(xcb_connection_t* Connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data;
    return screen ? screen->root : xcb_window_t{XCB_WINDOW_NONE};
}

// The 32-bit values of a property, as many as it holds up to `Count`.
template <class TValue>
std::vector<TValue> Property(xcb_connection_t* Connection, xcb_window_t Window, xcb_atom_t Name, xcb_atom_t Type,
                             std::uint32_t Count) {
    const TReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(Connection, xcb_get_property(Connection, 0, Window, Name, Type, 0, Count), nullptr));
    // A property that is not set has format 0, so it ends here as an empty list.
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const TValue*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 16 make four values. They are copied out because the reply is freed
    // on return.
    return std::vector<TValue>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

}  // namespace

bool OnX11() { return Connection() != nullptr; }

std::optional<QMargins> FrameExtents(const QWidget& Window) {
    xcb_connection_t* connection = Connection();
    // internalWinId, unlike winId, does not create a native window just by being asked.
    if (!connection || !Window.internalWinId()) return std::nullopt;
    static const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    const auto said = Property<std::uint32_t>(connection, static_cast<xcb_window_t>(Window.internalWinId()), extents,
                                              XCB_ATOM_CARDINAL, 4);
    if (said.size() != 4) return std::nullopt;
    const qreal ratio = Window.devicePixelRatioF();
    const auto widget = [ratio](std::uint32_t Pixels) { return qRound(static_cast<qreal>(Pixels) / ratio); };
    // The property's order is left, right, top, bottom, but QMargins takes left, top, right,
    // bottom. At ratio 2, {2, 2, 60, 4} becomes margins 1, 30, 1, 2.
    return QMargins(widget(said[0]), widget(said[2]), widget(said[1]), widget(said[3]));
}

// The answer is not awaited: a window manager that supports this sets the property, which
// FrameExtents can read later.
void RequestFrameExtents(const QWidget& Window) {
    xcb_connection_t* connection = Connection();
    if (!connection || !Window.internalWinId()) return;
    static const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(Window.internalWinId());
    message.type = request;
    xcb_send_event(connection, 0, Root(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

bool PointerButtonHeld() {
    xcb_connection_t* connection = Connection();
    if (!connection) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return false;
    const TReplyPtr<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr));
    constexpr unsigned buttons =
        XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
    // The mask also carries modifier keys: Shift with button 1 is 257, of which 256 is left.
    return pointer && (pointer->mask & buttons) != 0;
}

std::optional<QRect> ServerGeometry(const QWidget& Window) {
    xcb_connection_t* connection = Connection();
    if (!connection || !Window.internalWinId()) return std::nullopt;
    const auto window = static_cast<xcb_window_t>(Window.internalWinId());
    const TReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!geometry) return std::nullopt;
    // The geometry's own x and y are relative to the parent, which may be the window manager's
    // frame, so the window's corner is translated to the root.
    const TReplyPtr<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, geometry->root, 0, 0), nullptr));
    if (!origin) return std::nullopt;
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

// True means the request was sent, not that the window has moved; ServerGeometry tells where it
// is.
bool RequestServerGeometry(const QWidget& Window, const QRect& Geometry) {
    xcb_connection_t* connection = Connection();
    if (!connection || !Window.internalWinId()) return false;
    // The window's gravity is static (Qt sets it so): the place is the client's.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(Geometry.x()), static_cast<std::uint32_t>(Geometry.y()),
                                    static_cast<std::uint32_t>(Geometry.width()),
                                    static_cast<std::uint32_t>(Geometry.height())};
    // The values must stand in the order of the mask's bits, lowest first: x, y, width, height.
    xcb_configure_window(connection, static_cast<xcb_window_t>(Window.internalWinId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(connection);
    return true;
}
