#include "Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

namespace {

// Blocking again once open: a pipe with its other end open is a stream.
void waitAsUsual(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

bool isFifo(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

}  // namespace

ReadFile readWholeFile(const std::string& path, size_t limit) {
    ReadFile r;
    // Without O_NONBLOCK, opening a FIFO waits until something opens it to write.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        r.why = std::strerror(errno);
        return r;
    }
    struct stat st{};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        r.why = S_ISDIR(st.st_mode) ? "it is a folder" : std::strerror(errno);
        ::close(fd);
        return r;
    }
    char buffer[1 << 16];
    if (S_ISFIFO(st.st_mode)) {
        // Open without blocking, an empty pipe answers EAGAIN while a writer
        // holds it and end-of-file when none does.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) {
            r.why = "it is a pipe that nothing writes to";
            ::close(fd);
            return r;
        }
        if (n > 0) r.bytes.assign(buffer, size_t(n));
    }
    waitAsUsual(fd);
    while (r.bytes.size() <= limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.why = std::strerror(errno);
            r.bytes.clear();
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        r.bytes.append(buffer, size_t(n));
    }
    ::close(fd);
    if (r.bytes.size() > limit) {
        r.outcome = ReadFile::Outcome::TooLarge;
        r.bytes.clear();
        return r;
    }
    r.outcome = ReadFile::Outcome::Read;
    return r;
}

WriteFile openFileToWrite(const std::string& path, const std::string& keep) {
    WriteFile w;
    // Not truncated yet: it may be the file to keep. Without O_NONBLOCK,
    // opening a FIFO waits until something opens it to read.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        w.why = errno == ENXIO && isFifo(path) ? "it is a pipe that nothing reads" : std::strerror(errno);
        return w;
    }
    struct stat st{}, kept{};
    if (fstat(fd, &st) != 0) {
        w.why = std::strerror(errno);
        ::close(fd);
        return w;
    }
    if (S_ISREG(st.st_mode)) {
        if (!keep.empty() && ::stat(keep.c_str(), &kept) == 0 && kept.st_dev == st.st_dev && kept.st_ino == st.st_ino) {
            w.isKeptFile = true;
            w.why = "it is the file to keep";
            ::close(fd);
            return w;
        }
        if (ftruncate(fd, 0) != 0) {
            w.why = std::strerror(errno);
            ::close(fd);
            return w;
        }
    }
    waitAsUsual(fd);
    w.file = fdopen(fd, "w");
    if (!w.file) {
        w.why = std::strerror(errno);
        ::close(fd);
    }
    return w;
}

}  // namespace eng
