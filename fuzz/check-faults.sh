#!/usr/bin/env bash
# Would the fuzzers notice a wrong answer? Puts each deliberate fault below
# into a copy of the tree, builds the target that should catch it, and fuzzes
# from the committed corpus for at most SECONDS (default 30). Every fault must
# be found; the run says how long each took.
#   fuzz/check-faults.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
source tests/scratch.sh
mkdir -p build
# A copy of the tree and its own fuzz build: large files, but bounded.
scratch build check-faults 1024
copy=$work
git ls-files -z | xargs -0 cp --parents -t "$copy"
cmake -S "$copy" --preset fuzz >/dev/null

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=0
export UBSAN_OPTIONS=halt_on_error=1

# target | file | text | the faulty text
faults=$(cat <<'LIST'
model|model/generator.cpp|<< 1) + 1);|<< 1));
model|model/listing.cpp|(taken & 1u));|0u);
model|model/generator.h|case ctLessThan: return value < seed;|case ctLessThan: return value <= seed;
model|model/trace.cpp|*out++ = row.OutputBit ? '1' : '0';|*out++ = row.CompareOut ? '1' : '0';
model|model/generator.cpp|(state.Register & generator.Mask) != 0|(state.Register & 1) != 0
model|model/generator.cpp|static_cast<TRegister>(std::uint32_t{1} << (std::bit_width(bits) - 1))|static_cast<TRegister>(bits & (0u - bits))
model|model/generator.cpp|return {state.Cycle, state.Register, (state.Register & generator.Mask) != 0, state.CompareOut};|return {state.Cycle, state.Register, (state.Register & generator.Mask) != 0, Compare(generator.CompareType, state.Register, generator.Seed)};
model|model/analysis.cpp|summary.Comparators[static_cast<std::size_t>(type)].Ones|summary.Comparators[2 - static_cast<std::size_t>(type)].Ones
model|model/analysis.cpp|++(bit ? summary.OneRuns : summary.ZeroRuns)[run];|++(bit ? summary.ZeroRuns : summary.OneRuns)[run];
model|model/streams.cpp|ones += Compare(type, state.Register, seed);|ones += state.CompareOut;
trace_arguments|cli/trace_options.cpp|options.Start = start.value_or(*seed);|options.Start = *seed;
trace_arguments|cli/trace_options.cpp|{"less", ctLessThan}}};|{"less", ctLessOrEqual}}};
trace_arguments|cli/trace_options.cpp|std::numeric_limits<std::uint32_t>::max(), error);|std::numeric_limits<std::uint32_t>::max() + std::uint64_t{1}, error);
trace_arguments|cli/output.cpp|if (left == 0) break;|if (left == 0) return true;
form_description|toolkit/src/form_description.cpp|else if (escaped == 'n') token.Text += '\n';|else if (escaped == 'n') token.Text += 'n';
form_description|toolkit/src/form_description.cpp|                ++line_;|                line_ += at_ > 0 && text_[at_ - 1] == '}' ? 2 : 1;
LIST
)

missed=0
while IFS='|' read -r target file text faulty; do
  cp "$file" "$copy/$file"
  TEXT=$text FAULTY=$faulty perl -0pi -e 's/\Q$ENV{TEXT}\E/$ENV{FAULTY}/' "$copy/$file"
  if cmp -s "$file" "$copy/$file"; then
    echo "fault not applied (the text is gone from $file): $text" >&2
    missed=1
    continue
  fi
  cmake --build "$copy/build/fuzz" -j "$(nproc)" --target "fuzz_$target" >/dev/null
  corpus=$(mktemp -d -p "$copy")
  cp fuzz/corpus/$target/* "$corpus"/
  [[ $target == form_description ]] && cp ui/Unit1.form tests/forms/TTestForm.form "$corpus"/
  t0=$(date +%s)
  if "$copy/build/fuzz/fuzz/fuzz_$target" "$corpus" -max_total_time="$seconds" -timeout=10 \
       -artifact_prefix="$corpus/" >"$corpus.log" 2>&1; then
    echo "MISSED  $target: $file: $faulty"
    missed=1
  else
    echo "found in $(($(date +%s) - t0)) s  $target: $file: $faulty"
  fi
  cp "$file" "$copy/$file"
done <<<"$faults"
exit $missed
