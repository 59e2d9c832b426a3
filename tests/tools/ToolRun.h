#pragma once

// qmverify run as a user runs it: the program built beside the tests, its
// one result line and its exit status.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/Pgm.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"

namespace qmtest {

// The tool is built beside the tests: <build>/tools/qmverify.
inline std::string tool_path()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "qmverify";
    std::string path(self, static_cast<size_t>(n));
    path = path.substr(0, path.rfind('/'));
    path = path.substr(0, path.rfind('/'));
    return path + "/tools/qmverify";
}

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline ToolRun run_tool(const std::string &arguments, const qmtest::TempDir &dir)
{
    const std::string outFile = dir.file("stdout.txt");
    const std::string errFile = dir.file("stderr.txt");
    const std::string command = tool_path() + " " + arguments + " >" + outFile + " 2>" + errFile;
    const int raw = std::system(command.c_str());
    ToolRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = qmtest::readFile(outFile);
    r.err = qmtest::readFile(errFile);
    return r;
}

// qmverify's own code run on the arguments by a verification server that
// starts the engine once for the whole test run (1280 x 960 frames) and
// verifies each frame in a fork of the just started engine. For the tests
// that look at frames, not at the tool's process; standard output and error
// as run_tool gives them.
ToolRun run_verifier(const std::string &arguments, const qmtest::TempDir &dir);

// The data as qmverify prints it: bytes outside 0x21-0x7E and the backslash
// as \xHH.
inline std::string printed(const std::string &data)
{
    std::string out;
    for (unsigned char c : data) {
        if (c > 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

struct Line {
    int decoded = -1;
    int code = -1;
    char grade = '?';
    std::string gradeWord;  // the whole grade: a letter, or a postal acceptance word
    double value = -1;
    std::string data;
};

inline Line parse(const std::string &out)
{
    Line l;
    char data[1024] = {};
    char grade[16] = {};
    std::sscanf(out.c_str(), "decoded=%d code=%d grade=%15s value=%lf data=%1023s", &l.decoded, &l.code, grade,
                &l.value, data);
    l.gradeWord = grade;
    if (grade[0] != '\0')
        l.grade = grade[0];
    l.data = data;
    return l;
}

// The grade that qmverify printed is the one of the printed report's
// "Overall ANSI/ISO Grade:" line and of the XML report's ISO/IEC 15416
// grading block, letter and value.
inline void expect_reports_agree(const Line &l, const std::string &work)
{
    char value[8];
    std::snprintf(value, sizeof value, "%.1f", l.value);
    const std::string grade = std::string(1, l.grade) + "(" + value + ")";
    const std::string print = qmtest::readFile(work + "/print.txt");
    EXPECT_NE(print.find("Overall ANSI/ISO Grade: " + grade + "\r\n"), std::string::npos) << print;
    const std::string xml = qmtest::readFile(work + "/report.xml");
    const std::string block = "<Standard>ANSI/ISO</Standard>\n"
                              "                <Grade>" +
                              std::string(1, l.grade) +
                              "</Grade>\n"
                              "                <ValueGrade>" +
                              value + "</ValueGrade>\n";
    EXPECT_NE(xml.find(block), std::string::npos) << xml;
}

// Exactly one line on standard output.
inline void expect_one_line(const std::string &out)
{
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
}

// qmverify with the automatic aperture and the options on a frame written
// into dir: its one line, which never tells a decode without its data.
inline Line verify_frame(const Frame &frame, const std::string &options, const TempDir &dir)
{
    writePgm(frame, dir.file("frame.pgm"));
    const ToolRun r = run_verifier("--set ImageAperture=2108 " + options + " " + dir.file("frame.pgm") + " " +
                                       dir.file("work"),
                                   dir);
    EXPECT_LE(r.status, 1) << r.err;
    expect_one_line(r.out);
    const Line l = parse(r.out);
    if (l.decoded == 1) {
        EXPECT_FALSE(l.data.empty()) << r.out;
    }
    return l;
}

// A 1280 x 960 frame of grey(row, column).
inline Frame frame_of(int (*grey)(int row, int col))
{
    Frame f;
    f.width = 1280;
    f.height = 960;
    f.pixels.resize(static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
    for (int r = 0; r < f.height; ++r)
        for (int c = 0; c < f.width; ++c)
            f.pixels[static_cast<size_t>(r) * static_cast<size_t>(f.width) + static_cast<size_t>(c)] =
                static_cast<uint8_t>(grey(r, c));
    return f;
}

// The camera's view of a symbol as a frame test's case describes it: module
// size, turn, polarity, blur, noise, tilt, print growth and mirroring.
template <class Case>
FrameSpec camera_look(const Case &c)
{
    FrameSpec f;
    f.pixelsPerModule = c.pixels;
    f.angleDeg = c.angle;
    f.lightOnDark = c.inverted;
    f.blurSigma = c.blur;
    f.noiseSigma = c.noise;
    f.noiseSeed = 7;
    f.tiltXDeg = c.tiltX;
    f.tiltYDeg = c.tiltY;
    f.printGrowth = c.growth;
    f.mirror = c.mirrored;
    return f;
}

// A symbol of zint's defaults with its quiet zones, 5 pixels per module.
inline Frame symbol_frame(int symbology, const char *data)
{
    SymbolSpec s;
    s.symbology = symbology;
    s.data = data;
    s.quietZones = true;
    FrameSpec f;
    f.pixelsPerModule = 5;
    return renderFrame(encodeSymbol(s), f);
}

}  // namespace qmtest
