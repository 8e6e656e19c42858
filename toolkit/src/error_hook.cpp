/*
 * Keeps one hook for the whole program and hands it the exception being handled, or prints a
 * message to stderr when no hook is set.
 */
#include "error_hook.h"

#include <cstdio>
#include <stdexcept>

namespace {

TErrorHook& InstalledHook() {
    static TErrorHook hook;
    return hook;
}

}  // namespace

TErrorHook SetErrorHook(TErrorHook Hook) {
    TErrorHook previous = std::move(InstalledHook());
    InstalledHook() = std::move(Hook);
    return previous;
}

void ReportCurrentException() noexcept {
    try {
        if (const TErrorHook& hook = InstalledHook()) return hook(std::current_exception());
        try {
            // Rethrows to learn the type, so the caller must be inside a catch block: with no
            // current exception this ends the program.
            throw;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s.\n", error.what());
        } catch (...) {
            std::fputs("An error of an unknown kind occurred.\n", stderr);
        }
    } catch (...) {
        std::fputs("An error occurred while an error was being shown.\n", stderr);
    }
}
