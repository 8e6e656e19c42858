// What a run of kavrel-trace is asked for: the report and every option's
// value, as one value, whatever read it.
#pragma once

#include "model/analysis/streams.h"
#include "model/generator.h"
#include "model/hardware/hdl_language.h"
#include "model/pairs/pair.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// A run writes one report (the listing is one), or answers --help or --version.
enum class TTraceAction { Report, Help, Version };
enum class TReportFormat { Text, Json, Csv };

struct TReportSpec;  // cli/interface.h

struct TTraceOptions {
    TTraceAction Action = TTraceAction::Report;
    const TReportSpec* Report = nullptr;  // its row of the interface table
    // The window's defaults.
    TGeneratorSettings Generator = {0, 0b00001000, 0b00000001, ctEqualTo};
    std::uint64_t Cycles = 16;
    bool CyclesGiven = false;
    TReportFormat Format = TReportFormat::Text;
    // --polynomials, --search
    int Width = 0;  // 0: every width (--search: 8)
    bool MaximalOnly = false;
    // --verilog, --vhdl, --testbench: the language (a bench's, by default
    // the first), and the design's options
    const THdlLanguage* Language = nullptr;
    THdlOptions Hdl;
    bool Unit = false;  // beside --pair: the stochastic unit, its generators, gate and counter
    // --accuracy
    std::optional<TFraction> Target = std::nullopt;
    std::optional<TFraction> Tolerance = std::nullopt;
    // --correlate: the second comparator
    TRegister Seed2 = 0;
    TCompareType CompareType2 = ctEqualTo;
    bool Invert2 = false;
    // --correlate, --pair: a second register (SecondRegister), else the first's
    bool SecondRegister = false;
    TRegister Start2 = 0;
    TRegister Polynomial2 = 0;
    // --pair, --search
    TGate Gate = TGate::And;
    TSourceKind Source = TSourceKind::Lfsr;
    TSourceKind Source2 = TSourceKind::Lfsr;
    int Rotation2 = 0;  // --source2 rotate:K
    // A multiplexer's select: its source, and a register's polynomial and start.
    TSourceKind Source3 = TSourceKind::Lfsr;
    TRegister Polynomial3 = 0;
    TRegister Start3 = 0;
    bool Poly3Given = false;
    bool Square = false;  // the second stream is the first, Delay cycles earlier
    std::uint64_t Delay = 1;
    bool Filled = false;  // --square --cycles: the register runs the delay's cycles before the count
    bool Shared = false;  // --search: the second stream reads the first register
    std::uint64_t SobolSkip = 0;
    TSearchPolynomials SearchPolynomials = TSearchPolynomials::Given;
    TSearchOrder Order = TSearchOrder::Mae;
    std::size_t Top = 10;
    unsigned Jobs = 0;  // 0: every core
};
