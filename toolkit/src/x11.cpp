/*
 * Asks the X server directly, over the connection Qt already holds. Each public function gives up
 * with false or nothing when there is no connection. The two queries wait for a reply, which
 * TReplyPtr frees; the geometry request waits for none, so its true means sent, not granted.
 */
#include "x11.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace {

// Null before the application object exists or off X11. The connection stays Qt's: don't
// disconnect it.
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

}  // namespace

bool PointerButtonHeld() {
    xcb_connection_t* connection = Connection();
    if (!connection) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return false;
    const TReplyPtr<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr));
    // The mask also carries modifier keys such as Shift, so only the button bits may count.
    constexpr unsigned buttons =
        XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
    return pointer && (pointer->mask & buttons) != 0;
}

std::optional<QRect> ServerGeometry(const QWidget& Window) {
    xcb_connection_t* connection = Connection();
    // internalWinId() is 0 until a native window exists; winId() would create one.
    if (!connection || !Window.internalWinId()) return std::nullopt;
    const auto window = static_cast<xcb_window_t>(Window.internalWinId());
    const TReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!geometry) return std::nullopt;
    // The geometry reply's place is relative to the parent, perhaps the manager's frame. So the
    // window's own (0, 0) is translated to the root: at (4, 24) in a borderless frame at (100,
    // 50), it gives (104, 74).
    const TReplyPtr<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, geometry->root, 0, 0), nullptr));
    if (!origin) return std::nullopt;
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

bool RequestServerGeometry(const QWidget& Window, const QRect& Geometry) {
    xcb_connection_t* connection = Connection();
    if (!connection || !Window.internalWinId()) return false;
    // The window's gravity is static (Qt sets it so): the place is the client's.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(Geometry.x()), static_cast<std::uint32_t>(Geometry.y()),
                                    static_cast<std::uint32_t>(Geometry.width()),
                                    static_cast<std::uint32_t>(Geometry.height())};
    // The values must follow the order of the mask's bits: x, y, width, height.
    xcb_configure_window(connection, static_cast<xcb_window_t>(Window.internalWinId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    // Without the flush the request could sit in xcb's buffer.
    xcb_flush(connection);
    return true;
}
