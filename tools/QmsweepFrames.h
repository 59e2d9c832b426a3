#pragma once

// qmsweep's frames: the symbologies drawn, the kinds of frame, and the
// qmrender arguments of every frame of a sweep with what it holds.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace qmsweep {

using Rng = std::mt19937;

// One item to print: qmrender options of the item (without placement) and
// what the verifier may report for it, escaped.
struct Printed {
    std::vector<std::string> options;
    // The data drawn, then the same data as readers may also give it (a
    // UPC-A as an EAN-13 with its leading 0, a Pharmacode read the other way
    // round); none for codewords no encoder writes, which hold no data.
    std::vector<std::string> readings;
    // Part of the symbol read, which is no wrong data: the main symbol
    // without its add-on.
    std::vector<std::string> parts;
    // Parts read only as a failed composite, grade F: a composite's linear
    // part without its component, and its component alone.
    std::vector<std::string> failed;
    bool codewords = false;
};

struct Symbology {
    const char *name;
    bool matrix;  // a two-dimensional symbol: turned at any angle
    std::function<Printed(Rng &)> make;
    // One of the composites set (kCompositeSet): drawn only when --only names
    // it or the set, clean, each frame read whole or not at all.
    bool composite = false;
};

// The set of every composite type on every linear type that takes it.
constexpr const char *kCompositeSet = "composites";

// The kinds of frame drawn for every symbology, in turn.
const char *const kKinds[] = {"plain",  "tilt",  "gradient", "jpeg",  "motion",    "small",
                              "text",   "symbols", "edge",   "tiled", "codewords", "mixed"};
// Kinds drawn only when --kinds names them, --frames of each per symbology:
// "blurred", linear symbols at 2 to 3 pixels a module turned up to 10
// degrees either way round and blurred 0.7 to 1.2 pixels, where a blurred
// edge lies near the middle between two widths.
const char *const kAskedKinds[] = {"blurred"};

struct Frame {
    int symbology = -1;  // -1: text only
    int index = 0;
    std::string kind;
    std::vector<std::string> args;  // qmrender's, without -o
    std::vector<std::string> readings;  // of the symbol aimed at (Printed::readings)
    std::vector<std::string> others;    // of the other symbols drawn, and parts of the one aimed at
    // Parts of a composite drawn (its linear part, its component), which
    // are no wrong data when reported as the failed composite they are:
    // with grade F.
    std::vector<std::string> failed;
    bool codewords = false;
};

// The row the pair frames are counted in.
constexpr int kPairs = -2;

struct PairMember {
    const char *name;
    std::function<Printed(Rng &)> make;
};

// The symbologies drawn, in the order their rows are counted, the
// composites set last.
std::vector<Symbology> symbologies();
// The symbols the pair frames draw two of.
std::vector<PairMember> pairMembers();
// The frames of a sweep: perSymbology of each symbology (and of text alone)
// and twice as many pair frames, those named by only and kinds when given;
// of the composites set only when only names it or its members.
std::vector<Frame> allFrames(const std::vector<Symbology> &table, int perSymbology, std::uint32_t seed,
                             const std::vector<std::string> &only, const std::vector<std::string> &kinds);

}  // namespace qmsweep
