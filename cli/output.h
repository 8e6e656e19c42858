// Standard output as kavrel-trace writes it: whole writes, every failure kept.
#pragma once

#include "cli/trace_options.h"

#include <string_view>

// Writes all of `bytes`; false once the reader is gone or a write fails,
// with errno saying which.
bool WriteAll(int fd, std::string_view bytes);

// Where `fd` is a pipe, asks for a larger buffer so that the reader wakes
// less often; a refusal changes nothing.
void EnlargePipe(int fd);

// Streams the listing through one buffer, so memory stays flat for any count.
bool WriteListing(int fd, const TTraceOptions& options);
