// The end of a front end's output on standard output and standard error:
// what was printed must have reached its reader, and a reader that stopped
// reading early (`tarvo-cli ... | head -1`) ends the program quietly.
#pragma once

// The exit code of a program whose reader closed the pipe: what a shell
// reports for a filter ended by SIGPIPE (128 + 13), so that `set -o
// pipefail` and scripts see the same as for any other filter.
constexpr int kExitClosedPipe = 141;

// A write to a pipe nobody reads then fails with EPIPE, which the caller
// sees, instead of the signal ending the program in the middle of a write
// (a message cut short, a temporary file left behind). Called once by each
// front end at start.
void IgnoreBrokenPipeSignal();

// A write into standard output by another way (a file saved to
// /dev/stdout) found its reader gone: CloseStandardStreams ends as for a
// closed pipe.
void NoteClosedPipe();

// Flushes and closes standard output, then flushes standard error, and
// returns the program's exit code: `code` as it was when everything was
// written. A write that failed (a full disk, the file-size limit,
// /dev/full; `earlierError` is the errno of a failed write the caller saw
// first, or 0) is said on standard error as "PROGRAM: Could not write
// standard output! (reason)" and turns exit code 0 into 1. A closed pipe is
// not told (nor one NoteClosedPipe noted): exit code 0 becomes
// kExitClosedPipe, any other stays.
int CloseStandardStreams(const char* program, int code, int earlierError = 0);
