// fuzz_trace_arguments's checks without libFuzzer, for make test: each seed
// file given, then each report's examples from the interface table in each
// of its formats, whole and with standard output failing part way. A report
// or option the plain reading does not know stops it at the first input.
//   trace_arguments_replay SEED...
#include "cli/interface.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

namespace {

// An input as the fuzzer reads it: where standard output fails, the errno
// chosen, then the arguments split at NUL.
std::string Input(std::uint16_t fail_at, const std::vector<std::string_view>& args) {
    std::string input = {static_cast<char>(fail_at & 0xFF), static_cast<char>(fail_at >> 8), 0};
    for (std::size_t i = 0; i < args.size(); ++i) input += std::string(i ? 1 : 0, '\0') + std::string(args[i]);
    return input;
}

void Run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "trace_arguments_replay: cannot read %s\n", argv[i]);
            return 1;
        }
        Run(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    int runs = argc - 1;
    for (const TReportSpec* report : ReaderSpecs())
        for (const auto& example : report->Examples)
            for (const TReportFormat format : report->Formats) {
                std::vector<std::string_view> args;
                if (!report->Option.empty()) args.push_back(report->Option);
                args.insert(args.end(), example.begin(), example.end());
                if (report->Formats.size() > 1) args.insert(args.end(), {"--format", FormatName(format)});
                for (const std::uint16_t fail_at : std::initializer_list<std::uint16_t>{0xFFFF, 0, 40, 700}) {
                    Run(Input(fail_at, args));
                    ++runs;
                }
            }
    std::printf("trace_arguments_replay: %d inputs, each as the plain reading has it\n", runs);
    return 0;
}
