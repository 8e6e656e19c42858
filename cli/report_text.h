// Small pieces the reports share: printf-style numbers and JSON values.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace report {

template <typename... TValues>
std::string Printed(const char* format, TValues... values) {
    char text[256];
    const int size = std::snprintf(text, sizeof text, format, values...);
    if (size < 0) return std::string();
    if (static_cast<std::size_t>(size) < sizeof text) return std::string(text, static_cast<std::size_t>(size));
    // A long line is printed again, whole.
    std::string whole(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(whole.data(), whole.size(), format, values...);
    whole.resize(static_cast<std::size_t>(size));
    return whole;
}

// A fraction as JSON and the text forms show it: six decimals, and never -0.
inline std::string Decimal(double value) { return Printed("%.6f", value == 0 ? 0.0 : value); }

inline std::string JsonText(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A number as JSON: the shortest decimal that reads back as the same double,
// without an exponent; never -0.
inline void AppendJsonDouble(std::string& text, double value) {
    char digits[400];
    const auto [end, fault] =
        std::to_chars(digits, digits + sizeof digits, value == 0 ? 0.0 : value, std::chars_format::fixed);
    if (fault == std::errc{}) text.append(digits, end);
    else text += Printed("%.17g", value);
}
inline std::string JsonDouble(double value) {
    std::string text;
    AppendJsonDouble(text, value);
    return text;
}

// A figure that may be undefined: null where it is.
inline std::string JsonNumber(const std::optional<double>& value) { return value ? JsonDouble(*value) : "null"; }

inline std::string Count(unsigned long long count, std::string_view unit) {
    return std::to_string(count) + " " + std::string(unit) + (count == 1 ? "" : "s");
}

// A named figure of a report's table.
inline std::string Row(const char* name, const std::string& value) {
    return Printed("  %-20s %s\n", name, value.c_str());
}

// Rows 0 to Count - 1, each written by Row(text, i), added to Text in
// order: runs of them written on up to Jobs threads at once (a thread that
// cannot start leaves its run to this one). Each run's text is copied once.
inline void AddRows(std::string& Text, std::size_t Count, unsigned Jobs,
                    const std::function<void(std::string&, std::size_t)>& Row) {
    constexpr std::size_t Least = 512;  // rows worth a thread
    const std::size_t runs = std::max<std::size_t>(1, std::min<std::size_t>(std::max(Jobs, 1u), Count / Least));
    std::vector<std::string> parts(runs);
    const auto write = [&](std::size_t run) {
        for (std::size_t i = Count * run / runs; i < Count * (run + 1) / runs; ++i) Row(parts[run], i);
    };
    std::vector<std::thread> threads;
    std::vector<std::size_t> left;
    for (std::size_t run = 1; run < runs; ++run) {
        try {
            threads.emplace_back(write, run);
        } catch (const std::system_error&) {
            left.push_back(run);
        }
    }
    write(0);
    for (const std::size_t run : left) write(run);
    for (std::thread& thread : threads) thread.join();
    std::size_t size = Text.size();
    for (const std::string& part : parts) size += part.size();
    Text.reserve(size + 64);  // and the few characters that close it
    for (const std::string& part : parts) Text += part;
}

}  // namespace report
