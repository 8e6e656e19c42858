/*
 * Converts between single-byte text and Qt strings through two tables, one per code page, built on
 * first use and only read afterwards. Decoding indexes a table by byte; encoding looks characters
 * up in its reverse map, and the same map decides which characters survive when a string is
 * reduced to what the page can hold.
 */
#include "code_page.h"

#include <QList>

#include <array>
#include <cerrno>
#include <unordered_map>

#include <iconv.h>

namespace {

// A code page's 256 characters, read once through the C library's converter.
struct TCodePage {
    std::array<char32_t, 256> Characters{};
    // The reverse of Characters. Should two bytes share a character, emplace keeps the first, so
    // the lower byte wins.
    std::unordered_map<char32_t, unsigned char> Bytes;

    explicit TCodePage(const char* Name) {
        const iconv_t converter = iconv_open("UTF-32LE", Name);
        for (unsigned byte = 0; byte < 256; ++byte) {
            // Also stands for every byte if the converter cannot be opened, so the table is
            // complete either way.
            char32_t character = byte;  // undefined bytes: the C1 control of that number
            if (converter != reinterpret_cast<iconv_t>(-1)) {
                char in = static_cast<char>(byte);
                char out[4];
                char* in_at = &in;
                char* out_at = out;
                std::size_t in_left = 1, out_left = sizeof out;
                // Returns the converter to its initial state, so a byte that failed cannot affect
                // the next.
                iconv(converter, nullptr, nullptr, nullptr, nullptr);
                // The byte order is fixed, so no byte order mark takes up the four bytes.
                // Windows-1251 byte 0xC0 gives 10 04 00 00, assembled as U+0410.
                if (iconv(converter, &in_at, &in_left, &out_at, &out_left) != static_cast<std::size_t>(-1) &&
                    out_left == 0)
                    character = static_cast<char32_t>(
                        static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8 |
                        static_cast<unsigned char>(out[2]) << 16 | static_cast<unsigned char>(out[3]) << 24);
            }
            Characters[byte] = character;
            Bytes.emplace(character, static_cast<unsigned char>(byte));
        }
        if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
    }
};

const TCodePage& PageOf(TFontCharset Charset) {
    static const TCodePage western("WINDOWS-1252");
    static const TCodePage cyrillic("WINDOWS-1251");
    return Charset == csCyrillic ? cyrillic : western;
}

}  // namespace

QString Decoded(std::string_view Bytes, TFontCharset Charset) {
    const TCodePage& page = PageOf(Charset);
    std::u32string characters;
    characters.reserve(Bytes.size());
    // Without the cast, a signed char from 0x80 up would be a negative index.
    for (const char byte : Bytes) characters += page.Characters[static_cast<unsigned char>(byte)];
    return QString::fromUcs4(characters.data(), static_cast<qsizetype>(characters.size()));
}

std::string Encoded(const QString& Text, TFontCharset Charset) {
    const TCodePage& page = PageOf(Charset);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(Text.size()));
    // Going through UCS-4 joins a surrogate pair into one character, so it costs one '?' and not
    // two.
    for (const char32_t character : Text.toUcs4()) {
        const auto found = page.Bytes.find(character);
        bytes += found == page.Bytes.end() ? '?' : static_cast<char>(found->second);
    }
    return bytes;
}

QString Representable(const QString& Text, TFontCharset Charset, int* Position) {
    const TCodePage& page = PageOf(Charset);
    QString shown;
    shown.reserve(Text.size());
    int moved = Position ? *Position : 0;
    for (qsizetype at = 0; at < Text.size();) {
        const bool pair = Text[at].isHighSurrogate() && at + 1 < Text.size() && Text[at + 1].isLowSurrogate();
        const char32_t character = pair ? QChar::surrogateToUcs4(Text[at], Text[at + 1]) : Text[at].unicode();
        const qsizetype units = pair ? 2 : 1;
        if (page.Bytes.contains(character)) {
            shown += Text.mid(at, units);
        } else {
            shown += QLatin1Char('?');
            // Compared with the place as given, not as moved. With a pair at 1 and the position at
            // 3, the pair shrinks to one '?' and the position becomes 2.
            if (Position && at < *Position) moved -= static_cast<int>(units) - 1;
        }
        at += units;
    }
    if (Position) *Position = moved;
    return shown;
}

QString Repertoire(TFontCharset Charset) {
    const auto of = [](const TCodePage& Page) {
        std::u32string characters;
        for (const char32_t character : Page.Characters)
            if (QChar::category(character) != QChar::Other_Control) characters += character;
        return QString::fromUcs4(characters.data(), static_cast<qsizetype>(characters.size()));
    };
    static const QString western = of(PageOf(csDefault)), cyrillic = of(PageOf(csCyrillic));
    return Charset == csCyrillic ? cyrillic : western;
}
