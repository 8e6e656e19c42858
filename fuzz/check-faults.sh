#!/usr/bin/env bash
# Would the fuzzers, or the tests, notice a wrong answer? Puts each deliberate
# fault below into a copy of the tree, builds the target that should catch it,
# and fuzzes from the committed corpus for at most SECONDS (default 30); with
# --ctest, builds the release tree instead and runs every test. Every fault
# must be found, after a clean control has found nothing; the run says how
# long each took. ONLY=REGEX puts in only the faults whose line matches.
# A fault whose target is "ctest" is one only the tests can see (in the
# generated hardware, which the simulators run): the fuzzers skip it.
#   [ONLY=REGEX] fuzz/check-faults.sh [--ctest] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
mode=fuzz
[[ ${1:-} == --ctest ]] && { mode=ctest; shift; }
seconds=${1:-30}
source tests/scratch.sh
mkdir -p build
# A copy of the tree and its own build: large files, but bounded.
scratch build check-faults 1024
copy=$work
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$copy"
if [[ $mode == ctest ]]; then
  cmake -S "$copy" --preset release >/dev/null
else
  cmake -S "$copy" --preset fuzz >/dev/null
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=0
export UBSAN_OPTIONS=halt_on_error=1

# target @ file @ text @ the faulty text
faults=$(cat <<'LIST'
model @ model/generator.h @ << 1) | 1u; @ << 1) | 0u;
model @ model/generator.h @ case ctLessThan: return value < seed; @ case ctLessThan: return value <= seed;
model @ model/trace.cpp @ out[TailOutputAt + wider] = row.OutputBit ? '1' : '0'; @ out[TailOutputAt + wider] = row.CompareOut ? '1' : '0';
model @ model/generator.cpp @ (state.Register & generator.Mask) != 0 @ (state.Register & 1) != 0 && generator.Mask != 0
model @ model/generator.cpp @ static_cast<TRegister>(std::uint32_t{1} << (std::bit_width(bits) - 1)) @ static_cast<TRegister>(bits & (0u - bits))
model @ model/generator.cpp @ return {state.Cycle, state.Register, (state.Register & generator.Mask) != 0, state.CompareOut}; @ return {state.Cycle, state.Register, (state.Register & generator.Mask) != 0, Compare(generator.CompareType, state.Register, generator.Seed)};
model @ model/listing.cpp @ text_[i] = text_[i] == ' ' ? '1' : static_cast<char>(text_[i] + 1); @ text_[i] = text_[i] == ' ' ? ' ' : static_cast<char>(text_[i] + 1);
model @ model/listing.cpp @     ++size_; @     (void)size_;
model @ model/analysis/analysis.cpp @ summary.Comparators[static_cast<std::size_t>(type)].Ones @ summary.Comparators[2 - static_cast<std::size_t>(type)].Ones
model @ model/analysis/analysis.cpp @ ++(bit ? summary.OneRuns : summary.ZeroRuns)[run]; @ ++(bit ? summary.ZeroRuns : summary.OneRuns)[run];
model @ model/analysis/analysis.cpp @ if (value == 1) return steps == full; @ if (value == 1) return steps >= full / 2;
model @ model/analysis/polynomials.cpp @ "x^" + std::to_string(tap) @ "x^" + std::to_string(tap - 1)
model @ model/analysis/streams.cpp @ ones += Compare(type, state.Register, seed); @ ones += state.CompareOut;
model @ model/analysis/streams.cpp @ const std::uint64_t end = cycle.Transient + cycle.Period; @ const std::uint64_t end = cycle.Period;
model @ model/analysis/streams.cpp @ total * std::min(a + b, a + c) @ total * std::max(a + b, a + c)
trace_arguments @ cli/trace_options.cpp @ if (option.Follow && !given.Options.Has(option.Name)) option.Follow(options); @ if (option.Follow) option.Follow(options);
trace_arguments @ cli/interface.cpp @ {"less", ctLessThan}}}; @ {"less", ctLessOrEqual}}};
trace_arguments @ cli/listing_report.cpp @ std::numeric_limits<std::uint32_t>::max(), "clock cycles @ std::numeric_limits<std::uint32_t>::max() + std::uint64_t{1}, "clock cycles
trace_arguments @ cli/interface.cpp @ if (FormatName(format) == text) { @ if (!FormatName(format).empty()) {
trace_arguments @ cli/trace_options.cpp @ " needs a value" @ " takes a value"
trace_arguments @ model/pairs/pair_search.cpp @     case TSearchOrder::Rmse: return sign(A.Squared, B.Squared); @     case TSearchOrder::Rmse: return sign(A.Absolute, B.Absolute);
trace_arguments @ model/pairs/pair_search.cpp @     case TSearchOrder::Max: return sign(A.Largest, B.Largest); @     case TSearchOrder::Max: return sign(A.Absolute, B.Absolute);
trace_arguments @ model/pairs/pair_search.cpp @ return plan.TieKey(plan.Configurations[a]) < plan.TieKey(plan.Configurations[b]); @ return plan.TieKey(plan.Configurations[b]) < plan.TieKey(plan.Configurations[a]);
trace_arguments @ model/pairs/pair_search.cpp @ return Second.Values[(Offset + p2 - First.Before.size() % p2) % p2]; @ return Second.Values[(Offset + p2 - (First.Before.size() & 0)) % p2];
trace_arguments @ model/pairs/pair_search.cpp @ if (!plan.MirrorsFolded || k <= period - k) @ if (!plan.MirrorsFolded || k < period - k)
trace_arguments @ model/pairs/pair_search.cpp @ const std::size_t top = std::min(Setup.Top, count); @ const std::size_t top = std::min(Setup.Top, count > 1 ? count - 1 : count);
trace_arguments @ model/pairs/pair_counts.cpp @ else if constexpr (Gate == TGate::Xor) return OnesA + OnesB - 2 * Both; @ else if constexpr (Gate == TGate::Xor) return OnesA + OnesB - Both;
trace_arguments @ model/pairs/pair_counts.cpp @ case TGate::Mux: return x_b + y_a; @ case TGate::Mux: return x_b + y_a + 1;
trace_arguments @ model/pairs/pair_counts.cpp @ if (Compare(Setup.Compare, select.Next(), select_reference)) { @ if (!Compare(Setup.Compare, select.Next(), select_reference)) {
trace_arguments @ model/pairs/pair_counts.cpp @ zero_before_delay && t < *Setup.Delay ? never_one : BucketOf(second.Next(), count); @ zero_before_delay && t < *Setup.Delay / 65536 ? never_one : BucketOf(second.Next(), count);
trace_arguments @ model/pairs/pair_counts.h @ return Width <= 8 ? Buckets : (1 << Width) + 2; @ return Width <= 9 ? Buckets : (1 << Width) + 2;
trace_arguments @ model/pairs/pair_search.cpp @ return ResultTie(a, Setup, a.Figures.WidthA) < ResultTie(b, Setup, b.Figures.WidthA); @ return ResultTie(b, Setup, b.Figures.WidthA) < ResultTie(a, Setup, a.Figures.WidthA);
trace_arguments @ model/pairs/pair_search.cpp @ static_cast<TWideSum>(whole) * k / shard.Count @ (static_cast<TWideSum>(whole) * k + 1) / shard.Count
trace_arguments @ cli/interface_rules.cpp @ return (static_cast<std::uint32_t>(value) >> characters) != 0; @ return (static_cast<std::uint32_t>(value) >> (characters + 1)) != 0;
trace_arguments @ cli/interface.cpp @ if (register_text.empty() || register_text.size() > LongestRegisterText) { @ if (register_text.empty() || register_text.size() > LongestRegisterText + 1) {
model @ model/codec.cpp @ for (const char c : text) result = (result << 1) | (c != '0' ? 1u : 0u); @ for (const char c : text) result = (result << 1) | (c == '1' ? 1u : 0u);
model @ model/listing.cpp @ std::memcpy(out + TailRegisterAt + wide.Wider, RegisterTexts[bits & 0xFFu].data(), 8); @ std::memcpy(out + TailRegisterAt + wide.Wider, RegisterTexts[(bits >> 1) & 0xFFu].data(), 8);
model @ model/analysis/polynomials.cpp @ entries[from + lane].MaximalLength = period[lane] == most; @ entries[from + lane].MaximalLength = period[lane] + 1 >= most;
trace_arguments @ model/pairs/pair_sources.cpp @ return static_cast<TRegister>(((v << Places) | (v >> (Width - Places))) & mask); @ return static_cast<TRegister>(((v << Places) | (v >> (Width - Places + 1))) & mask);
trace_arguments @ model/pairs/pair_sources.cpp @ const std::uint64_t point = (source_.Skip + index_++) & @ const std::uint64_t point = (index_++) &
trace_arguments @ model/pairs/pair_sources.cpp @ SobolValue(source_.Kind == TSourceKind::Sobol ? dimension_ : 1, point, @ SobolValue(source_.Kind == TSourceKind::Sobol ? 1 : 1, point,
trace_arguments @ model/pairs/pair_sources.cpp @ if (!Setup.Delay) join(Setup.Second); @ if (!Setup.Delay && Setup.Second.Kind != TSourceKind::Sobol && Setup.Second.Kind != TSourceKind::Counter) join(Setup.Second);
trace_arguments @ model/pairs/pair_search.cpp @ return sign(A.SccDefined == 0, B.SccDefined == 0); @ return sign(B.SccDefined == 0, A.SccDefined == 0);
trace_arguments @ model/pairs/pair_search.cpp @ SobolValue(Setup.Select.Kind == TSourceKind::Sobol ? 3 : 1, @ SobolValue(Setup.Select.Kind == TSourceKind::Sobol ? 2 : 1,
trace_arguments @ model/analysis/streams.cpp @ } else if (c == '.' && !point) { @ } else if ((c == '.' && !point) || c == 'e' || c == 'E') {
trace_arguments @ cli/interface.cpp @ &TTraceOptions::Jobs, 1, 1024> @ &TTraceOptions::Jobs, 0, 1024>
trace_arguments @ model/pairs/pair_figures.cpp @ std::max<std::uint64_t>((ranks[p] * n + 99) / 100, 1); @ std::max<std::uint64_t>((ranks[p] * n) / 100, 1);
trace_arguments @ cli/pair_reports.cpp @     setup.Second = {o.Source2, o.Polynomial2, o.Start2, 8, o.Rotation2, o.SobolSkip}; @     setup.Second = {o.Source2, o.Polynomial2, o.Start2, 8, o.Rotation2, 0};
trace_arguments @ cli/interface.cpp @ Whole<&TTraceOptions::Top, 1, 1000000>()}, @ Whole<&TTraceOptions::Top, 2, 1000000>()},
trace_arguments @ model/hardware/hdl_languages.cpp @ || !letter(Name.front()) || Name.back() == '_') return false; @ || !letter(Name.front())) return false;
trace_arguments @ model/hardware/hdl_language.h @ "_select", "_tb"}; @ "_select"};
trace_arguments @ cli/hardware_reports.cpp @ if (cycles <= MaxUnitBenchCycles) return {}; @ if (cycles <= 16 * MaxUnitBenchCycles) return {};
trace_arguments @ cli/argument_text.cpp @ const bool cut = text.size() > ShownArgumentLength; @ const bool cut = text.size() >= ShownArgumentLength;
trace_arguments @ model/codec.cpp @ const std::size_t length = Utf8SequenceLength(text); @ const std::size_t length = Utf8SequenceLength(text) * 0;
trace_arguments @ model/codec.cpp @     if (lead >= 0xC2 && lead <= 0xDF) length = 2; @     if (lead >= 0xC0 && lead <= 0xDF) length = 2;
trace_arguments @ model/codec.cpp @     if (lead == 0xED) high = 0x9F; @     if (lead == 0xED) high = 0xBF;
trace_arguments @ cli/output.cpp @ if (left == 0) break; @ if (left == 0) return 0;
trace_arguments @ cli/output.cpp @ if (const int error = out.Write({buffer.get(), static_cast<std::size_t>(end - buffer.get())})) return error; @ (void)out.Write({buffer.get(), static_cast<std::size_t>(end - buffer.get())});
trace_arguments @ cli/summary_report.cpp @ number(s.LongestZeros) + ",\"longest_run_ones\":" + number(s.LongestOnes) @ number(s.LongestOnes) + ",\"longest_run_ones\":" + number(s.LongestZeros)
trace_arguments @ cli/report_text.h @ (count == 1 ? "" : "s") @ (count == 0 ? "" : "s")
trace_arguments @ cli/stream_reports.cpp @ " at N = " + std::to_string(a.MaxErrorAt) @ " at N = " + std::to_string(a.MaxErrorAt + 1)
trace_arguments @ cli/stream_reports.cpp @ Row("first only", Count(c.FirstOnly, "cycle")) @ Row("first only", Count(c.SecondOnly, "cycle"))
trace_arguments @ cli/listing_report.cpp @ end[-4] = static_cast<char>('0' + outputs[i]); @ end[-4] = static_cast<char>('0' + compares[i]);
ctest @ model/hardware/verilog.cpp @ Plan.Window.From == 0 ? "            " + add @ Plan.Window.From == 0 ? "            if (index != " + Sized(Plan.Last, Plan.IndexBits) + ") " + add
ctest @ model/hardware/vhdl.cpp @ std::to_string(Plan.Last)); @ std::to_string(Plan.Last - 1));
ctest @ model/hardware/verilog.cpp @ case TGate::And: return "x & y"; @ case TGate::And: return "x | y";
ctest @ model/hardware/vhdl.cpp @ BinaryDigits(Part.Design.Generator.Start, Part.Bits) @ BinaryDigits(Part.Design.Generator.Start ^ 1, Part.Bits)
ctest @ model/hardware/verilog.cpp @             running <= 1'b1; @             running <= 1'b1; done <= done;
ctest @ model/hardware/vhdl.cpp @                 ones <= (others => '0'); @                 null;
ctest @ model/hardware/verilog.cpp @         end else if (stepping && valid) begin @         end else if (done) done <= 1'b0; else if (stepping && valid) begin
ctest @ model/hardware/vhdl.cpp @     stream <= stepping and counted and gate_out; @     stream <= stepping and counted and x;
ctest @ model/hardware/verilog.cpp @ const bool at_once = options.Reset == TResetKind::Async; @ const bool at_once = false;
trace_arguments @ cli/interface.cpp @ if (Refused(option, options, value)) value.reset(); @ if (Refused(option, options, value) && false) value.reset();
trace_arguments @ cli/pair_reports.cpp @ (column.Register ? "0b" + bits(*column.Register) : column.Text) @ (column.Register ? bits(*column.Register) : column.Text)
form_description @ toolkit/src/form_description.cpp @ else if (escaped == 'n') token.Text += '\n'; @ else if (escaped == 'n') token.Text += 'n';
form_description @ toolkit/src/form_description.cpp @                 ++line_; @                 line_ += at_ > 0 && text_[at_ - 1] == '}' ? 2 : 1;
LIST
)

fuzz() {  # TARGET: fuzzes the copy's target from the committed corpus; fails when it finds something
  local target=$1
  corpus=$(mktemp -d -p "$copy")
  cp fuzz/corpus/"$target"/* "$corpus"/
  [[ $target == form_description ]] && cp ui/Unit1.form tests/forms/TTestForm.form "$corpus"/
  "$copy/build/fuzz/fuzz/fuzz_$target" "$corpus" -max_total_time="$seconds" -timeout=10 \
    -artifact_prefix="$corpus/" >"$corpus.log" 2>&1
}

# The release tree, with its warnings as errors: a fault that does not build
# says nothing of the tests.
build_tests() { cmake --build "$copy/build/release" -j "$(nproc)" >"$copy/build.log" 2>&1; }
# The tests make test runs (not the sweeps); SECONDS bounds each without a limit of its own.
run_tests() { ctest --test-dir "$copy/build/release" -j "$(nproc)" -LE sweep --timeout "$seconds" >"$copy/ctest.log" 2>&1; }
# The tests that failed, by name: the first three, and how many.
failed_tests() {
  local names
  names=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (\(Failed\|Timeout\|Not Run\|SEGFAULT\|Subprocess aborted\))$/\1/p' "$copy/ctest.log")
  echo "$(grep -c . <<<"$names") tests fail: $(head -n 3 <<<"$names" | paste -sd ' ' -)"
}

# The clean control: a target that fails without a fault would "find" every one.
if [[ $mode == ctest ]]; then
  { build_tests && run_tests; } || { echo "the tests fail on the clean tree; no fault can be judged" >&2; exit 1; }
  echo "clean   ctest: every test passes"
else
  for target in model trace_arguments form_description; do
    cmake --build "$copy/build/fuzz" -j "$(nproc)" --target "fuzz_$target" >/dev/null
    if ! fuzz "$target"; then
      grep -v '^#' "$corpus.log" | tail -n 30 >&2
      echo "fuzz_$target fails on the clean tree; no fault can be judged" >&2
      exit 1
    fi
    echo "clean   $target: nothing found in ${seconds} s"
  done
fi

missed=0
while IFS=@ read -r target file text faulty; do
  target=${target% } file=${file# } file=${file% } text=${text# } text=${text% } faulty=${faulty# }
  [[ -n ${ONLY:-} && ! "$target @ $file @ $faulty" =~ $ONLY ]] && continue
  [[ $mode == fuzz && $target == ctest ]] && continue
  cp "$file" "$copy/$file"
  TEXT=$text FAULTY=$faulty perl -0pi -e 's/\Q$ENV{TEXT}\E/$ENV{FAULTY}/' "$copy/$file"
  if cmp -s "$file" "$copy/$file"; then
    echo "fault not applied (the text is gone from $file): $text" >&2
    missed=1
    continue
  fi
  t0=$(date +%s)
  if [[ $mode == ctest ]]; then
    if ! build_tests; then
      echo "DOES NOT BUILD  ctest: $file: $faulty"
      missed=1
    elif run_tests; then
      echo "MISSED  ctest: $file: $faulty"
      missed=1
    else
      echo "found in $(($(date +%s) - t0)) s  ctest: $file: $faulty: $(failed_tests)"
    fi
  else
    cmake --build "$copy/build/fuzz" -j "$(nproc)" --target "fuzz_$target" >/dev/null
    if fuzz "$target"; then
      echo "MISSED  $target: $file: $faulty"
      missed=1
    else
      echo "found in $(($(date +%s) - t0)) s  $target: $file: $faulty"
    fi
  fi
  cp "$file" "$copy/$file"
done <<<"$faults"
exit $missed
