// Where kavrel-trace's bytes go: whole writes, and the first failure ends the run.
#pragma once

#include "cli/trace_request.h"

#include <cstdint>
#include <string_view>

// A destination for the command's bytes.
class TOutput {
public:
    virtual ~TOutput() = default;
    // Writes all of `bytes`: 0, or the errno of the write that failed.
    virtual int Write(std::string_view bytes) = 0;
    // Whether a person watches it: a terminal.
    virtual bool Terminal() const { return false; }
    // Hears how far a long report (a search) has got, now and then, from the
    // thread that runs it; what it throws stops the report and goes on to the
    // caller.
    virtual void Progress(std::uint64_t /*Done*/, std::uint64_t /*Total*/) {}
};

// A file descriptor, written until every byte is taken.
class TDescriptorOutput : public TOutput {
public:
    explicit TDescriptorOutput(int fd) : fd_(fd) {}
    int Write(std::string_view bytes) override;
    bool Terminal() const override;

private:
    int fd_;
};

// Where `fd` is a pipe, asks for a larger buffer so that the reader wakes
// less often; a refusal changes nothing.
void EnlargePipe(int fd);

// Streams the listing through one buffer, so memory stays flat for any count.
// 0, or the errno of the first write that failed: nothing is made after it.
int WriteListing(TOutput& out, const TTraceOptions& options);

// The listing's run as a waveform, streamed a few thousand rows a write.
int WriteVcd(TOutput& out, const TTraceOptions& options);
