#include "model/listing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

namespace {

// Every register column, 8 characters each, bit 7 first.
constexpr auto RegisterTexts = [] {
    std::array<std::array<char, 8>, 256> texts{};
    for (std::size_t value = 0; value < 256; ++value)
        for (std::size_t i = 0; i < 8; ++i) texts[value][i] = (value & (0x80u >> i)) ? '1' : '0';
    return texts;
}();

// What follows the cycle column, the row's tail and its line break, padded so
// that a line is written with whole-word copies; the register, output and
// compare places are filled in per row.
constexpr std::size_t TailSize = TraceRowTail.size() + 1;
constexpr auto TailTemplate = [] {
    std::array<char, 32> tail{};
    tail.fill(' ');
    for (std::size_t i = 0; i < TraceRowTail.size(); ++i) tail[i] = TraceRowTail[i];
    tail[TraceRowTail.size()] = '\n';
    return tail;
}();
static_assert(TailSize <= TailTemplate.size());

}  // namespace

TCycleText::TCycleText(std::uint32_t cycle) : text_{} {
    std::memset(text_, ' ', sizeof text_);
    char* begin = text_ + (cycle < 10 ? 1 : 0);
    size_ = static_cast<std::size_t>(std::to_chars(begin, text_ + 10 + 1, cycle).ptr - text_);
}

void TCycleText::Increment() noexcept {
    // A space counts as a leading 0, so " 9" becomes "10".
    for (std::size_t i = size_; i-- > 0;) {
        if (text_[i] == '9') {
            text_[i] = '0';
            continue;
        }
        text_[i] = text_[i] == ' ' ? '1' : static_cast<char>(text_[i] + 1);
        return;
    }
    // All nines: one digit more, on the rare power of ten.
    std::memmove(text_ + 1, text_, size_);
    text_[0] = '1';
    ++size_;
}

void TCycleText::Advance(std::size_t rows) noexcept {
    if (rows < RowsBeforeCarry()) {
        text_[size_ - 1] = static_cast<char>(text_[size_ - 1] + static_cast<char>(rows));
        return;
    }
    text_[size_ - 1] = '9';
    Increment();
}

namespace {

// Writes `count` lines, taking each row's register and bits from `next_row`.
// Up to ten rows share every digit of the cycle number but the last: they
// are copied from a local that stays in a register, rather than read back
// from bytes just written one at a time.
// A register wider than 8 bits: its tail's template, made once a run.
struct TWideTail {
    std::array<char, 48> Template{};
    std::size_t Size = 0, Wider = 0;
    explicit TWideTail(int characters) : Wider(static_cast<std::size_t>(characters - 8)) {
        Template.fill(' ');
        std::memcpy(Template.data(), TailTemplate.data(), TailRegisterAt);
        std::memcpy(Template.data() + TailRegisterAt + Wider, TailTemplate.data() + TailRegisterAt,
                    TailSize - TailRegisterAt);
        Size = TailSize + Wider;
    }
};
static_assert(TailSize + (WidestTraceRegister - 8) <= 48);

template <bool Wide, typename TNextRow>
char* WriteLines(char* out, TCycleText& cycle, std::size_t count, int characters, TNextRow&& next_row) noexcept {
    const TWideTail wide(Wide ? characters : 8);
    for (std::size_t left = count; left > 0;) {
        const std::size_t rows = std::min(left, cycle.RowsBeforeCarry());
        char digits[16];
        std::memcpy(digits, cycle.Data(), sizeof digits);
        const std::size_t size = cycle.Size();
        const char first_digit = digits[size - 1];
        for (std::size_t row = 0; row < rows; ++row) {
            const TTraceRow line = next_row();
            std::memcpy(out, digits, sizeof digits);
            out[size - 1] = static_cast<char>(first_digit + static_cast<char>(row));
            out += size;
            if constexpr (Wide) {
                // The bits above the lowest 8 from the high byte's text, right-aligned.
                const auto bits = static_cast<std::uint32_t>(line.Register);
                std::memcpy(out, wide.Template.data(), wide.Template.size());
                std::memcpy(out + TailRegisterAt, RegisterTexts[(bits >> 8) & 0xFFu].data() + (8 - wide.Wider),
                            wide.Wider);
                std::memcpy(out + TailRegisterAt + wide.Wider, RegisterTexts[bits & 0xFFu].data(), 8);
                out[TailOutputAt + wide.Wider] = static_cast<char>('0' + line.OutputBit);
                out[TailCompareAt + wide.Wider] = static_cast<char>('0' + line.CompareOut);
                out += wide.Size;
            } else {
                std::memcpy(out, TailTemplate.data(), TailTemplate.size());
                std::memcpy(out + TailRegisterAt, RegisterTexts[static_cast<std::uint8_t>(line.Register)].data(), 8);
                out[TailOutputAt] = static_cast<char>('0' + line.OutputBit);
                out[TailCompareAt] = static_cast<char>('0' + line.CompareOut);
                out += TailSize;
            }
        }
        cycle.Advance(rows);
        left -= rows;
    }
    return out;
}

template <TCompareType Type, bool Wide>
char* WriteLinesOf(char* out, const TGenerator& generator, TGeneratorState& state, TCycleText& cycle,
                   std::size_t count) noexcept {
    TRegister value = state.Register;
    bool compare_out = state.CompareOut;
    out = WriteLines<Wide>(out, cycle, count, TraceRegisterCharacters(generator), [&] {
        const TTraceRow row{0, value, (value & generator.Mask) != 0, compare_out};
        compare_out = Compare(Type, value, generator.Seed);
        value = StepRegister(value, generator.Polynomial, generator.Mask);
        return row;
    });
    state = {state.Cycle + static_cast<std::uint32_t>(count), value, compare_out};
    return out;
}

}  // namespace

int TraceRegisterCharacters(const TGenerator& generator) noexcept {
    return std::max(8, static_cast<int>(std::bit_width(static_cast<std::uint32_t>(generator.Mask))));
}

char* WriteTraceLines(char* out, const TGenerator& generator, TGeneratorState& state, TCycleText& cycle,
                      std::size_t count) noexcept {
    const bool wide = TraceRegisterCharacters(generator) > 8;
    switch (generator.CompareType) {
        case ctEqualTo:
            return wide ? WriteLinesOf<ctEqualTo, true>(out, generator, state, cycle, count)
                        : WriteLinesOf<ctEqualTo, false>(out, generator, state, cycle, count);
        case ctLessOrEqual:
            return wide ? WriteLinesOf<ctLessOrEqual, true>(out, generator, state, cycle, count)
                        : WriteLinesOf<ctLessOrEqual, false>(out, generator, state, cycle, count);
        case ctLessThan:
            return wide ? WriteLinesOf<ctLessThan, true>(out, generator, state, cycle, count)
                        : WriteLinesOf<ctLessThan, false>(out, generator, state, cycle, count);
    }
    return out;
}

char* WriteTraceRows(char* out, TCycleText& cycle, std::span<const TTraceRow> rows, int characters) noexcept {
    const TTraceRow* next = rows.data();
    const auto row = [&] { return *next++; };
    return characters > 8 ? WriteLines<true>(out, cycle, rows.size(), characters, row)
                          : WriteLines<false>(out, cycle, rows.size(), 8, row);
}
