// The files the executable is told to use (the headless script, the trace,
// shots and dumps), opened without ever waiting for the other end of a pipe.
//
// A FIFO that nobody holds open at the other end is refused at once, where
// a plain open would wait for ever. A pipe whose other end is open is read
// or written as a stream, as any program does (a reader that never reads
// holds the run up; that is the reader's choice). A file to read is read
// whole up to a limit, so a device with no end (/dev/zero) is refused in
// bounded time and memory. A regular file to write is emptied only after it
// is open and known not to be a file that must be kept.
#pragma once

#include <cstdio>
#include <string>

namespace eng {

struct ReadFile {
    enum class Outcome { Read, CannotRead, TooLarge };
    Outcome outcome = Outcome::CannotRead;
    std::string bytes;  // for Read: the whole file
    std::string why;    // otherwise: what stopped it, for a message
};

// Reads `path` whole, at most `limit` bytes. A folder, a FIFO with no writer
// and a file that cannot be opened cannot be read; more than `limit` bytes
// is TooLarge (and no more than limit + 1 are read).
ReadFile readWholeFile(const std::string& path, size_t limit);

struct WriteFile {
    std::FILE* file = nullptr;  // open for writing from its start; the caller closes it
    bool isKeptFile = false;    // refused: it is the file `keep` names
    std::string why;            // when there is no file: why, for a message
};

// Opens `path` to be written. A FIFO with no reader is refused; a regular
// file is truncated, unless it is the same file (device and inode, through
// any link) as `keep`, which is then refused untouched. Devices and pipes
// are written as they are.
WriteFile openFileToWrite(const std::string& path, const std::string& keep = "");

}  // namespace eng
