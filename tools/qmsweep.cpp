// qmsweep: the misread sweep. Draws camera frames of every symbology the
// engine decodes, in the conditions where readers report wrong data (print
// and other symbols around the symbol, half a symbol at the frame's edge,
// tiled symbols, matrix symbols of random codewords under valid check
// codewords, perspective, uneven light, JPEG blocking, motion blur, small
// modules), frames of printed text alone, and frames of two symbols (row
// "pairs": linear symbols, MicroPDF417, composites of each component type,
// PDF417, the matrix and the postal codes, beside, above, below and
// diagonal to one another, 2 to 40 modules apart), verifies each with
// qmverify with every decoder switched on, and counts per symbology the
// frames, the reads of the data drawn, the reads of another symbol drawn in
// the frame (or of a part of a composite, graded F as a failed composite)
// and the reads of data not drawn at all; on frames without a symbol,
// every decode. Asked for with --only (the set's name "composites" or its
// members' names), the composites set draws every component type on every
// linear type that takes it, one row each, clean, at 3 to 6 pixels a
// module and within 6 degrees of upright or upside down (kind "clean"),
// and counts as read only the whole composite.
// Each wrong read is listed with the qmrender and qmverify commands that
// show it again.
//
//   qmsweep [--frames N] [--seed N] [--jobs N] [--only NAME,...] [--kinds KIND,...]
//           [--qmverify PATH] [--keep DIR] [--set NAME=VALUE]... [--list] [--verbose]
//
// --frames: frames per symbology (default 130, over 3,000 in all; twice as
// many pair frames); --kinds: only these kinds, and the kinds drawn only when
// named ("blurred": --frames frames of each symbology asked); --jobs:
// frames verified at once (default 4); --keep: the frames of wrong reads are
// kept there; --set: qmverify's, after the decoders' (to look at one
// decoder past the faults of another); --verbose: every frame is listed.
// Exit status: 0 when no read was wrong, 1 otherwise, 2 on an
// error.

#include "tools/QmsweepFrames.h"

#include "tests/support/Pgm.h"
#include "tests/support/RenderCommand.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace qmsweep;

namespace {

// Every decoder the engine builds, switched on; --set adds to them.
std::vector<std::string> verifyOptions = {
    "--set", "ImageAperture=2108", "--set", "RssEnabled=2",   "--set", "UpcSupp=1",    "--set", "EnablePharma=1",
    "--set", "MsiEnable=3",        "--set", "AztecEnabled=1", "--set", "UpdfEnter=1",  "--set", "DmxEnabled=1",
    "--set", "QrEnabled=1",        "--set", "PdfEnter=1",     "--set", "MaxiEnabled=1", "--set", "PnEnabled=1"};

// ---------------------------------------------------------------------------
// Running qmverify.

struct Outcome {
    int status = 2;  // qmverify's exit status
    std::string line;  // its result line
    std::string error;
};

std::string quoted(const std::string &arg)
{
    const bool plain = !arg.empty() && arg.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                             "0123456789-_.,:/=+") == std::string::npos;
    if (plain)
        return arg;
    std::string q = "'";
    for (const char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Outcome runQmverify(const std::string &qmverify, const std::string &image, const std::string &dir)
{
    const std::string out = dir + "/stdout", err = dir + "/stderr";
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (o < 0 || e < 0 || dup2(o, STDOUT_FILENO) < 0 || dup2(e, STDERR_FILENO) < 0)
            _exit(127);
        std::vector<std::string> args{qmverify};
        args.insert(args.end(), verifyOptions.begin(), verifyOptions.end());
        args.push_back(image);
        args.push_back(dir + "/out");
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        alarm(300);  // a verification that hangs is cut off
        execv(qmverify.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    Outcome r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    r.line = readFile(out);
    while (!r.line.empty() && (r.line.back() == '\n' || r.line.back() == '\r'))
        r.line.pop_back();
    if (const std::size_t nl = r.line.rfind('\n'); nl != std::string::npos)
        r.line.erase(0, nl + 1);
    r.error = readFile(err);
    const std::size_t at = r.error.rfind("qmverify:");
    r.error = at == std::string::npos ? "" : r.error.substr(at);
    while (!r.error.empty() && r.error.back() == '\n')
        r.error.pop_back();
    return r;
}

// One line per frame between the workers and the collector.
std::string encodeOutcome(std::size_t frame, const Outcome &o)
{
    std::string e = o.error;
    std::replace(e.begin(), e.end(), '\n', ' ');
    return std::to_string(frame) + "\t" + std::to_string(o.status) + "\t" + o.line + "\t" + e + "\n";
}

void worker(const std::vector<Frame> &frames, int jobs, int id, const std::string &qmverify, const std::string &dir,
            int fd)
{
    for (std::size_t i = static_cast<std::size_t>(id); i < frames.size(); i += static_cast<std::size_t>(jobs)) {
        Outcome o;
        try {
            const std::string image = dir + "/frame.pgm";
            qmtest::writePgm(qmtest::renderCommand(qmtest::parseRenderCommand(frames[i].args)), image);
            o = runQmverify(qmverify, image, dir);
        } catch (const std::exception &e) {
            o.status = 3;
            o.error = std::string("qmrender: ") + e.what();
        }
        const std::string line = encodeOutcome(i, o);
        if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            _exit(2);
    }
}

struct Tally {
    int frames = 0, read = 0, other = 0, wrong = 0, nodata = 0, errors = 0;
};

std::string field(const std::string &line, const std::string &key)
{
    const std::size_t at = line.find(" " + key + "=");
    if (at == std::string::npos)
        return line.rfind(key + "=", 0) == 0 ? line.substr(key.size() + 1, line.find(' ') - key.size() - 1) : "";
    const std::size_t start = at + key.size() + 2;
    return key == "data" ? line.substr(start) : line.substr(start, line.find(' ', start) - start);
}

// The row of a frame's counts: its symbology, text, or the pairs.
std::string rowName(const std::vector<Symbology> &table, int symbology)
{
    return symbology == -1 ? "text" : symbology == kPairs ? "pairs" : table[static_cast<std::size_t>(symbology)].name;
}

void usage()
{
    std::fputs("usage: qmsweep [--frames N] [--seed N] [--jobs N] [--only NAME,...] [--kinds KIND,...]\n"
               "               [--qmverify PATH] [--keep DIR] [--set NAME=VALUE]... [--list] [--verbose]\n",
               stderr);
}

std::vector<std::string> commaList(const std::string &s)
{
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string item; std::getline(in, item, ',');)
        out.push_back(item);
    return out;
}

std::string besideThisProgram(const char *name)
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return name;
    std::string path(self, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/') + 1) + name;
}

}  // namespace

int main(int argc, char **argv)
{
    int perSymbology = 130, jobs = 4;
    std::uint32_t seed = 1;
    std::vector<std::string> only, kinds;
    std::string qmverify = besideThisProgram("qmverify"), keep;
    bool list = false, verbose = false;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            const auto value = [&]() -> std::string {
                if (i + 1 >= argc)
                    throw std::invalid_argument(a + " needs a value");
                return argv[++i];
            };
            if (a == "--frames") perSymbology = std::stoi(value());
            else if (a == "--seed") seed = static_cast<std::uint32_t>(std::stoul(value()));
            else if (a == "--jobs") jobs = std::max(1, std::stoi(value()));
            else if (a == "--only") only = commaList(value());
            else if (a == "--kinds") kinds = commaList(value());
            else if (a == "--qmverify") qmverify = value();
            else if (a == "--keep") keep = value();
            else if (a == "--list") list = true;
            else if (a == "--verbose") verbose = true;
            else if (a == "--set") {
                verifyOptions.push_back("--set");
                verifyOptions.push_back(value());
            }
            else throw std::invalid_argument("unknown option " + a);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qmsweep: %s\n", e.what());
        usage();
        return 2;
    }
    const std::vector<Symbology> table = symbologies();
    if (list) {
        std::printf("symbologies: text");
        for (const Symbology &s : table)
            if (!s.composite)
                std::printf(" %s", s.name);
        std::printf(" pairs (of:");
        for (const PairMember &m : pairMembers())
            std::printf(" %s", m.name);
        std::printf("); when named: %s (of:", kCompositeSet);
        for (const Symbology &s : table)
            if (s.composite)
                std::printf(" %s", s.name);
        std::printf(")");
        std::printf("\nkinds:");
        for (const char *k : kKinds)
            std::printf(" %s", k);
        std::printf(" pairs clean; when named:");
        for (const char *k : kAskedKinds)
            std::printf(" %s", k);
        std::printf("\n");
        return 0;
    }
    if (access(qmverify.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "qmsweep: no qmverify at %s (--qmverify PATH)\n", qmverify.c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<Frame> frames;
    try {
        frames = allFrames(table, perSymbology, seed, only, kinds);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qmsweep: %s\n", e.what());
        return 2;
    }
    char tmpl[] = "/tmp/qmsweep.XXXXXX";
    const char *root = mkdtemp(tmpl);
    if (root == nullptr) {
        std::fprintf(stderr, "qmsweep: no temporary folder\n");
        return 2;
    }
    int fds[2];
    if (pipe(fds) != 0)
        return 2;
    std::vector<pid_t> workers;
    for (int w = 0; w < jobs; ++w) {
        const std::string dir = std::string(root) + "/w" + std::to_string(w);
        mkdir(dir.c_str(), 0700);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            worker(frames, jobs, w, qmverify, dir, fds[1]);
            _exit(0);
        }
        workers.push_back(pid);
    }
    close(fds[1]);

    std::map<int, Tally> tally;
    std::map<std::string, int> wrongByKind;
    std::vector<std::string> reports;
    std::FILE *in = fdopen(fds[0], "r");
    char *buffer = nullptr;
    std::size_t capacity = 0;
    std::size_t done = 0;
    while (getline(&buffer, &capacity, in) > 0) {
        std::string line(buffer);
        line.pop_back();
        std::vector<std::string> parts;
        std::stringstream ss(line);
        for (std::string p; std::getline(ss, p, '\t');)
            parts.push_back(p);
        parts.resize(4);
        const Frame &f = frames.at(std::stoul(parts[0]));
        const int status = std::stoi(parts[1]);
        const std::string &result = parts[2], &error = parts[3];
        Tally &t = tally[f.symbology];
        ++t.frames;
        std::string verdict;
        if (status == 0) {
            const std::string data = field(result, "data");
            const auto among = [&](const std::vector<std::string> &v) {
                return std::find(v.begin(), v.end(), data) != v.end();
            };
            if (among(f.readings)) ++t.read;
            else if (among(f.others) || (among(f.failed) && field(result, "grade") == "F")) ++t.other;
            else {
                ++t.wrong;
                verdict = f.symbology == -1 ? "decode on a frame without a symbol" : "wrong data";
            }
        } else if (status == 2 && error.find("without") != std::string::npos) {
            ++t.nodata;
            verdict = "decode without data";
        } else if (status != 1) {
            ++t.errors;
            verdict = "error " + std::to_string(status);
        }
        if (!verdict.empty() || verbose) {
            if (!verdict.empty())
                ++wrongByKind[f.kind];
            else
                verdict = status == 0 ? "read" : "not read";
            const std::string name = rowName(table, f.symbology);
            std::string r = name + " #" + std::to_string(f.index) + " (" + f.kind + "): " + verdict + "\n  drawn:  ";
            for (std::size_t k = 0; k < f.readings.size(); ++k)
                r += (k ? " = " : "") + f.readings[k];
            if (f.readings.empty())
                r += f.codewords ? "(no data: codewords no encoder writes)" : "(no symbol)";
            for (const std::string &o : f.others)
                r += " | " + o;
            for (const std::string &o : f.failed)
                r += " | (grade F) " + o;
            r += "\n  result: " + (result.empty() ? error : result) + "\n  qmrender";
            for (const std::string &a : f.args)
                r += " " + quoted(a);
            r += " -o f.pgm\n  qmverify";
            for (const std::string &a : verifyOptions)
                r += " " + a;
            r += " f.pgm out\n";
            reports.push_back(r);
            if (!keep.empty() && wrongByKind[f.kind] > 0 && verdict != "read" && verdict != "not read") {
                mkdir(keep.c_str(), 0755);
                std::vector<std::string> args = f.args;
                try {
                    qmtest::writePgm(qmtest::renderCommand(qmtest::parseRenderCommand(args)),
                                     keep + "/" + name + "-" + std::to_string(f.index) + ".pgm");
                } catch (const std::exception &) {
                }
            }
        }
        if (++done % 200 == 0)
            std::fprintf(stderr, "qmsweep: %zu of %zu frames\n", done, frames.size());
    }
    std::free(buffer);
    std::fclose(in);
    for (const pid_t p : workers)
        waitpid(p, nullptr, 0);
    // The workers' folders go, depth first, links not followed.
    nftw(root, [](const char *path, const struct stat *, int, struct FTW *) { return remove(path); }, 16,
         FTW_DEPTH | FTW_PHYS);

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The rows' names in one column, as wide as the longest.
    int width = 13;
    for (const auto &[s, t] : tally)
        width = std::max(width, static_cast<int>(rowName(table, s).size()));
    std::printf("%-*s %6s %6s %6s %6s %6s %6s\n", width, "symbology", "frames", "read", "other", "wrong", "nodata",
                "error");
    Tally total;
    for (const auto &[s, t] : tally) {
        const std::string name = s == -1 ? "text (none)" : rowName(table, s);
        std::printf("%-*s %6d %6d %6d %6d %6d %6d\n", width, name.c_str(), t.frames, t.read, t.other, t.wrong, t.nodata,
                    t.errors);
        total.frames += t.frames;
        total.read += t.read;
        total.other += t.other;
        total.wrong += t.wrong;
        total.nodata += t.nodata;
        total.errors += t.errors;
    }
    std::printf("%-*s %6d %6d %6d %6d %6d %6d\n", width, "all", total.frames, total.read, total.other, total.wrong,
                total.nodata, total.errors);
    if (!wrongByKind.empty()) {
        std::printf("wrong by kind:");
        for (const auto &[k, n] : wrongByKind)
            std::printf(" %s %d", k.c_str(), n);
        std::printf("\n");
    }
    std::printf("%zu frames in %.0f s with %d jobs\n\n", frames.size(), seconds, jobs);
    for (const std::string &r : reports)
        std::printf("%s\n", r.c_str());
    return total.wrong + total.nodata + total.errors > 0 ? 1 : 0;
}
