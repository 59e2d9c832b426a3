#include "engine/device/EngineFiles.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void report_refused(const char *name, const char *why)
{
    std::fprintf(stderr, "Engine file \"%s\" refused: %s\n", name, why);
}

const char *kind_of(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "it is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device";
    if (S_ISDIR(mode))
        return "it is a directory";
    return "it is not a regular file";
}

// True when the link name resolves to a file inside the working folder.
bool link_stays_inside(const char *name)
{
    char target[PATH_MAX];
    char folder[PATH_MAX];
    if (realpath(name, target) == nullptr || realpath(".", folder) == nullptr)
        return false;
    const size_t length = std::strlen(folder);
    if (length == 1)
        return true;
    return std::strncmp(target, folder, length) == 0 && target[length] == '/';
}

// What name is before it is opened: a missing file is left to the open.
bool name_accepted(const char *name)
{
    struct stat st;
    if (lstat(name, &st) != 0)
        return true;
    if (S_ISLNK(st.st_mode)) {
        if (!link_stays_inside(name)) {
            report_refused(name, "it is a link that leads out of the working folder");
            return false;
        }
        if (stat(name, &st) != 0)
            return true;
    }
    if (!S_ISREG(st.st_mode)) {
        report_refused(name, kind_of(st.st_mode));
        return false;
    }
    return true;
}

void report_open_failure(const char *name, int error)
{
    std::fprintf(stderr, "Engine file \"%s\" could not be opened: %s\n", name, std::strerror(error));
}

// Opens without blocking (a FIFO put in place after the check must not stop
// the engine), makes sure a regular file was opened, then restores blocking
// I/O and wraps the descriptor in a stream.
std::FILE *open_regular(const char *name, const char *mode, int flags)
{
    const int fd = open(name, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (!(errno == ENOENT && mode[0] == 'r'))
            report_open_failure(name, errno);
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        report_refused(name, kind_of(st.st_mode));
        close(fd);
        return nullptr;
    }
    const int status = fcntl(fd, F_GETFL);
    const bool truncated = mode[0] != 'w' || ftruncate(fd, 0) == 0;
    std::FILE *file = status != -1 && fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0 && truncated
                          ? fdopen(fd, mode)
                          : nullptr;
    if (file == nullptr) {
        report_open_failure(name, errno);
        close(fd);
    }
    return file;
}

std::string temporary_name(const char *name)
{
    return std::string(name) + ".tmp";
}

}  // namespace

std::FILE *open_engine_file(const char *name, const char *mode)
{
    if (name == nullptr || name[0] == '\0' || mode == nullptr)
        return nullptr;
    int flags = 0;
    switch (mode[0]) {
    case 'r': flags = O_RDONLY; break;
    case 'w': flags = O_WRONLY | O_CREAT; break;
    case 'a': flags = O_WRONLY | O_CREAT | O_APPEND; break;
    default: return nullptr;
    }
    if (!name_accepted(name))
        return nullptr;
    return open_regular(name, mode, flags);
}

bool close_engine_file(std::FILE *file, const char *name)
{
    if (file == nullptr)
        return false;
    errno = 0;
    bool written = std::ferror(file) == 0;
    if (std::fclose(file) != 0)
        written = false;
    if (!written)
        std::fprintf(stderr, "Engine file \"%s\" was not written completely: %s\n", name,
                     errno != 0 ? std::strerror(errno) : "write error");
    return written;
}

std::FILE *begin_file_replacement(const char *name)
{
    if (name == nullptr || name[0] == '\0' || !name_accepted(name))
        return nullptr;
    // Whatever an earlier run left under the temporary name is ours to drop;
    // the new file is created afresh and never through a link.
    const std::string temporary = temporary_name(name);
    unlink(temporary.c_str());
    return open_regular(temporary.c_str(), "wb", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
}

bool commit_file_replacement(std::FILE *file, const char *name)
{
    if (file == nullptr)
        return false;
    const std::string temporary = temporary_name(name);
    errno = 0;
    bool written = std::ferror(file) == 0 && std::fflush(file) == 0;
    if (std::fclose(file) != 0)
        written = false;
    if (written && std::rename(temporary.c_str(), name) == 0)
        return true;
    std::fprintf(stderr, "Engine file \"%s\" could not be written, its previous contents are kept: %s\n", name,
                 errno != 0 ? std::strerror(errno) : "write error");
    unlink(temporary.c_str());
    return false;
}

void abandon_file_replacement(std::FILE *file, const char *name)
{
    if (file == nullptr)
        return;
    std::fclose(file);
    unlink(temporary_name(name).c_str());
}
