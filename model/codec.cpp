#include "model/generator.h"

#include <string>

std::string RegisterLengthMessage(std::string_view what_register, std::size_t length) {
    return std::string(what_register) + " holds " + std::to_string(length) +
           (length == 1 ? " character" : " characters") +
           "; a register needs 8 characters of 0 and 1";
}

EShortRegisterText::EShortRegisterText(std::string_view what_register, std::size_t length)
    : std::runtime_error(RegisterLengthMessage(what_register, length)), length_(length) {}

TRegister BinStrToInt(std::string text, std::string_view what_register) {
    if (text.size() < RegisterTextLength) throw EShortRegisterText(what_register, text.size());
    TRegister result = 0;
    for (std::size_t i = 0; i < RegisterTextLength; ++i)
        result = (result << 1) | (text[i] != '0' ? 1 : 0);
    return result;
}

std::string IntToBinStr(TRegister value) {
    std::string text(RegisterTextLength, '0');
    for (std::size_t i = 0; i < RegisterTextLength; ++i)
        if (value & (0x80 >> i)) text[i] = '1';
    return text;
}
