// The frame tables verify their frames with qmverify's own code in a server
// process that starts the engine once for 1280 x 960 frames and then forks a
// worker for each frame: every frame meets an engine just started, as in a
// qmverify process of its own, without paying for the process start and the
// engine start each time. The server is a child of the test binary, forked on
// the first request, so the test process itself never starts the engine.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/ToolRun.h"
#include "tools/Qmverify.h"

namespace qmtest {

namespace {

// All size bytes through step (a send or a read of the bytes from an offset),
// repeated after an interruption; false when the other end has gone.
template <typename Step>
bool transfer_all(size_t size, Step step)
{
    for (size_t done = 0; done < size;) {
        const ssize_t n = step(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool write_all(int fd, const void *data, size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    // A server that ended must not end the test binary by SIGPIPE.
    return transfer_all(size, [&](size_t at) { return send(fd, bytes + at, size - at, MSG_NOSIGNAL); });
}

bool read_all(int fd, void *data, size_t size)
{
    char *bytes = static_cast<char *>(data);
    return transfer_all(size, [&](size_t at) { return read(fd, bytes + at, size - at); });
}

bool write_text(int fd, const std::string &text)
{
    const uint32_t size = static_cast<uint32_t>(text.size());
    return write_all(fd, &size, sizeof size) && write_all(fd, text.data(), text.size());
}

bool read_text(int fd, std::string &text)
{
    uint32_t size = 0;
    if (!read_all(fd, &size, sizeof size))
        return false;
    text.resize(size);
    return read_all(fd, &text[0], size);
}

// One request, in a worker forked from the server: qmverify on the
// arguments, in the folder the test works in, with standard output and error
// in the two files. The worker ends without tearing the engine down.
[[noreturn]] void work(const std::string &folder, const std::string &arguments, const std::string &outFile,
                       const std::string &errFile)
{
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
        chdir(folder.c_str()) != 0)
        _exit(126);
    std::vector<std::string> words{"qmverify"};
    std::istringstream split(arguments);
    for (std::string word; split >> word;)
        words.push_back(word);
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(&w[0]);
    argv.push_back(nullptr);
    const int status = qmverify_main(static_cast<int>(words.size()), argv.data());
    std::fflush(nullptr);
    _exit(status);
}

// The exit status of the worker, -1 when it did not exit.
int32_t serve_one(const std::string &folder, const std::string &arguments, const std::string &outFile,
                  const std::string &errFile)
{
    std::fflush(nullptr);
    const pid_t worker = fork();
    if (worker == 0)
        work(folder, arguments, outFile, errFile);
    int status = 0;
    if (worker < 0 || waitpid(worker, &status, 0) != worker || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Starts the engine in a folder of its own, then answers requests until the
// test binary closes its end.
[[noreturn]] void serve(int channel)
{
    {
        TempDir home;
        const bool started = qmverify_start(home.path().c_str(), 960, 1280);
        std::string folder, arguments, outFile, errFile;
        while (started && read_text(channel, folder) && read_text(channel, arguments) &&
               read_text(channel, outFile) && read_text(channel, errFile)) {
            const int32_t status = serve_one(folder, arguments, outFile, errFile);
            if (!write_all(channel, &status, sizeof status))
                break;
        }
    }
    std::exit(0);
}

class Server {
public:
    ~Server() { stop(); }

    // The exit status of the request, or -1 when the server could not answer
    // (it is started again for the next request).
    int request(const std::string &arguments, const std::string &outFile, const std::string &errFile)
    {
        if (pid_ < 0 && !start())
            return -1;
        char folder[4096];
        if (getcwd(folder, sizeof folder) == nullptr)
            return -1;
        int32_t status = -1;
        if (write_text(channel_, folder) && write_text(channel_, arguments) && write_text(channel_, outFile) &&
            write_text(channel_, errFile) && read_all(channel_, &status, sizeof status))
            return status;
        stop();
        return -1;
    }

private:
    bool start()
    {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return false;
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            close(ends[0]);
            serve(ends[1]);
        }
        close(ends[1]);
        if (pid < 0) {
            close(ends[0]);
            return false;
        }
        pid_ = pid;
        channel_ = ends[0];
        return true;
    }

    void stop()
    {
        if (pid_ < 0)
            return;
        close(channel_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int channel_ = -1;
};

}  // namespace

ToolRun run_verifier(const std::string &arguments, const TempDir &dir)
{
    static Server server;
    ToolRun r;
    const std::string outFile = dir.file("stdout.txt");
    const std::string errFile = dir.file("stderr.txt");
    r.status = server.request(arguments, outFile, errFile);
    r.out = readFile(outFile);
    r.err = readFile(errFile);
    if (r.status < 0)
        r.err += "\nthe verification server ended without an answer";
    return r;
}

}  // namespace qmtest
