// What every part of the library needs to talk to Qt.
#pragma once

#include <QString>

#include <string>
#include <utility>

// The library's texts are single-byte (Latin-1): a character outside it
// reads back as '?', which is all a single-byte text can hold for it.
inline QString ToQt(const std::string& Text) {
    return QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size()));
}
inline std::string FromQt(const QString& Text) { return Text.toLatin1().toStdString(); }

// Runs code called from Qt; an exception goes to the application's error box,
// never through Qt's frames.
void ShowCurrentException() noexcept;

template <class TCode>
void Guarded(TCode&& Code) noexcept {
    try {
        std::forward<TCode>(Code)();
    } catch (...) {
        ShowCurrentException();
    }
}
