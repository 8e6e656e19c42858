// Where an exception caught on its way into Qt goes: what the application
// object installs (its error box), or standard error while none is.
#pragma once

#include <exception>
#include <functional>

using TErrorHook = std::function<void(const std::exception_ptr&)>;
// Installs `Hook` (empty: standard error) and gives back the one it replaces.
TErrorHook SetErrorHook(TErrorHook Hook);
// Inside a catch: hands what was caught to the hook.
void ReportCurrentException() noexcept;
