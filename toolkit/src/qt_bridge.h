// What every part of the library needs to talk to Qt.
#pragma once

#include "code_page.h"

#include <QString>

#include <exception>
#include <functional>
#include <string>
#include <utility>

// The library's texts are single-byte, in the code page of the character set
// of the font they are shown in (see code_page.h); texts of no control's, such
// as titles and messages, in the default one. A character outside it reads
// back as '?', which is all a single-byte text can hold for it.
inline QString ToQt(const std::string& Text, TFontCharset Charset = csDefault) { return Decoded(Text, Charset); }
inline std::string FromQt(const QString& Text, TFontCharset Charset = csDefault) { return Encoded(Text, Charset); }

// Where an exception caught on its way into Qt goes: what the application
// object installs (its error box), or standard error while none is.
using TErrorHook = std::function<void(const std::exception_ptr&)>;
// Installs `Hook` (empty: standard error) and gives back the one it replaces.
TErrorHook SetErrorHook(TErrorHook Hook);
// Inside a catch: hands what was caught to the hook.
void ReportCurrentException() noexcept;

// Runs code called from Qt; an exception goes to the error hook, never
// through Qt's frames.
template <class TCode>
void Guarded(TCode&& Code) noexcept {
    try {
        std::forward<TCode>(Code)();
    } catch (...) {
        ReportCurrentException();
    }
}
