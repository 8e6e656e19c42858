// What every part of the library needs to talk to Qt.
#pragma once

#include "code_page.h"
#include "error_hook.h"

#include <QString>

#include <string>
#include <utility>

// The library's texts are single-byte, in the code page of the character set
// of the font they are shown in (see code_page.h); texts of no control's, such
// as titles and messages, in the default one. A character outside it reads
// back as '?', which is all a single-byte text can hold for it.
inline QString ToQt(const std::string& Text, TFontCharset Charset = csDefault) { return Decoded(Text, Charset); }
inline std::string FromQt(const QString& Text, TFontCharset Charset = csDefault) { return Encoded(Text, Charset); }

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
