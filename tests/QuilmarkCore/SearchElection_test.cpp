#include "QuilmarkCore/SearchElection.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/stacked/NewSymbolReset.h"

namespace {

// Bands of 3 pixels (48 sixteenths) stand: two lines four apart.
constexpr uint32_t kHeight3px = 48;

class SearchElectionTest : public ::testing::Test {
protected:
    void SetUp() override { reset_search_candidates(); }

    // A decode of text on line, the symbol from element first to element
    // last, starting at pixel start.
    static void read(const std::string &text, int line, bool camera = true, int start = 100,
                     uint32_t height = kHeight3px, int first = 3, int last = 60)
    {
        SearchRead r{};
        r.text = text.c_str();
        r.line = line;
        r.stored_line = line;
        r.first_element = first;
        r.last_element = last;
        r.start_pixel = start;
        r.band_height = height;
        add_search_read(r, camera);
    }

    // Reads text on every search line from `from` to `to`.
    static void band(const std::string &text, int from, int to, bool camera = true, int start = 100,
                     uint32_t height = kHeight3px)
    {
        for (int line = from; line <= to; line += SEARCH_STEP)
            read(text, line, camera, start, height);
    }

    // Reads text of the symbology on every search line from `from` to `to`,
    // its first bar starting at pixel first and its last ending at last.
    static void bars(const std::string &text, int from, int to, double first, double last,
                     SymbologyCode symbology = SYMBOLOGY_C128, bool camera = true)
    {
        for (int line = from; line <= to; line += SEARCH_STEP) {
            SearchRead r{};
            r.text = text.c_str();
            r.line = line;
            r.stored_line = line;
            r.first_element = 3;
            r.last_element = 60;
            r.start_pixel = static_cast<int>(first);
            r.first_bar = first;
            r.last_bar = last;
            r.band_height = kHeight3px;
            r.symbology = symbology;
            add_search_read(r, camera);
        }
    }

    static std::string winner(bool camera = true)
    {
        const SearchCandidate *w = search_winner(camera);
        return w != nullptr ? w->text : "";
    }
};

TEST_F(SearchElectionTest, TheTextReadMostOftenWins)
{
    band("FIRST", 100, 108);
    band("SECOND", 200, 212);
    EXPECT_EQ(winner(), "SECOND");
    EXPECT_EQ(search_winner(true)->decodes, 4);
}

// Equal counts: the text found first keeps the lower slot and wins, in a
// camera frame and on a laser head alike.
TEST_F(SearchElectionTest, ATieGoesToTheTextFoundFirst)
{
    for (bool camera : {true, false}) {
        reset_search_candidates();
        band("UPPER", 100, 108, camera);
        band("LOWER", 200, 208, camera);
        EXPECT_EQ(winner(camera), "UPPER") << camera;
        reset_search_candidates();
        band("LOWER", 100, 108, camera);
        band("UPPER", 200, 208, camera);
        EXPECT_EQ(winner(camera), "LOWER") << camera;
    }
}

// The range holds every line that read the text, from the first to the
// last, with the symbol's first element on the first line (at least 2) and
// its last element on the last.
TEST_F(SearchElectionTest, TheRangeRunsFromTheFirstToTheLastLineThatReadTheText)
{
    read("TEXT", 100, true, 100, kHeight3px, 1, 40);
    read("TEXT", 104, true, 100, kHeight3px, 5, 44);
    read("OTHER", 150);
    read("TEXT", 300, true, 100, kHeight3px, 7, 48);
    const SearchCandidate *w = search_winner(true);
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->text, "TEXT");
    EXPECT_EQ(w->decodes, 3);
    EXPECT_EQ(w->first_line, 100);
    EXPECT_EQ(w->last_line, 300);
    EXPECT_EQ(w->first_element, 2);
    EXPECT_EQ(w->last_element, 48);
}

// A text read on one line only is no symbol, however often: it has no range.
TEST_F(SearchElectionTest, OneLineIsNoSymbol)
{
    for (bool camera : {true, false}) {
        reset_search_candidates();
        read("ONCE", 100, camera);
        EXPECT_EQ(winner(camera), "") << camera;
    }
}

// The count decides before the range: the most read text on one line only
// leaves no winner, even beside a text read on two.
TEST_F(SearchElectionTest, TheCountDecidesBeforeTheRange)
{
    read("TWICE", 0, false);
    read("TWICE", 4, false);
    read("SAME", 8, false);
    read("SAME", 8, false);
    read("SAME", 8, false);
    EXPECT_EQ(winner(false), "");
}

// Ten texts fill the table; on a laser head an eleventh is lost.
TEST_F(SearchElectionTest, AnEleventhTextIsLostOnALaserHead)
{
    for (int i = 0; i < SEARCH_CANDIDATES; ++i)
        read("T" + std::to_string(i), 4 * i, false);
    band("SYMBOL", 40, 60, false);
    EXPECT_EQ(winner(false), "");
    for (int i = 0; i < SEARCH_CANDIDATES; ++i)
        EXPECT_EQ(search_candidate(i).text, "T" + std::to_string(i));
}

// In a camera frame the eleventh text takes the slot of the first text whose
// band ended without standing; a text that stood keeps its slot, and so
// does one whose band is still open.
TEST_F(SearchElectionTest, AnEleventhTextTakesTheSlotOfATextThatCannotWin)
{
    band("TALL", 0, 8);
    for (int i = 1; i < SEARCH_CANDIDATES; ++i)
        read("T" + std::to_string(i), 8 + 4 * i);
    band("SYMBOL", 48, 80);
    EXPECT_STREQ(search_candidate(0).text, "TALL");
    EXPECT_STREQ(search_candidate(1).text, "SYMBOL");
    EXPECT_STREQ(search_candidate(2).text, "T2");
    EXPECT_EQ(winner(), "SYMBOL");

    reset_search_candidates();
    read("T0", 100);
    for (int i = 1; i < SEARCH_CANDIDATES; ++i)
        read("T" + std::to_string(i), 100 + 4 * i);
    read("T0", 140);
    read("NEW", 144);
    EXPECT_STREQ(search_candidate(0).text, "T0");
    EXPECT_STREQ(search_candidate(1).text, "NEW");
}

// A band stands once its lines span the height its first read asks: lines 4
// apart span 64 sixteenths of a pixel, not 65.
TEST_F(SearchElectionTest, ABandStandsAtTheHeightItsFirstReadAsks)
{
    band("BARS", 100, 104, true, 100, 64);
    EXPECT_EQ(winner(), "BARS");
    reset_search_candidates();
    band("BARS", 100, 104, true, 100, 65);
    EXPECT_EQ(winner(), "");
    band("BARS", 108, 108, true, 100, 65);
    EXPECT_EQ(winner(), "BARS");
    // The laser head's stored scans have no height.
    reset_search_candidates();
    band("BARS", 0, 4, false, 100, 1000);
    EXPECT_EQ(winner(false), "BARS");
}

// Reads scattered over a frame (a tile or a row of each of several matrix
// symbols) count, but give no band: more than one missed search line ends
// one.
TEST_F(SearchElectionTest, ScatteredReadsGiveNoBand)
{
    for (int line : {100, 112, 124, 136, 148})
        read("ROW", line);
    EXPECT_EQ(search_candidate(0).decodes, 5);
    EXPECT_EQ(winner(), "");
    // One missed line leaves the band whole.
    for (int line : {300, 308})
        read("GAPPED", line);
    EXPECT_EQ(winner(), "GAPPED");
}

// The symbol's start may move along the lines as bars turned up to 25
// degrees from square move it, and two pixels more. Farther, the lines cross
// the symbol's bar ends: a text that lines cut from a turned symbol moves
// with its bars. Bands of 10.5 pixels: they stand from 12 lines.
TEST_F(SearchElectionTest, TheStartMayDriftAsBarsTurned25DegreesMoveIt)
{
    // 20 degrees: 0.36 pixel a line, 4 pixels over 12 lines.
    const int turned20[] = {100, 101, 103, 104, 106};
    // 37 degrees: 0.75 pixel a line, 9 pixels over 12 lines (7.6 allowed).
    const int turned37[] = {100, 103, 106, 109, 112};
    for (int i = 0; i < 5; ++i)
        read("TURNED20", 100 + 4 * i, true, turned20[i], 168);
    EXPECT_EQ(winner(), "TURNED20");
    reset_search_candidates();
    for (int i = 0; i < 5; ++i)
        read("TURNED37", 100 + 4 * i, true, turned37[i], 168);
    EXPECT_EQ(winner(), "");
    // A jump between two lines of more than 0.466 x 4 + 2 pixels starts a
    // new band.
    reset_search_candidates();
    read("JUMP", 100, true, 100);
    read("JUMP", 104, true, 104);
    read("JUMP", 108, true, 104);
    EXPECT_EQ(search_candidate(0).band_first, 104);
    EXPECT_EQ(winner(), "JUMP");
}

// A Code 128 whose lines read two texts, each meeting its check: a band of
// them misread two characters alike. The symbol's ends stand where bars
// turned up to 25 degrees put them on the next band, a missed search line
// between: neither text wins, whichever was read more often; so too for a
// UPC/EAN. Texts of another symbology, of symbols whose ends stand elsewhere
// or further off, and of a laser head's passes, keep the count.
TEST_F(SearchElectionTest, ACode128ReadAsTwoTextsWhereItStandsHasNoWinner)
{
    const struct {
        const char *name;
        SymbologyCode symbology;
        int lowerFrom;
        double lowerFirst, lowerLast;
        bool camera;
        const char *winner;
    } cases[] = {
        {"one symbol", SYMBOLOGY_C128, 124, 100, 400, true, ""},
        // 3 pixels over 8 lines: 0.466 x 8 + 2 = 5.7 allowed.
        {"one turned symbol", SYMBOLOGY_C128, 124, 103, 403, true, ""},
        {"Code 39", SYMBOLOGY_C39, 124, 100, 400, true, "LOWER"},
        {"a shorter symbol below", SYMBOLOGY_C128, 124, 100, 300, true, "LOWER"},
        {"a symbol beside", SYMBOLOGY_C128, 124, 106, 406, true, "LOWER"},
        {"two missed lines between", SYMBOLOGY_C128, 128, 100, 400, true, "LOWER"},
        {"a laser head", SYMBOLOGY_C128, 124, 100, 400, false, "LOWER"},
        {"one UPC-A", SYMBOLOGY_UPCA, 124, 100, 400, true, ""},
        {"one turned UPC-E", SYMBOLOGY_UPCE, 124, 103, 403, true, ""},
        {"an EAN-13 beside", SYMBOLOGY_EAN13, 124, 106, 406, true, "LOWER"},
    };
    for (const auto &c : cases) {
        reset_search_candidates();
        bars("UPPER", 100, 116, 100, 400, c.symbology, c.camera);
        bars("LOWER", c.lowerFrom, c.lowerFrom + 24, c.lowerFirst, c.lowerLast, c.symbology, c.camera);
        EXPECT_EQ(winner(c.camera), c.winner) << c.name;
    }
}

// A UPC/EAN read as another message where it stands has no winner either,
// an add-on read otherwise among them; lines that miss the add-on read the
// same message, whose text is the one with the add-on however many lines
// missed it (its bars are shorter than the symbol's).
TEST_F(SearchElectionTest, AUpcEanReadAsAnotherMessageWhereItStandsHasNoWinner)
{
    const struct {
        const char *upper;
        const char *lower;
        const char *winner;
    } cases[] = {
        {"012345678905", "012345678912", ""},
        {"012345678905+12", "012345678905+13", ""},
        {"012345678905+12", "012345678912+12", ""},
        {"012345678905+12", "012345678905", "012345678905+12"},
        {"012345678905", "012345678905+12345", "012345678905+12345"},
    };
    for (const auto &c : cases) {
        reset_search_candidates();
        bars(c.upper, 100, 116, 100, 400, SYMBOLOGY_UPCA);
        bars(c.lower, 124, 148, 100, 400, SYMBOLOGY_UPCA);
        EXPECT_EQ(winner(), c.winner) << c.upper << " " << c.lower;
    }
}

// An EAN/UPC whose lines read it alone next to its component, its add-on's
// bars being shorter than its own, and with the add-on further on: one
// symbol, elected with its add-on however many lines missed it, whose
// extent (which places the component) runs over the lines of both texts,
// whichever came first. The same message read where another copy stands,
// beyond a missed search line or with its bars elsewhere, is another
// symbol's: the text read more often wins, its extent its own.
TEST_F(SearchElectionTest, AnEanUpcReadWithAndWithoutItsAddOnIsOneSymbol)
{
    const std::string alone = "3312345678903";
    const std::string whole = "3312345678903+12345";
    struct Band {
        const std::string &text;
        int from;
        int to;
        double firstBar;
    };
    const struct {
        const char *name;
        Band first;
        Band then;
        const std::string &winner;
        int extentFirst;
        int extentLast;
    } cases[] = {
        {"alone first", {alone, 100, 196, 100}, {whole, 200, 240, 100}, whole, 100, 240},
        {"add-on first", {whole, 100, 140, 100}, {alone, 144, 240, 100}, whole, 100, 240},
        {"another copy below", {alone, 100, 196, 100}, {whole, 208, 248, 100}, alone, 100, 196},
        {"another copy beside", {alone, 100, 196, 100}, {whole, 200, 240, 130}, alone, 100, 196},
    };
    for (const auto &c : cases) {
        reset_search_candidates();
        for (const Band &b : {c.first, c.then})
            bars(b.text, b.from, b.to, b.firstBar, b.firstBar + 300, SYMBOLOGY_EAN13);
        const SearchCandidate *w = search_winner(true);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->text, c.winner) << c.name;
        EXPECT_EQ(w->bars.first_line, c.extentFirst) << c.name;
        EXPECT_EQ(w->bars.last_line, c.extentLast) << c.name;
    }
    // Lines that read two add-ons tell neither: the symbol keeps its text
    // without one.
    reset_search_candidates();
    bars(alone, 100, 196, 100, 400, SYMBOLOGY_EAN13);
    bars(whole, 200, 220, 100, 400, SYMBOLOGY_EAN13);
    bars("3312345678903+12346", 224, 240, 100, 400, SYMBOLOGY_EAN13);
    EXPECT_EQ(winner(), alone);
}

// An Interleaved 2 of 5 text that begins or ends a longer one that stands
// in the frame is no winner, however often read, where the symbols stand;
// a text inside the longer one, a Code 128, and a laser head's passes keep
// the count. A longer text that stands on no band (read on one line, as
// lines through a turned symbol's corner read its head) drops no shorter
// one: the frame keeps the symbol that stands.
TEST_F(SearchElectionTest, AnItfTextThatBeginsOrEndsALongerOneThatStandsIsNoWinner)
{
    // No stored lines: nothing to follow the reads' bars on.
    new_image();
    const struct {
        const char *shorter;
        SymbologyCode symbology;
        bool camera;
        int longerLast;
        const char *winner;
    } cases[] = {
        {"1234", SYMBOLOGY_I25, true, 208, "123456"},
        {"3456", SYMBOLOGY_I25, true, 208, "123456"},
        {"2345", SYMBOLOGY_I25, true, 208, "2345"},
        {"1234", SYMBOLOGY_C128, true, 208, "1234"},
        {"3456", SYMBOLOGY_I25, false, 208, "3456"},
        {"1234", SYMBOLOGY_I25, true, 200, "1234"},
        {"3456", SYMBOLOGY_I25, true, 200, "3456"},
    };
    for (const auto &c : cases) {
        reset_search_candidates();
        bars(c.shorter, 100, 140, 100, 300, c.symbology, c.camera);
        bars("123456", 200, c.longerLast, 100, 400, c.symbology, c.camera);
        EXPECT_EQ(winner(c.camera), c.winner)
            << c.shorter << " " << c.symbology << " " << c.camera << " " << c.longerLast;
    }
}

}  // namespace
