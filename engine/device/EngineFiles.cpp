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

// Each thread's own: the engine's files are opened on the verification
// thread and on the application's, and the reason is read right after the
// failed open on the same thread.
thread_local std::string last_failure;

void report_refused(const char *name, const char *why)
{
    std::fprintf(stderr, "Engine file \"%s\" refused: %s\n", name, why);
    last_failure = why;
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

std::vector<std::string> unwritten;

void record_unwritten(const char *name)
{
    for (const std::string &known : unwritten)
        if (known == name)
            return;
    unwritten.emplace_back(name);
}

// The folder the name lies in: the working folder for a bare name.
std::string folder_of(const char *name)
{
    const char *slash = std::strrchr(name, '/');
    if (slash == nullptr)
        return ".";
    if (slash == name)
        return "/";
    return std::string(name, static_cast<size_t>(slash - name));
}

// True when the link name resolves to a file inside its own folder.
bool link_stays_inside(const char *name)
{
    char target[PATH_MAX];
    char folder[PATH_MAX];
    if (realpath(name, target) == nullptr || realpath(folder_of(name).c_str(), folder) == nullptr)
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
    last_failure = std::strerror(error);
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
        else
            last_failure = std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        report_refused(name, kind_of(st.st_mode));
        close(fd);
        return nullptr;
    }
    // Written in place, a file with a second name would change under that
    // name too, wherever it lies.
    if (mode[0] != 'r' && st.st_nlink > 1) {
        report_refused(name, "it has another hard link");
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
    std::FILE *file = name_accepted(name) ? open_regular(name, mode, flags) : nullptr;
    if (file == nullptr && mode[0] != 'r')
        record_unwritten(name);
    return file;
}

long engine_file_size(std::FILE *file)
{
    struct stat st {};
    if (file == nullptr || fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<long>(st.st_size);
}

bool close_engine_file(std::FILE *file, const char *name)
{
    if (file == nullptr)
        return false;
    errno = 0;
    bool written = std::ferror(file) == 0;
    if (std::fclose(file) != 0)
        written = false;
    if (!written) {
        std::fprintf(stderr, "Engine file \"%s\" was not written completely: %s\n", name,
                     errno != 0 ? std::strerror(errno) : "write error");
        record_unwritten(name);
    }
    return written;
}

std::FILE *begin_file_replacement(const char *name)
{
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    std::FILE *file = nullptr;
    if (name_accepted(name)) {
        // Whatever an earlier run left under the temporary name is ours to
        // drop; the new file is created afresh and never through a link.
        const std::string temporary = temporary_name(name);
        unlink(temporary.c_str());
        file = open_regular(temporary.c_str(), "wb", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    }
    if (file == nullptr)
        record_unwritten(name);
    return file;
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
    record_unwritten(name);
    return false;
}

void abandon_file_replacement(std::FILE *file, const char *name)
{
    if (file == nullptr)
        return;
    std::fclose(file);
    unlink(temporary_name(name).c_str());
}

const std::string &engine_file_failure()
{
    return last_failure;
}

const std::vector<std::string> &unwritten_engine_files()
{
    return unwritten;
}

void forget_unwritten_engine_files()
{
    unwritten.clear();
}
