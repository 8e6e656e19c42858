// Writes a file made from kavrel-trace's interface table, at build time:
//   kavrel-trace-interface bash|zsh|fish OUT
//   kavrel-trace-interface manual TEMPLATE OUT
//   kavrel-trace-interface markdown OUT
#include "cli/interface_files.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

// The output file is the last argument in every accepted form, so the argument count is checked
// along with the first word: 3 for the generated texts, 4 for manual, whose argv[2] is the
// template. The text is made whole before the output is opened, so a template that cannot be read
// or filled leaves an existing OUT as it was. Exit status 2 means wrong usage, 1 a fault with a
// file.
int main(int argc, char** argv) {
    const std::string_view what = argc > 1 ? argv[1] : "";
    std::string text;
    if (argc == 3 && what == "bash") text = BashCompletion();
    else if (argc == 3 && what == "zsh") text = ZshCompletion();
    else if (argc == 3 && what == "fish") text = FishCompletion();
    else if (argc == 3 && what == "markdown") text = OutputReference();
    else if (argc == 4 && what == "manual") {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "kavrel-trace-interface: cannot read %s\n", argv[2]);
            return 1;
        }
        const auto include = ManualInclude(std::string(std::istreambuf_iterator<char>(in), {}));
        if (!include) {
            std::fprintf(stderr, "kavrel-trace-interface: %s lacks @LISTING@, @REPORTS@ or @JSON_AND_CSV@\n", argv[2]);
            return 1;
        }
        text = *include;
    } else {
        std::fprintf(stderr, "usage: kavrel-trace-interface bash|zsh|fish|markdown OUT | manual TEMPLATE OUT\n");
        return 2;
    }
    std::ofstream out(argv[argc - 1], std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes what is still buffered, so a write that fails late, as on a full disk, shows
    // in the stream's state before it is tested.
    out.close();
    if (!out) {
        std::fprintf(stderr, "kavrel-trace-interface: cannot write %s\n", argv[argc - 1]);
        return 1;
    }
    return 0;
}
