// Register texts: 8 characters of 0 and 1, as the window's fields and the
// command's arguments hold them, read into registers and written back.
#pragma once

#include "model/register.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

inline constexpr std::size_t RegisterTextLength = 8;
// The command's register texts: 1 to 16 characters, bit n-1 first.
inline constexpr std::size_t LongestRegisterText = 16;

// "<what_register> holds N characters; a register needs 8 characters of 0 and 1"
std::string RegisterLengthMessage(std::string_view what_register, std::size_t length);

// A register text shorter than 8 characters: there is no value to read from it.
class EShortRegisterText : public std::runtime_error {
public:
    EShortRegisterText(std::string_view what_register, std::size_t length);
    std::size_t Length() const noexcept { return length_; }

private:
    std::size_t length_;
};

// Reads the first 8 characters, most significant bit first: '0' is a 0 bit,
// any other character a 1 bit. A shorter text raises EShortRegisterText,
// whose message names the register as `what_register`.
TRegister BinStrToInt(std::string text, std::string_view what_register = "register text");

// A UTF-8 text (a command-line argument) as a single-byte register text,
// one byte a character as the window holds it: ASCII as it is, any other
// character '?' (a 1 bit, like every character but '0'), and each byte that
// begins no valid UTF-8 sequence a character of its own.
std::string RegisterTextFromUtf8(std::string_view text);

// The lowest 8 bits as 8 characters of '0' and '1', bit 7 first.
std::string IntToBinStr(TRegister value);

// Every character of a register text, bit n-1 first for n characters: '0'
// a 0 bit, any other character a 1 bit. The caller keeps n within 1 to
// LongestRegisterText.
TRegister RegisterOfText(std::string_view text);

// "--poly holds 17 characters; a register needs 1 to 16 characters of 0 and 1"
std::string RegisterTextLengthMessage(std::string_view what_register, std::size_t length);

// A register of width w is written with max(8, w) characters, so that every
// 8-bit text stays as the window writes it: the characters for the register
// of `polynomial` (its highest set bit + 1 is its width).
int RegisterCharacters(TRegister polynomial);

// The lowest `characters` bits (1 to 32), bit characters-1 first.
std::string RegisterText(TRegister value, int characters);
