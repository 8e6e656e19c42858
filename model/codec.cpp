/*
 * Turns text of 0 and 1 characters into register values and back, and words the messages for texts
 * of a wrong length. BinStrToInt and IntToBinStr work on exactly 8 characters; RegisterOfText and
 * RegisterText take other lengths, with RegisterCharacters giving the length to write.
 * RegisterTextFromUtf8 comes before reading: it makes one byte of each character, so that a later
 * length check counts characters.
 */
#include "model/codec.h"

#include <algorithm>
#include <bit>
#include <string>

std::string RegisterLengthMessage(std::string_view what_register, std::size_t length) {
    return std::string(what_register) + " holds " + std::to_string(length) +
           (length == 1 ? " character" : " characters") + "; a register needs 8 characters of 0 and 1";
}

EShortRegisterText::EShortRegisterText(std::string_view what_register, std::size_t length)
    : std::runtime_error(RegisterLengthMessage(what_register, length)), length_(length) {}

TRegister BinStrToInt(std::string text, std::string_view what_register) {
    // The check comes before the loop, which indexes 8 characters unchecked. Characters after the
    // eighth are ignored.
    if (text.size() < RegisterTextLength) throw EShortRegisterText(what_register, text.size());
    TRegister result = 0;
    for (std::size_t i = 0; i < RegisterTextLength; ++i) result = (result << 1) | (text[i] != '0' ? 1 : 0);
    return result;
}

std::string IntToBinStr(TRegister value) {
    std::string text(RegisterTextLength, '0');
    for (std::size_t i = 0; i < RegisterTextLength; ++i)
        if (value & (0x80 >> i)) text[i] = '1';
    return text;
}

TRegister RegisterOfText(std::string_view text) {
    std::uint32_t result = 0;
    // Unsigned, so the shift is defined at bit 31 too. "101" gives 1, 2, 5; an empty text gives 0.
    for (const char c : text) result = (result << 1) | (c != '0' ? 1u : 0u);
    return static_cast<TRegister>(result);
}

std::string RegisterTextLengthMessage(std::string_view what_register, std::size_t length) {
    return std::string(what_register) + " holds " + std::to_string(length) +
           (length == 1 ? " character" : " characters") + "; a register needs 1 to " +
           std::to_string(LongestRegisterText) + " characters of 0 and 1";
}

int RegisterCharacters(TRegister polynomial) {
    // Polynomial 0x05 has bit width 3 and gives 8; 0x11D has 9 and gives 9.
    return std::max(static_cast<int>(RegisterTextLength),
                    static_cast<int>(std::bit_width(static_cast<std::uint32_t>(polynomial))));
}

std::string RegisterText(TRegister value, int characters) {
    std::string text(static_cast<std::size_t>(characters), '0');
    for (int i = 0; i < characters; ++i)
        if ((static_cast<std::uint32_t>(value) >> (characters - 1 - i)) & 1u) text[static_cast<std::size_t>(i)] = '1';
    return text;
}

namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
std::size_t Utf8SequenceLength(std::string_view text) {
    // Plain char may be signed, and then 0xC3 would compare as negative.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    else return 0;
    // No overlong forms, no surrogates, nothing above U+10FFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    // The size test stands first: it keeps byte(1) and the loop below within the text.
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

}  // namespace

std::string RegisterTextFromUtf8(std::string_view text) {
    std::string register_text;
    while (!text.empty()) {
        const std::size_t length = Utf8SequenceLength(text);
        // Length 0 means ASCII or a stray byte, and both are kept as they are. The bytes 31 C3 A9
        // 30 become "1?0".
        register_text += length == 0 ? text.front() : '?';
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return register_text;
}
