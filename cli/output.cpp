/*
 * Carries the listing from the generator to a file descriptor. WriteListing formats rows into one
 * reused buffer and passes each full load to a TOutput, whose descriptor version repeats write(2)
 * until the bytes are gone. Failures come back as errno values, with 0 for success, and stop the
 * run at once.
 */
#include "cli/output.h"

#include "model/listing.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Measured with bench/trace-vs-cat.sh: 64 KB to 512 KB writes into a 1 MB pipe
// run level; 64 KB stays in the cache.
constexpr std::size_t WriteSize = std::size_t{1} << 16;
constexpr int PipeSize = 1 << 20;
constexpr std::size_t LineSize = MaxTraceRowLength + 1;

}  // namespace

int TDescriptorOutput::Write(std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, size);
        if (written < 0) {
            // A signal arrived before any byte was taken, so the same range is tried again.
            if (errno == EINTR) continue;
            return errno;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

bool TDescriptorOutput::Terminal() const { return ::isatty(fd_) == 1; }

void EnlargePipe(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode)) {
        // The resize may fail and set errno; putting the old value back hides that from the
        // caller.
        const int saved = errno;
        (void)::fcntl(fd, F_SETPIPE_SZ, PipeSize);
        errno = saved;
    }
}

int WriteListing(TOutput& out, const TTraceOptions& options) {
    const auto buffer = std::make_unique_for_overwrite<char[]>(WriteSize + TraceLineRoom);

    char* end = std::copy(TraceHeader.begin(), TraceHeader.end(), buffer.get());
    *end++ = '\n';
    const TGenerator generator =
        MakeGenerator(options.Generator.Polynomial, options.Generator.Seed, options.Generator.CompareType);
    TGeneratorState state = StartState(options.Generator.Start);
    TCycleText cycle;
    for (std::uint64_t left = options.Cycles; left > 0;) {
        // Rows are counted at their longest, newline included, so they fit in WriteSize whatever
        // their real length. The header lowers the count for the first load only.
        const std::size_t room = (WriteSize - static_cast<std::size_t>(end - buffer.get())) / LineSize;
        const std::size_t lines = static_cast<std::size_t>(std::min<std::uint64_t>(left, room));
        end = WriteTraceLines(end, generator, state, cycle, lines);
        left -= lines;
        // The last load is left to the write after the loop, which also sends the bare header when
        // Cycles is 0.
        if (left == 0) break;
        if (const int error = out.Write({buffer.get(), static_cast<std::size_t>(end - buffer.get())})) return error;
        end = buffer.get();
    }
    return out.Write({buffer.get(), static_cast<std::size_t>(end - buffer.get())});
}
