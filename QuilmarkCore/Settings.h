/*
 * Lays out the settings record as a raw byte array with a typed getter and setter for each field.
 * The accessors are generated from one X-macro field table and go through little-endian load and
 * store helpers. The file also declares the built-in and active records and the pass-grade
 * conversions. The same table is expanded elsewhere to copy fields in from the application's
 * settings objects. A field added to the table therefore gets accessors, an offset and a copy step
 * at once. Its offset and width must stay inside the 293 bytes without overlapping another row.
 */
#pragma once

// The engine's settings record: 293 packed bytes whose offsets are also the
// layout of the settings files. Multi-byte fields are little-endian and often
// unaligned, so every field is read and written through its byte offset,
// never through a struct layout.

#include <cstdint>
#include <cstring>
#include <type_traits>

// The last row, SimpleReport, is one byte at offset 292, so the record ends at 293.
constexpr int SETTINGS_RECORD_SIZE = 293;
// The two ten-byte password texts fill bytes 44..63. That is the gap between AutoPrint (bytes
// 42..43) and PrintReportGrid (from 64), and the table leaves it out for that reason.
constexpr int SETTINGS_ADMIN_PASSWORD_OFFSET = 44;
constexpr int SETTINGS_ADVANCED_PASSWORD_OFFSET = 54;
constexpr int SETTINGS_PASSWORD_FIELD_SIZE = 10;
// The bit of the Camera field that sets the ladder orientation: bars along
// the image's rows, scan lines down its columns.
constexpr int SETTINGS_LADDER_BIT = 4;

// X(source, type, field, offset) for every field but the two password texts
// (bytes 44-53 and 54-63). source names the settings object that supplies the
// field when the facade copies the application's settings in: System or Context.
#define QM_SETTINGS_FIELDS(X)                                 \
    X(System, uint32_t, Version, 0)                           \
    X(System, uint16_t, S_Size, 4)                            \
    X(System, uint16_t, Mid_Zone, 6)                          \
    X(System, uint8_t, NoiseThresh, 8)                        \
    X(System, uint8_t, ElementNoiseThresh, 9)                 \
    X(System, uint16_t, Center, 10)                           \
    X(System, uint8_t, ComPort, 12)                           \
    X(System, uint8_t, RotateScan, 13)                        \
    X(System, int16_t, TraverseRamp, 14)                      \
    X(System, int16_t, TraverseAccel, 16)                     \
    X(System, int16_t, ReverseTraverse, 18)                   \
    X(System, int16_t, TraverseLength, 20)                    \
    X(System, int16_t, ZeroDirection, 22)                     \
    X(System, int16_t, ZeroAccel, 24)                         \
    X(System, int16_t, ZeroRamp, 26)                          \
    X(System, int16_t, ZeroStopRamp, 28)                      \
    X(System, int16_t, ForwardSos, 30)                        \
    X(System, int16_t, WhiteRef, 32)                          \
    X(System, int16_t, BlackRef, 34)                          \
    X(Context, int16_t, IncludeNd, 36)                        \
    X(Context, int16_t, PrintReportSrp, 38)                   \
    X(System, uint16_t, MilFactor, 40)                        \
    X(Context, int16_t, AutoPrint, 42)                        \
    X(Context, int16_t, PrintReportGrid, 64)                  \
    X(Context, int8_t, NegativeMode, 66)                      \
    X(System, int8_t, LockOut, 67)                            \
    X(Context, int8_t, I25Alg, 68)                            \
    X(System, int8_t, SaveWidMode, 69)                        \
    X(System, int8_t, DontWait, 70)                           \
    X(System, uint16_t, FactorPosition, 71)                   \
    X(System, int16_t, FactorSampleLen, 73)                   \
    X(Context, int8_t, PrintElements, 75)                     \
    X(Context, int8_t, PrintTrad, 76)                         \
    X(System, int16_t, V0, 77)                                \
    X(System, int16_t, V1, 79)                                \
    X(System, uint32_t, PotSettings0, 81)                     \
    X(System, uint32_t, PotSettings1, 85)                     \
    X(System, uint32_t, PotSettings2, 89)                     \
    X(System, uint32_t, PotSettings3, 93)                     \
    X(System, int8_t, LedMode, 97)                            \
    X(System, uint16_t, MagFactor, 98)                        \
    X(Context, int8_t, PrintAve, 100)                         \
    X(Context, int8_t, EnablePharma, 101)                     \
    X(System, int8_t, StartDelay, 102)                        \
    X(Context, int8_t, AutoSend, 103)                         \
    X(Context, int8_t, PrintCodewords, 104)                   \
    X(Context, int8_t, PrintSecurity, 105)                    \
    X(Context, int8_t, RapDecodability, 106)                  \
    X(System, int8_t, PrintCompanyInfo, 107)                  \
    X(System, int8_t, DoMatch, 108)                           \
    X(System, int16_t, ReverseCenter, 109)                    \
    X(System, int8_t, MuxSystem, 111)                         \
    X(System, int8_t, InvertLaserEnable, 112)                 \
    X(Context, int8_t, SendBinary, 113)                       \
    X(Context, int8_t, Diag, 114)                             \
    X(Context, uint8_t, SpotSize, 115)                        \
    X(Context, int16_t, Wavelength, 116)                      \
    X(System, int16_t, ForwardSosLen, 118)                    \
    X(System, int16_t, ReverseSosLen, 120)                    \
    X(System, int8_t, EnableScanlets, 122)                    \
    X(Context, int8_t, PdfEnter, 123)                         \
    X(Context, int8_t, UpdfEnter, 124)                        \
    X(Context, int8_t, RssEnabled, 125)                       \
    X(Context, int8_t, CheckHIBC, 126)                        \
    X(Context, int8_t, UpcSupp, 127)                          \
    X(System, int8_t, PrinterType, 128)                       \
    X(System, int16_t, WrapLen, 129)                          \
    X(System, int8_t, PrintPass, 131)                         \
    X(System, int8_t, ExpandChar, 132)                        \
    X(Context, int8_t, AggressiveDigitizing, 133)             \
    X(Context, int8_t, GradeInMatrix, 134)                    \
    X(Context, int8_t, SpecialUecCuttoff, 135)                \
    X(System, int16_t, TestValue, 136)                        \
    X(System, int8_t, CountryCharSet, 138)                    \
    X(Context, int8_t, CheckUCC, 139)                         \
    X(Context, int8_t, PrintWoContrast, 140)                  \
    X(System, int8_t, Camera, 141)                            \
    X(System, uint32_t, Lfcenter, 142)                        \
    X(System, uint32_t, Lrcenter, 146)                        \
    X(System, uint32_t, LmagFactor, 150)                      \
    X(System, int16_t, RevMilFactor, 154)                     \
    X(System, uint16_t, RevMagFactor, 156)                    \
    X(System, uint32_t, RevLMagFactor, 158)                   \
    X(System, uint16_t, Baud, 162)                            \
    X(System, int8_t, OnLine, 164)                            \
    X(Context, int16_t, ImageAperture, 165)                   \
    X(Context, int8_t, DoBlur, 167)                           \
    X(System, int16_t, PixelMil, 168)                         \
    X(System, int8_t, CorrFact, 170)                          \
    X(System, int8_t, QuiMaster, 171)                         \
    X(System, int16_t, QuimasterSampleIterval, 172)           \
    X(System, int8_t, CameraPort, 174)                        \
    X(Context, int8_t, SpecularMode, 175)                     \
    X(Context, int8_t, WhichDisplayImage, 176)                \
    X(Context, int8_t, HideGrid, 177)                         \
    X(Context, int8_t, UseSaturatedImage, 178)                \
    X(Context, int8_t, PLACE_HOLDER, 179)                     \
    X(Context, int8_t, UseDecodeAngles, 180)                  \
    X(Context, int8_t, ShowScans, 181)                        \
    X(Context, int8_t, DotPeen, 182)                          \
    X(Context, int8_t, DisplayInfo, 183)                      \
    X(Context, int8_t, MsiEnable, 184)                        \
    X(System, int8_t, LiveOn, 185)                            \
    X(Context, int8_t, UseModCenters, 186)                    \
    X(Context, int8_t, LightMax, 187)                         \
    X(Context, int8_t, NewGrade, 188)                         \
    X(Context, int8_t, PrintCertif, 189)                      \
    X(Context, int8_t, PrintAim, 190)                         \
    X(Context, int8_t, PrintAiqg, 191)                        \
    X(Context, int16_t, StickMin, 192)                        \
    X(Context, int16_t, StickMax, 194)                        \
    X(Context, int16_t, StickSize, 196)                       \
    X(System, int8_t, UseSerialPort, 198)                     \
    X(Context, int8_t, PassGrade, 199)                        \
    X(Context, int8_t, DmxEnabled, 200)                       \
    X(Context, int8_t, QrEnabled, 201)                        \
    X(Context, int8_t, PrintMil, 202)                         \
    X(Context, int8_t, GrMil130m, 203)                        \
    X(Context, int8_t, DrawHalfModCircles, 204)               \
    X(System, uint16_t, Ddist, 205)                           \
    X(System, int8_t, Secure, 207)                            \
    X(System, int8_t, MetricSystem, 208)                      \
    X(Context, int8_t, InvertImage, 209)                      \
    X(Context, int8_t, ShiftJis, 210)                         \
    X(Context, int8_t, Fast, 211)                             \
    X(System, uint16_t, North, 212)                           \
    X(System, uint16_t, South, 214)                           \
    X(System, uint16_t, East, 216)                            \
    X(System, uint16_t, West, 218)                            \
    X(System, uint16_t, DpmCamera, 220)                       \
    X(System, uint8_t, LedOnDelay, 222)                       \
    X(System, uint16_t, PrintSaveDefaults, 223)               \
    X(Context, uint8_t, UccMode, 225)                         \
    X(Context, uint8_t, CBarCaps, 226)                        \
    X(System, uint8_t, RemoteId, 227)                         \
    X(System, uint8_t, Show2dMenu, 228)                       \
    X(Context, int8_t, AztecEnabled, 229)                     \
    X(Context, uint8_t, TassimoSupport, 230)                  \
    X(Context, uint8_t, TassimoC128, 231)                     \
    X(Context, uint8_t, Mil130PassGrade, 232)                 \
    X(Context, uint8_t, Mil130ExceptPassGrade, 233)           \
    X(System, uint16_t, Cdev, 234)                            \
    X(System, uint8_t, Spin, 236)                             \
    X(System, uint8_t, OptLeft, 237)                          \
    X(Context, uint16_t, Xdim, 238)                           \
    X(Context, uint8_t, Orientation, 240)                     \
    X(Context, uint8_t, LinearAutoDetect, 241)                \
    X(Context, uint8_t, PrintAscii, 242)                      \
    X(Context, int16_t, PointerRow, 243)                      \
    X(Context, int16_t, PointerCol, 245)                      \
    X(Context, int8_t, SuppressFocusWarning, 247)             \
    X(Context, int16_t, LaserSimulationMode, 248)             \
    X(Context, int16_t, XDimMax, 250)                         \
    X(Context, int16_t, XDimMin, 252)                         \
    X(Context, uint8_t, LaserSpotWidth, 254)                  \
    X(Context, uint8_t, AllowEmulatedAperture, 255)           \
    X(Context, int8_t, MaxiEnabled, 256)                      \
    X(Context, int16_t, SymbolCols, 257)                      \
    X(Context, int16_t, SymbolRows, 259)                      \
    X(Context, int16_t, QrReducedQZMode, 261)                 \
    X(Context, int16_t, DataMatrixStabilityMode, 263)         \
    X(Context, uint8_t, UseGlobalAperture, 265)               \
    X(Context, int16_t, DmxAperture, 266)                     \
    X(Context, int16_t, QrAperture, 268)                      \
    X(Context, int16_t, AztecAperture, 270)                   \
    X(Context, int16_t, MaxiAperture, 272)                    \
    X(Context, uint8_t, EnableECCfailGrid, 274)               \
    X(Context, float, NumericPassGrade, 275)                  \
    X(Context, uint8_t, LegacyRSSLguardBarChecking, 279)      \
    X(System, uint8_t, MirrorMode, 280)                       \
    X(Context, uint8_t, AllowLaserEmulation, 281)             \
    X(Context, int8_t, PnEnabled, 282)                        \
    X(Context, int8_t, UseFastBlur, 283)                      \
    X(System, int8_t, Enable2DQuickDecode, 284)               \
    X(Context, int8_t, EnableISO15434, 285)                   \
    X(Context, int8_t, UnicodeData, 286)                      \
    X(System, int16_t, WhiteRefMeasured, 287)                 \
    X(System, int16_t, BlackRefMeasured, 289)                 \
    X(System, uint8_t, UseContinuousGrading, 291)             \
    X(System, uint8_t, SimpleReport, 292)

// Little-endian load and store of an integer or float field at a byte address.
template <typename T>
T settings_load(const uint8_t* at)
{
    // Only numbers are allowed, because each load goes through an integer of the field's width.
    static_assert(std::is_arithmetic<T>::value, "settings fields are numbers");
    using Bits = std::conditional_t<sizeof(T) == 1, uint8_t,
                 std::conditional_t<sizeof(T) == 2, uint16_t, uint32_t>>;
    // Bits is the unsigned integer of the field's width: uint8_t for 1 byte, uint16_t for 2, and
    // uint32_t otherwise. Every table row is 1, 2 or 4 bytes wide (float included). Starting from
    // zero lets each byte be OR-ed into its place.
    Bits bits = 0;
    // Byte i lands at bit 8*i whatever the host's byte order. For example, bytes 0x34 0x12 give
    // 0x1234. Reading one byte at a time also avoids any unaligned access at odd offsets such as
    // 71 or 275.
    for (unsigned i = 0; i < sizeof(T); ++i)
        bits = static_cast<Bits>(bits | static_cast<Bits>(static_cast<Bits>(at[i]) << (8 * i)));
    // T need not be an integer, so the value is built in Bits and only then turned into T.
    T value;
    // Copying the representation reinterprets the bits as T. An int16_t field holding 0xFFFF reads
    // -1, and NumericPassGrade gets its float bits back unchanged.
    std::memcpy(&value, &bits, sizeof value);
    // The returned value is a copy, so the record stays untouched by anything done with it.
    return value;
}

// This is the inverse of settings_load: storing a value and loading it back at the same offset
// gives the same value.
template <typename T>
void settings_store(uint8_t* at, T value)
{
    // The same restriction as the load applies, so a stored field always has the width its load
    // expects.
    static_assert(std::is_arithmetic<T>::value, "settings fields are numbers");
    using Bits = std::conditional_t<sizeof(T) == 1, uint8_t,
                 std::conditional_t<sizeof(T) == 2, uint16_t, uint32_t>>;
    // Bits is uninitialised here because the memcpy below overwrites it completely: T and Bits
    // have the same size for every table type.
    Bits bits;
    // This takes the object representation of value as an unsigned integer, so signed and float
    // fields are stored bit for bit.
    std::memcpy(&bits, &value, sizeof bits);
    // The low byte goes first. Storing Center's 4000 (0x0FA0) writes 0xA0 to byte 10 and 0x0F to
    // byte 11.
    for (unsigned i = 0; i < sizeof(T); ++i)
        at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// The record. For a field F: F() reads it, SetF(v) writes it, F_offset is its
// byte offset and F_type its type.
struct Settings {
    // This is the only data member, which is what lets the size assertion below hold and the
    // record be written out as it stands.
    uint8_t bytes[SETTINGS_RECORD_SIZE];

// Each table row expands to four members. For example, the row for Center gives Center_type
// (uint16_t), Center_offset (10), Center(), which reads bytes 10..11, and SetCenter(). The SOURCE
// column is ignored here.
#define QM_SETTINGS_ACCESSORS(SOURCE, T, NAME, OFFSET)                        \
    using NAME##_type = T;                                                    \
    static constexpr int NAME##_offset = OFFSET;                              \
    T NAME() const { return settings_load<T>(bytes + OFFSET); }               \
    void Set##NAME(T value) { settings_store<T>(bytes + OFFSET, value); }
    // Every field name in the table must be unique, or two rows would declare the same accessors.
    // PLACE_HOLDER at byte 179 gets accessors like any other row.
    QM_SETTINGS_FIELDS(QM_SETTINGS_ACCESSORS)
#undef QM_SETTINGS_ACCESSORS

    // Whether the scan lines run down the image's columns (the ladder
    // orientation), not along its rows.
    bool LadderOrientation() const { return (Camera() & SETTINGS_LADDER_BIT) != 0; }

    // The password fields keep their place in the layout; the engine holds no
    // password and writes zeros there.
    const char* AdminPassword() const { return reinterpret_cast<const char*>(bytes + SETTINGS_ADMIN_PASSWORD_OFFSET); }
    // The pointer looks straight into the record, and no copy is made. A caller reading it as a C
    // string relies on a zero byte within the ten bytes of the field.
    const char* AdvancedPassword() const
    {
        // This is the same view for bytes 54..63. A write through it changes the record itself.
        return reinterpret_cast<const char*>(bytes + SETTINGS_ADVANCED_PASSWORD_OFFSET);
    }
    // This leaves every table field unchanged, because no row lies in bytes 44..63.
    void ClearPasswords()
    {
        // Twenty bytes from offset 44 clear both password fields, 44..53 and 54..63, and stop just
        // before PrintReportGrid at 64.
        std::memset(bytes + SETTINGS_ADMIN_PASSWORD_OFFSET, 0, 2 * SETTINGS_PASSWORD_FIELD_SIZE);
    }
};

// If a member were added beside the byte array, or padding appeared, the size would no longer
// match the file layout. This assertion makes that a compile error.
static_assert(sizeof(Settings) == SETTINGS_RECORD_SIZE, "the record is 293 packed bytes");
// The record is trivially copyable, so assignment, memcpy and writing the bytes to a file all
// carry the exact layout the offsets describe.
static_assert(std::is_trivially_copyable<Settings>::value, "the record is copied as bytes");

// The four built-in records, one per scanner head of the multi-head
// instruments; only the first is used on this device.
extern Settings op_settings1;
// Like op_settings1, this is defined with the built-in values. It can still be chosen as the
// active record through currentSystemSetup.
extern Settings op_settings2;
extern Settings op_settings3;
extern Settings op_settings4;
// Element i points at record i+1; filled by the engine start-up.
extern Settings* op_settings_array[4];
// The active record; op_settings1 from the start.
extern Settings* currentSystemSetup;

// A record with the built-in values: Version 1, S_Size 293, Mid_Zone 500,
// NoiseThresh 8, ElementNoiseThresh 8, Center 4000, ComPort 2, TraverseRamp 10,
// TraverseAccel 10, TraverseLength 4, ZeroAccel 20, ZeroRamp 400,
// ZeroStopRamp 10, ForwardSos 1, every other byte 0.
Settings BuiltInSettings();

// The numeric pass grade a letter pass grade stands for (index 0 F .. 4 A):
// F 0.0, D 0.5, C 1.5, B 2.5, A 3.5; any other index counts as C.
float numeric_pass_grade_for_letter(int letterIndex);
// The letter index a numeric pass grade reaches: 4 from 3.5, 3 from 2.5,
// 2 from 1.5, 1 from 0.5, else 0.
int8_t letter_pass_grade_for_numeric(float grade);
