/*
 * Tests the copy of the system and context settings objects into the fixed-layout settings record,
 * and the static facade accessors that read and write whichever record `currentSystemSetup` points
 * at. `kLayout` gives each record field an offset, a width, its source object and, for most
 * fields, a generated setter. Tests set values through those setters, call
 * `SetQuilmarkSettings(ctx)`, and compare the bytes of `op_settings1` against a record built with
 * `putLittleEndian`. Tests that point `currentSystemSetup` at a local record use EXPECT rather
 * than ASSERT, so their final line restoring the previous pointer always runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/ScanArea.h"
#include "tests/support/TempDir.h"

namespace {

// Sets one field of the settings objects to (its type's form of) value and
// returns the value as stored.
using FieldSetter = int64_t (*)(QuilmarkSystemSettings* System, QuilmarkContextSettings* Context, int64_t value);

// One entry per record field; `fromContext` tells which settings object supplies the value, and a
// null `set` marks a field whose copy the tests check by hand.
struct RecordField {
    int offset;
    int width;
    const char* name;
    bool fromContext;
    FieldSetter set;  // null: copied by a rule of its own
};

// The lambda's parameters are capitalised so that SOURCE names one of them directly; the other is
// cast to void. T comes from the getter's return type, so the value is narrowed exactly as the
// setter stores it. The returned number is that narrowed value, ready to be written into the
// expected record.
#define ROW(SOURCE, NAME, OFFSET, WIDTH)                                                                  \
    {OFFSET, WIDTH, #NAME, std::strcmp(#SOURCE, "Context") == 0,                                          \
     [](QuilmarkSystemSettings* System, QuilmarkContextSettings* Context, int64_t value) -> int64_t {      \
         (void)System;                                                                                    \
         (void)Context;                                                                                   \
         using T = decltype(SOURCE->Get##SOURCE##NAME());                                                 \
         SOURCE->Set##SOURCE##NAME(static_cast<T>(value));                                                \
         return static_cast<int64_t>(static_cast<T>(value));                                              \
     }},
// Used for the mil factor, both passwords and both pass grades, which the copy does not take byte
// for byte; fillDistinct sets and expects them separately.
#define FIXED(SOURCE, NAME, OFFSET, WIDTH) {OFFSET, WIDTH, #NAME, std::strcmp(#SOURCE, "Context") == 0, nullptr},

// The record layout: offset, width and the settings object each field comes from.
const std::vector<RecordField> kLayout = {
    ROW(System, Version, 0, 4)
    ROW(System, S_Size, 4, 2)
    ROW(System, Mid_Zone, 6, 2)
    ROW(System, NoiseThresh, 8, 1)
    ROW(System, ElementNoiseThresh, 9, 1)
    ROW(System, Center, 10, 2)
    ROW(System, ComPort, 12, 1)
    ROW(System, RotateScan, 13, 1)
    ROW(System, TraverseRamp, 14, 2)
    ROW(System, TraverseAccel, 16, 2)
    ROW(System, ReverseTraverse, 18, 2)
    ROW(System, TraverseLength, 20, 2)
    ROW(System, ZeroDirection, 22, 2)
    ROW(System, ZeroAccel, 24, 2)
    ROW(System, ZeroRamp, 26, 2)
    ROW(System, ZeroStopRamp, 28, 2)
    ROW(System, ForwardSos, 30, 2)
    ROW(System, WhiteRef, 32, 2)
    ROW(System, BlackRef, 34, 2)
    ROW(Context, IncludeNd, 36, 2)
    ROW(Context, PrintReportSrp, 38, 2)
    FIXED(System, MilFactor, 40, 2)
    ROW(Context, AutoPrint, 42, 2)
    FIXED(System, AdminPassword, 44, 10)
    FIXED(System, AdvancedPassword, 54, 10)
    ROW(Context, PrintReportGrid, 64, 2)
    ROW(Context, NegativeMode, 66, 1)
    ROW(System, LockOut, 67, 1)
    ROW(Context, I25Alg, 68, 1)
    ROW(System, SaveWidMode, 69, 1)
    ROW(System, DontWait, 70, 1)
    ROW(System, FactorPosition, 71, 2)
    ROW(System, FactorSampleLen, 73, 2)
    ROW(Context, PrintElements, 75, 1)
    ROW(Context, PrintTrad, 76, 1)
    ROW(System, V0, 77, 2)
    ROW(System, V1, 79, 2)
    ROW(System, PotSettings0, 81, 4)
    ROW(System, PotSettings1, 85, 4)
    ROW(System, PotSettings2, 89, 4)
    ROW(System, PotSettings3, 93, 4)
    ROW(System, LedMode, 97, 1)
    ROW(System, MagFactor, 98, 2)
    ROW(Context, PrintAve, 100, 1)
    ROW(Context, EnablePharma, 101, 1)
    ROW(System, StartDelay, 102, 1)
    ROW(Context, AutoSend, 103, 1)
    ROW(Context, PrintCodewords, 104, 1)
    ROW(Context, PrintSecurity, 105, 1)
    ROW(Context, RapDecodability, 106, 1)
    ROW(System, PrintCompanyInfo, 107, 1)
    ROW(System, DoMatch, 108, 1)
    ROW(System, ReverseCenter, 109, 2)
    ROW(System, MuxSystem, 111, 1)
    ROW(System, InvertLaserEnable, 112, 1)
    ROW(Context, SendBinary, 113, 1)
    ROW(Context, Diag, 114, 1)
    ROW(Context, SpotSize, 115, 1)
    ROW(Context, Wavelength, 116, 2)
    ROW(System, ForwardSosLen, 118, 2)
    ROW(System, ReverseSosLen, 120, 2)
    ROW(System, EnableScanlets, 122, 1)
    ROW(Context, PdfEnter, 123, 1)
    ROW(Context, UpdfEnter, 124, 1)
    ROW(Context, RssEnabled, 125, 1)
    ROW(Context, CheckHIBC, 126, 1)
    ROW(Context, UpcSupp, 127, 1)
    ROW(System, PrinterType, 128, 1)
    ROW(System, WrapLen, 129, 2)
    ROW(System, PrintPass, 131, 1)
    ROW(System, ExpandChar, 132, 1)
    ROW(Context, AggressiveDigitizing, 133, 1)
    ROW(Context, GradeInMatrix, 134, 1)
    ROW(Context, SpecialUecCuttoff, 135, 1)
    ROW(System, TestValue, 136, 2)
    ROW(System, CountryCharSet, 138, 1)
    ROW(Context, CheckUCC, 139, 1)
    ROW(Context, PrintWoContrast, 140, 1)
    ROW(System, Camera, 141, 1)
    ROW(System, Lfcenter, 142, 4)
    ROW(System, Lrcenter, 146, 4)
    ROW(System, LmagFactor, 150, 4)
    ROW(System, RevMilFactor, 154, 2)
    ROW(System, RevMagFactor, 156, 2)
    ROW(System, RevLMagFactor, 158, 4)
    ROW(System, Baud, 162, 2)
    ROW(System, OnLine, 164, 1)
    ROW(Context, ImageAperture, 165, 2)
    ROW(Context, DoBlur, 167, 1)
    ROW(System, PixelMil, 168, 2)
    ROW(System, CorrFact, 170, 1)
    ROW(System, QuiMaster, 171, 1)
    ROW(System, QuimasterSampleIterval, 172, 2)
    ROW(System, CameraPort, 174, 1)
    ROW(Context, SpecularMode, 175, 1)
    ROW(Context, WhichDisplayImage, 176, 1)
    ROW(Context, HideGrid, 177, 1)
    ROW(Context, UseSaturatedImage, 178, 1)
    ROW(Context, PLACE_HOLDER, 179, 1)
    ROW(Context, UseDecodeAngles, 180, 1)
    ROW(Context, ShowScans, 181, 1)
    ROW(Context, DotPeen, 182, 1)
    ROW(Context, DisplayInfo, 183, 1)
    ROW(Context, MsiEnable, 184, 1)
    ROW(System, LiveOn, 185, 1)
    ROW(Context, UseModCenters, 186, 1)
    ROW(Context, LightMax, 187, 1)
    ROW(Context, NewGrade, 188, 1)
    ROW(Context, PrintCertif, 189, 1)
    ROW(Context, PrintAim, 190, 1)
    ROW(Context, PrintAiqg, 191, 1)
    ROW(Context, StickMin, 192, 2)
    ROW(Context, StickMax, 194, 2)
    ROW(Context, StickSize, 196, 2)
    ROW(System, UseSerialPort, 198, 1)
    FIXED(Context, PassGrade, 199, 1)
    ROW(Context, DmxEnabled, 200, 1)
    ROW(Context, QrEnabled, 201, 1)
    ROW(Context, PrintMil, 202, 1)
    ROW(Context, GrMil130m, 203, 1)
    ROW(Context, DrawHalfModCircles, 204, 1)
    ROW(System, Ddist, 205, 2)
    ROW(System, Secure, 207, 1)
    ROW(System, MetricSystem, 208, 1)
    ROW(Context, InvertImage, 209, 1)
    ROW(Context, ShiftJis, 210, 1)
    ROW(Context, Fast, 211, 1)
    ROW(System, North, 212, 2)
    ROW(System, South, 214, 2)
    ROW(System, East, 216, 2)
    ROW(System, West, 218, 2)
    ROW(System, DpmCamera, 220, 2)
    ROW(System, LedOnDelay, 222, 1)
    ROW(System, PrintSaveDefaults, 223, 2)
    ROW(Context, UccMode, 225, 1)
    ROW(Context, CBarCaps, 226, 1)
    ROW(System, RemoteId, 227, 1)
    ROW(System, Show2dMenu, 228, 1)
    ROW(Context, AztecEnabled, 229, 1)
    ROW(Context, TassimoSupport, 230, 1)
    ROW(Context, TassimoC128, 231, 1)
    ROW(Context, Mil130PassGrade, 232, 1)
    ROW(Context, Mil130ExceptPassGrade, 233, 1)
    ROW(System, Cdev, 234, 2)
    ROW(System, Spin, 236, 1)
    ROW(System, OptLeft, 237, 1)
    ROW(Context, Xdim, 238, 2)
    ROW(Context, Orientation, 240, 1)
    ROW(Context, LinearAutoDetect, 241, 1)
    ROW(Context, PrintAscii, 242, 1)
    ROW(Context, PointerRow, 243, 2)
    ROW(Context, PointerCol, 245, 2)
    ROW(Context, SuppressFocusWarning, 247, 1)
    ROW(Context, LaserSimulationMode, 248, 2)
    ROW(Context, XDimMax, 250, 2)
    ROW(Context, XDimMin, 252, 2)
    ROW(Context, LaserSpotWidth, 254, 1)
    ROW(Context, AllowEmulatedAperture, 255, 1)
    ROW(Context, MaxiEnabled, 256, 1)
    ROW(Context, SymbolCols, 257, 2)
    ROW(Context, SymbolRows, 259, 2)
    ROW(Context, QrReducedQZMode, 261, 2)
    ROW(Context, DataMatrixStabilityMode, 263, 2)
    ROW(Context, UseGlobalAperture, 265, 1)
    ROW(Context, DmxAperture, 266, 2)
    ROW(Context, QrAperture, 268, 2)
    ROW(Context, AztecAperture, 270, 2)
    ROW(Context, MaxiAperture, 272, 2)
    ROW(Context, EnableECCfailGrid, 274, 1)
    FIXED(Context, NumericPassGrade, 275, 4)
    ROW(Context, LegacyRSSLguardBarChecking, 279, 1)
    ROW(System, MirrorMode, 280, 1)
    ROW(Context, AllowLaserEmulation, 281, 1)
    ROW(Context, PnEnabled, 282, 1)
    ROW(Context, UseFastBlur, 283, 1)
    ROW(System, Enable2DQuickDecode, 284, 1)
    ROW(Context, EnableISO15434, 285, 1)
    ROW(Context, UnicodeData, 286, 1)
    ROW(System, WhiteRefMeasured, 287, 2)
    ROW(System, BlackRefMeasured, 289, 2)
    ROW(System, UseContinuousGrading, 291, 1)
    ROW(System, SimpleReport, 292, 1)
};
#undef ROW
#undef FIXED

// Writes the low `width` bytes, least significant first. Going through uint64_t keeps a negative
// value's two's-complement bytes, so -3 at width 2 gives FD FF. Callers keep offset + width inside
// the vector.
void putLittleEndian(std::vector<uint8_t>& bytes, int offset, int width, int64_t value)
{
    for (int i = 0; i < width; ++i)
        bytes[offset + i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

// Copies the float's bit pattern with memcpy, avoiding type punning, then stores those 4 bytes
// little-endian as the numeric pass grade is expected at offset 275.
void putFloat(std::vector<uint8_t>& bytes, int offset, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    putLittleEndian(bytes, offset, 4, bits);
}

// A vector copy lets whole records compare with EXPECT_EQ, and gtest then prints the differing
// bytes.
std::vector<uint8_t> recordBytes(const Settings& s) { return std::vector<uint8_t>(s.bytes, s.bytes + SETTINGS_RECORD_SIZE); }

// A value with a different byte in every position for each field.
int64_t patternFor(int offset) { return 0x41000000 + offset * 0x10203 + 0x85; }

class SettingsCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Rebuilding from the built-in values means each test starts from the same record whatever
        // the last test left behind. The facade then reads and writes this record.
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        // Stale bytes everywhere, so a byte the copy misses shows.
        std::memset(op_settings1.bytes, 0xAA, SETTINGS_RECORD_SIZE);
        // The core is created after the record is prepared, and a new one is built for each test;
        // TearDown releases it before the next SetUp.
        core = std::make_unique<QuilmarkCore>();
    }
    void TearDown() override { core.reset(); }

    QuilmarkSystemSettings* system() { return core->settingsHolder->systemSettings; }
    // Any n other than 2 selects context 1.
    QuilmarkContextSettings* context(int n) { return n == 2 ? core->settingsHolder->contextSettings2 : core->settingsHolder->contextSettings1; }

    // Gives every field a distinct value in the system object and in context
    // n, and returns the record the copy must then produce.
    std::vector<uint8_t> fillDistinct(int n, int64_t salt)
    {
        // Fields not written below stay zero, including all password bytes 44 to 63, which the
        // copy must also leave zero.
        std::vector<uint8_t> expected(SETTINGS_RECORD_SIZE, 0);
        for (const RecordField& f : kLayout) {
            if (f.set == nullptr)
                continue;
            // Each field gets patternFor(offset) + salt, the value narrowed by the setter. For
            // offset 8 this is 0x4108109D, and a one-byte field keeps 0x9D. For offset 4 it is
            // 0x41040891, and a two-byte field keeps bytes 91 08. A field that misses its offset
            // therefore shows as the wrong bytes.
            const int64_t stored = f.set(system(), context(n), patternFor(f.offset) + salt);
            putLittleEndian(expected, f.offset, f.width, stored);
        }
        // The mil factor is taken only within its 16-bit field.
        const uint32_t milFactor = static_cast<uint32_t>(0x4189 + salt);
        // 0x4189 is 16777, and with the salt 0x3131 it is 29370; both lie in 1 to 65535, so the
        // copy accepts the factor and stores its low 16 bits.
        system()->SetSystemMilFactor(milFactor);
        putLittleEndian(expected, 40, 2, milFactor);
        // Non-empty passwords, although the expected record keeps their bytes zero.
        system()->SetSystemAdminPassword("7351");
        system()->SetSystemAdvancedPassword("9");
        // The letter grade set to 1 is overridden: the letter byte follows the numeric grade, and
        // 2.7 rounds to 3.
        context(n)->SetContextPassGrade(1);
        context(n)->SetContextNumericPassGrade(2.7f);
        expected[199] = 3;
        putFloat(expected, 275, 2.7f);
        return expected;
    }

    qmtest::TempDir tmp;
    std::unique_ptr<QuilmarkCore> core;
};

}  // namespace

// Entries must be sorted by offset with no overlap. The last one ends at 292 + 1 = 293, which must
// equal SETTINGS_RECORD_SIZE.
TEST(SettingsLayout, FieldsCoverTheRecordWithoutGaps)
{
    int next = 0;
    for (const RecordField& f : kLayout) {
        EXPECT_EQ(f.offset, next) << f.name;
        next = f.offset + f.width;
    }
    EXPECT_EQ(next, SETTINGS_RECORD_SIZE);
}

TEST_F(SettingsCopy, DefaultObjectsGiveTheDefaultRecord)
{
    struct Expect {
        int offset, width;
        int64_t value;
    };
    // The defaults of the settings objects, at their offsets in the record.
    const Expect defaults[] = {
        {6, 2, 500},     {8, 1, 8},       {9, 1, 2},        {10, 2, 4000},    {12, 1, 2},     {14, 2, 200},
        {16, 2, 200},    {18, 2, 200},    {20, 2, 117},     {24, 2, 200},     {26, 2, 200},   {30, 2, 1},
        {32, 2, 85},     {34, 2, 5},      {36, 2, 1},       {40, 2, 570},     {42, 2, 1},     {79, 2, 255},
        {98, 2, 1000},   {109, 2, 4000},  {115, 1, 6},      {116, 2, 660},    {118, 2, 10000}, {120, 2, 10000},
        {141, 1, 1},     {142, 4, 64000}, {146, 4, 64000},  {165, 2, 60},     {167, 1, 1},    {168, 2, 200},
        {185, 1, 1},     {266, 2, 50},    {268, 2, 50},     {270, 2, 50},     {272, 2, 50},
    };
    // Every offset not in the table, such as version and size at 0 and 4, must come out zero.
    std::vector<uint8_t> expected(SETTINGS_RECORD_SIZE, 0);
    for (const Expect& e : defaults)
        putLittleEndian(expected, e.offset, e.width, e.value);

    for (unsigned char ctx : {1, 2}) {
        // The record is refilled with 0xAA before each pass, so the second context cannot pass on
        // bytes the first pass wrote.
        std::memset(op_settings1.bytes, 0xAA, SETTINGS_RECORD_SIZE);
        core->SetQuilmarkSettings(ctx);
        EXPECT_EQ(recordBytes(op_settings1), expected) << "context " << int(ctx);
    }
}

// A byte-by-byte comparison lets a failure name the field and byte instead of printing two whole
// records.
TEST_F(SettingsCopy, EveryFieldLandsAtItsOffset)
{
    const std::vector<uint8_t> expected = fillDistinct(1, 0);
    core->SetQuilmarkSettings(1);
    const std::vector<uint8_t> actual = recordBytes(op_settings1);
    for (const RecordField& f : kLayout)
        for (int i = 0; i < f.width; ++i)
            EXPECT_EQ(actual[f.offset + i], expected[f.offset + i]) << f.name << " byte " << i;
}

// The two fills use different salts, so every value filled from context 2 differs from the one in
// context 1.
TEST_F(SettingsCopy, ContextTwoOnlyForTwo)
{
    const std::vector<uint8_t> fromContext1 = fillDistinct(1, 0);
    const std::vector<uint8_t> fromContext2 = fillDistinct(2, 0x3131);
    // One system object: its fields are those of the last fill in both cases.
    std::vector<uint8_t> expectContext1 = fromContext2;
    for (const RecordField& f : kLayout)
        if (f.fromContext)
            std::copy(fromContext1.begin() + f.offset, fromContext1.begin() + f.offset + f.width,
                      expectContext1.begin() + f.offset);
    // Without this guard, equal context fields would let the loop below pass without showing which
    // context was read.
    ASSERT_NE(expectContext1, fromContext2);

    core->SetQuilmarkSettings(2);
    EXPECT_EQ(recordBytes(op_settings1), fromContext2);
    // Every number other than 2, including 0 and out-of-range values, is expected to select
    // context 1.
    for (unsigned char ctx : {0, 1, 3, 255}) {
        core->SetQuilmarkSettings(ctx);
        EXPECT_EQ(recordBytes(op_settings1), expectContext1) << "context " << int(ctx);
    }
}

TEST_F(SettingsCopy, PasswordBytesAreAlwaysZero)
{
    system()->SetSystemAdminPassword("352");
    system()->SetSystemAdvancedPassword("946");
    core->SetQuilmarkSettings(1);
    // Covers both password fields end to end, from the admin start through the last byte of the
    // advanced password.
    for (int i = SETTINGS_ADMIN_PASSWORD_OFFSET; i < SETTINGS_ADVANCED_PASSWORD_OFFSET + 10; ++i)
        EXPECT_EQ(op_settings1.bytes[i], 0) << "byte " << i;
}

TEST_F(SettingsCopy, NumericPassGradeDecidesBothFields)
{
    struct Case {
        int8_t letter;
        float numeric;
        int8_t expectedLetter;
    } const cases[] = {
        {4, 0.0f, 0}, {0, 3.5f, 4}, {0, 3.49f, 3}, {1, 2.5f, 3}, {4, 1.5f, 2},
        {0, 0.5f, 1}, {4, 0.49f, 0}, {3, -1.0f, 0}, {2, 2.7f, 3},
    };
    // The letter is set before the numeric grade. The cases show the letter byte rounding the
    // numeric grade to the nearest whole number, with halves going up and negatives becoming 0:
    // 3.49 gives 3, 3.5 gives 4 and -1.0 gives 0. The float itself is copied unchanged.
    for (const Case& c : cases) {
        context(1)->SetContextPassGrade(c.letter);
        context(1)->SetContextNumericPassGrade(c.numeric);
        core->SetQuilmarkSettings(1);
        std::vector<uint8_t> expectedFloat(SETTINGS_RECORD_SIZE, 0);
        putFloat(expectedFloat, 275, c.numeric);
        EXPECT_EQ(op_settings1.bytes[199], static_cast<uint8_t>(c.expectedLetter)) << c.numeric;
        EXPECT_TRUE(std::equal(expectedFloat.begin() + 275, expectedFloat.begin() + 279, op_settings1.bytes + 275))
            << c.numeric;
    }
}

// A mil factor is taken from 1 to 65535, the range of the record's field.
// Outside it (0, or a value the 16-bit field would wrap or cut) the copy
// refuses it: the record keeps its last factor, or takes the settings'
// default when it had none, the settings take the kept factor, and the
// refusal is said once, not again at the next pass.
TEST_F(SettingsCopy, AMilFactorOutsideTheFieldIsRefused)
{
    // Both ends of the range are accepted. 915, the last value, becomes the kept factor that the
    // refused values fall back to.
    for (const uint32_t taken : {1u, 65535u, 915u}) {
        system()->SetSystemMilFactor(taken);
        core->SetQuilmarkSettings(1);
        EXPECT_EQ(op_settings1.MilFactor(), taken);
    }
    // 65536 would wrap to 0 and 131071 would be cut to 65535 in 16 bits. Two passes are captured
    // together, and the check after the first message requires that the second pass says nothing
    // more.
    for (const uint32_t refused : {0u, 65536u, 131071u, 4294967295u}) {
        system()->SetSystemMilFactor(refused);
        testing::internal::CaptureStderr();
        core->SetQuilmarkSettings(1);
        core->SetQuilmarkSettings(2);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(op_settings1.MilFactor(), 915) << refused;
        EXPECT_EQ(system()->GetSystemMilFactor(), 915u) << refused;
        const std::string said = "MilFactor " + std::to_string(refused) + " refused";
        const size_t at = err.find(said);
        EXPECT_NE(at, std::string::npos) << err;
        EXPECT_EQ(err.find("refused", at + said.size()), std::string::npos) << err;
    }
    // With the record's factor also zero there is no kept factor, so the record takes 570, the
    // same default as at offset 40 of the default record.
    op_settings1.SetMilFactor(0);
    system()->SetSystemMilFactor(0);
    testing::internal::CaptureStderr();
    core->SetQuilmarkSettings(2);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(op_settings1.MilFactor(), 570);
}

TEST_F(SettingsCopy, AutomaticApertureBitIsKept)
{
    // 60 fills the low byte (0x3C) and bit 0x800 lands in the high byte as 0x08. The facade getter
    // must return both parts together.
    context(1)->SetContextImageAperture(0x800 | 60);
    core->SetQuilmarkSettings(1);
    EXPECT_EQ(op_settings1.bytes[165], 0x3C);
    EXPECT_EQ(op_settings1.bytes[166], 0x08);
    EXPECT_EQ(QuilmarkCore::GetSettingImageAperature(), 0x800 | 60);
}

TEST_F(SettingsCopy, NumberOfScansGoesToTheCurrentScanArea)
{
    // The number of scans has no place in the record; the copy writes it into whatever
    // `qm.scan_area` points at. The local area must be unhooked before the test returns.
    ScanArea area{};
    ScanArea* previous = qm.scan_area;
    qm.scan_area = &area;
    context(2)->SetContextNumScans(37);
    core->SetQuilmarkSettings(2);
    EXPECT_EQ(area.num_steps, 37);
    core->SetQuilmarkSettings(1);
    // Context 1 holds its default scan count, 10, so switching contexts replaces the 37.
    EXPECT_EQ(area.num_steps, 10);
    qm.scan_area = previous;
}

TEST(PassGrade, LetterSetterSetsTheNumericGrade)
{
    Settings record = BuiltInSettings();
    Settings* previous = currentSystemSetup;
    currentSystemSetup = &record;
    // Letter index 0 is F: no numeric pass grade at all.
    const struct {
        char letter;
        float numeric;
    } cases[] = {{0, 0.0f}, {1, 0.5f}, {2, 1.5f}, {3, 2.5f}, {4, 3.5f}, {5, 1.5f}};
    for (const auto& c : cases) {
        QuilmarkCore::SetSettingPassGrade(c.letter);
        EXPECT_EQ(QuilmarkCore::GetSettingPassGrade(), c.letter);
        EXPECT_EQ(QuilmarkCore::GetSettingNumericPassGrade(), c.numeric) << int(c.letter);
    }
    QuilmarkCore::SetSettingNumericPassGrade(3.5f);
    EXPECT_EQ(record.bytes[199], 4);
    currentSystemSetup = previous;
}

TEST(BuiltInRecords, HoldTheBuiltInValues)
{
    // Only the leading fields are non-zero, with 293 in the size field at offset 4; offsets 18 and
    // 22, among others, are zero.
    std::vector<uint8_t> expected(SETTINGS_RECORD_SIZE, 0);
    putLittleEndian(expected, 0, 4, 1);
    putLittleEndian(expected, 4, 2, 293);
    putLittleEndian(expected, 6, 2, 500);
    putLittleEndian(expected, 8, 1, 8);
    putLittleEndian(expected, 9, 1, 8);
    putLittleEndian(expected, 10, 2, 4000);
    putLittleEndian(expected, 12, 1, 2);
    putLittleEndian(expected, 14, 2, 10);
    putLittleEndian(expected, 16, 2, 10);
    putLittleEndian(expected, 20, 2, 4);
    putLittleEndian(expected, 24, 2, 20);
    putLittleEndian(expected, 26, 2, 400);
    putLittleEndian(expected, 28, 2, 10);
    putLittleEndian(expected, 30, 2, 1);
    EXPECT_EQ(recordBytes(BuiltInSettings()), expected);
}

TEST(FacadeAccessors, ReadAndWriteTheActiveRecord)
{
    Settings record = BuiltInSettings();
    Settings* previous = currentSystemSetup;
    currentSystemSetup = &record;

    // The two bytes FD FF read back as -3, so the getter sign-extends.
    QuilmarkCore::SetSettingV0(-3);
    EXPECT_EQ(record.bytes[77], 0xFD);
    EXPECT_EQ(record.bytes[78], 0xFF);
    EXPECT_EQ(QuilmarkCore::GetSettingV0(), -3);
    // Widened with the field's signedness; stored truncated to its width.
    QuilmarkCore::SetSettingMilFactor(0x1FFFF);
    // 0x1FFFF does not fit the 16-bit field; only its low bytes remain, giving 0xFFFF.
    EXPECT_EQ(QuilmarkCore::GetSettingMilFactor(), 0xFFFFu);
    QuilmarkCore::SetSettingPixelMil(197);
    EXPECT_EQ(record.bytes[168], 197);
    QuilmarkCore::SetSettingLeft(9);
    EXPECT_EQ(record.bytes[237], 9);
    QuilmarkCore::SetSettingImageMaxXDim(400);
    // 400 is 0x190, stored as 90 01.
    EXPECT_EQ(record.bytes[250] | record.bytes[251] << 8, 400);
    // Flag getters answer 1 for any non-zero byte.
    record.bytes[280] = 7;
    EXPECT_EQ(QuilmarkCore::GetSettingMirrorMode(), 1u);
    record.bytes[274] = 0x80;
    EXPECT_EQ(QuilmarkCore::GetEnableECCfailGrid(), 1u);
    QuilmarkCore::SetSettingUseContinuousGrade(1);
    EXPECT_EQ(record.bytes[291], 1);
    record.bytes[287] = 0x34;
    record.bytes[288] = 0x12;
    EXPECT_EQ(QuilmarkCore::GetSettingWhiteRefMeasured(), 0x1234);
    EXPECT_EQ(QuilmarkCore::GetCurrentSettings(), &record);

    // The printer type is also kept in the first built-in record.
    const int8_t oldType = op_settings1.PrinterType();
    QuilmarkCore::SetSettingPrinterType(5);
    EXPECT_EQ(record.bytes[128], 5);
    EXPECT_EQ(op_settings1.bytes[128], 5);
    op_settings1.SetPrinterType(oldType);
    currentSystemSetup = previous;
}
