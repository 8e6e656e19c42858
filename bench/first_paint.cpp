// How long a program takes, from exec, to paint the middle of the screen:
// the real start-up a person waits for, on a real X server, whatever the
// program does on its way there. The screen's middle pixel is read until it
// is no longer what it was (the root window's), then the program is stopped,
// and the pixel is read until it is back: a window still going when the
// next run starts would count as that run's paint.
//   first_paint PROGRAM [ARGUMENT...]   prints the milliseconds
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct TConnection {
    xcb_connection_t* Connection;
    ~TConnection() { xcb_disconnect(Connection); }
};

// The pixel in the screen's middle, as the server has it now.
std::uint32_t MiddlePixel(xcb_connection_t* Connection, const xcb_screen_t& Screen) {
    const auto x = static_cast<std::int16_t>(Screen.width_in_pixels / 2);
    const auto y = static_cast<std::int16_t>(Screen.height_in_pixels / 2);
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, Screen.root, x, y, 1, 1, ~0u);
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(Connection, cookie, nullptr), &std::free);
    if (!reply || xcb_get_image_data_length(reply.get()) < 4) return 0;
    const std::uint8_t* data = xcb_get_image_data(reply.get());
    return static_cast<std::uint32_t>(data[0] | data[1] << 8 | data[2] << 16);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_paint PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const TConnection x{xcb_connect(nullptr, nullptr)};
    if (xcb_connection_has_error(x.Connection)) {
        std::fprintf(stderr, "first_paint: cannot reach the X server\n");
        return 1;
    }
    const xcb_screen_t& screen = *xcb_setup_roots_iterator(xcb_get_setup(x.Connection)).data;
    const std::uint32_t before = MiddlePixel(x.Connection, screen);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    // Ten seconds at most: a program that never paints is a failure, not a wait.
    bool painted = false;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        if (MiddlePixel(x.Connection, screen) != before) {
            painted = true;
            break;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) break;
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    if (!painted) {
        std::fprintf(stderr, "first_paint: %s painted nothing in the screen's middle\n", argv[1]);
        return 1;
    }
    const auto closed = std::chrono::steady_clock::now();
    while (MiddlePixel(x.Connection, screen) != before) {
        if (std::chrono::steady_clock::now() - closed > std::chrono::seconds(5)) {
            std::fprintf(stderr, "first_paint: the window of %s was still there 5 s after it ended\n", argv[1]);
            return 1;
        }
        usleep(1000);
    }
    std::printf("%.2f\n", std::chrono::duration<double, std::milli>(elapsed).count());
    return 0;
}
