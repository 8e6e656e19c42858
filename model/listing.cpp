#include "model/listing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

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
template <typename TNextRow>
char* WriteLines(char* out, TCycleText& cycle, std::size_t count, TNextRow&& next_row) noexcept {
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
            std::memcpy(out, TailTemplate.data(), TailTemplate.size());
            std::memcpy(out + TailRegisterAt, RegisterTexts[static_cast<std::uint8_t>(line.Register)].data(), 8);
            out[TailOutputAt] = static_cast<char>('0' + line.OutputBit);
            out[TailCompareAt] = static_cast<char>('0' + line.CompareOut);
            out += TailSize;
        }
        cycle.Advance(rows);
        left -= rows;
    }
    return out;
}

// A run's rows from `state` on, one a call, by the step every writer of the
// sequence takes; with the compare type fixed at compile time the step stays
// branch-free. `use` gets the row maker; `state` then moves on by `count`.
template <TCompareType Type, typename TUse>
auto WithRowsOf(const TGenerator& generator, TGeneratorState& state, std::size_t count, TUse&& use) noexcept {
    TRegister value = state.Register;
    bool compare_out = state.CompareOut;
    // Held apart from the generator, so that no byte written can change them.
    const TRegister polynomial = generator.Polynomial, mask = generator.Mask, seed = generator.Seed;
    const auto next_row = [&] {
        const TTraceRow row{0, value, (value & mask) != 0, compare_out};
        compare_out = Compare(Type, value, seed);
        value = StepRegister(value, polynomial, mask);
        return row;
    };
    const auto result = use(next_row);
    state = {state.Cycle + static_cast<std::uint32_t>(count), value, compare_out};
    return result;
}

template <typename TUse>
auto WithRows(const TGenerator& generator, TGeneratorState& state, std::size_t count, TUse&& use) noexcept {
    switch (generator.CompareType) {
        case ctLessOrEqual: return WithRowsOf<ctLessOrEqual>(generator, state, count, use);
        case ctLessThan: return WithRowsOf<ctLessThan>(generator, state, count, use);
        case ctEqualTo: break;
    }
    return WithRowsOf<ctEqualTo>(generator, state, count, use);
}

}  // namespace

char* WriteTraceLines(char* out, const TGenerator& generator, TGeneratorState& state, TCycleText& cycle,
                      std::size_t count) noexcept {
    return WithRows(generator, state, count, [&](auto& next_row) { return WriteLines(out, cycle, count, next_row); });
}

void FillTraceColumns(const TGenerator& generator, TGeneratorState& state, const TTraceColumns& columns,
                      std::size_t count) noexcept {
    const std::uint32_t first = state.Cycle;
    std::uint32_t* const cycles = columns.Cycle;
    std::uint8_t *const registers = columns.Register, *const outputs = columns.OutputBit,
                        *const compares = columns.CompareOut;
    WithRows(generator, state, count, [&](auto& next_row) {
        for (std::size_t i = 0; i < count; ++i) {
            const TTraceRow row = next_row();
            cycles[i] = first + static_cast<std::uint32_t>(i);
            registers[i] = static_cast<std::uint8_t>(row.Register);
            outputs[i] = row.OutputBit;
            compares[i] = row.CompareOut;
        }
        return count;
    });
}

void FillTraceColumns(const TGenerator& generator, TGeneratorState& state, const TTraceColumns& columns,
                      std::size_t count, unsigned jobs) {
    // Below this many rows a part costs more to start than it saves.
    constexpr std::size_t PartRows = std::size_t{1} << 16;
    const std::size_t parts = std::max<std::size_t>(1, std::min<std::size_t>(jobs, count / PartRows));
    const std::size_t size = (count + parts - 1) / parts;
    std::vector<TGeneratorState> starts(parts);
    const auto fill = [&](std::size_t part) {
        const std::size_t from = part * size, rows = std::min(size, count - std::min(count, from));
        starts[part] = part == 0 ? state : JumpAhead(generator, state, from);
        FillTraceColumns(
            generator, starts[part],
            {columns.Cycle + from, columns.Register + from, columns.OutputBit + from, columns.CompareOut + from}, rows);
    };
    std::vector<std::thread> workers;
    std::size_t part = 1;
    for (; part < parts; ++part) {
        try {
            workers.emplace_back(fill, part);
        } catch (const std::system_error&) {
            break;  // the rest on this thread
        }
    }
    fill(0);
    for (std::size_t rest = part; rest < parts; ++rest) fill(rest);
    for (std::thread& worker : workers) worker.join();
    state = parts == 1 ? starts[0] : JumpAhead(generator, state, count);
}

char* WriteTraceRows(char* out, TCycleText& cycle, std::span<const TTraceRow> rows) noexcept {
    const TTraceRow* next = rows.data();
    return WriteLines(out, cycle, rows.size(), [&] { return *next++; });
}
