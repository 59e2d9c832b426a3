/*
 * Three value holders are built from two X-macro field lists. Each list entry expands once into a
 * private field with its default initializer, and once into a public getter and setter pair, so
 * names, types and defaults live in one place. QuilmarkSystemSettings adds two fixed-size password
 * texts and a setter for one bit of Camera, while QuilmarkContextSettings holds only its listed
 * fields. QuilmarkSettings creates one system block and two context blocks on the heap, hands out
 * the context blocks through context(), deletes all three in its destructor, and forbids copying
 * so no two holders own the same blocks.
 */
#pragma once

// The application's copy of the engine settings: one block for the instrument
// as a whole and two context blocks (1 for the linear pass, 2 for the
// two-dimensional pass). The objects only store values; the facade copies them
// into the active Settings record before each pass.

#include <cstdint>

// Room for a password text in the settings objects: 9 characters and the
// terminator, the same as its field in the Settings record.
constexpr int SETTINGS_PASSWORD_SIZE = 10;

// X(type, field, default) for every plain field of the system block, in order.
// The two password texts sit between MilFactor and LockOut.
#define QM_SYSTEM_SETTINGS_FIELDS(X)                  \
    X(uint32_t, Version, 0)                           \
    X(uint32_t, S_Size, 0)                            \
    X(uint32_t, Mid_Zone, 500)                        \
    X(uint8_t, NoiseThresh, 8)                        \
    X(uint8_t, ElementNoiseThresh, 2)                 \
    X(uint32_t, Center, 4000)                         \
    X(uint8_t, ComPort, 2)                            \
    X(uint8_t, RotateScan, 0)                         \
    X(int32_t, TraverseRamp, 200)                     \
    X(int32_t, TraverseAccel, 200)                    \
    X(int32_t, ReverseTraverse, 200)                  \
    X(int32_t, TraverseLength, 117)                   \
    X(int32_t, ZeroDirection, 0)                      \
    X(int32_t, ZeroAccel, 200)                        \
    X(int32_t, ZeroRamp, 200)                         \
    X(int32_t, ZeroStopRamp, 0)                       \
    X(int32_t, ForwardSos, 1)                         \
    X(int32_t, WhiteRef, 85)                          \
    X(int32_t, BlackRef, 5)                           \
    X(uint32_t, MilFactor, 570)                       \
    X(int8_t, LockOut, 0)                             \
    X(int8_t, SaveWidMode, 0)                         \
    X(int8_t, DontWait, 0)                            \
    X(uint32_t, FactorPosition, 0)                    \
    X(int32_t, FactorSampleLen, 0)                    \
    X(int32_t, V0, 0)                                 \
    X(int32_t, V1, 255)                               \
    X(int32_t, PotSettings0, 0)                       \
    X(int32_t, PotSettings1, 0)                       \
    X(int32_t, PotSettings2, 0)                       \
    X(int32_t, PotSettings3, 0)                       \
    X(int8_t, LedMode, 0)                             \
    X(uint32_t, MagFactor, 1000)                      \
    X(int8_t, StartDelay, 0)                          \
    X(int8_t, PrintCompanyInfo, 0)                    \
    X(int8_t, DoMatch, 0)                             \
    X(int32_t, ReverseCenter, 4000)                   \
    X(int8_t, MuxSystem, 0)                           \
    X(int8_t, InvertLaserEnable, 0)                   \
    X(int32_t, ForwardSosLen, 10000)                  \
    X(int32_t, ReverseSosLen, 10000)                  \
    X(int8_t, EnableScanlets, 0)                      \
    X(int8_t, PrinterType, 0)                         \
    X(int32_t, WrapLen, 0)                            \
    X(int8_t, PrintPass, 0)                           \
    X(int8_t, ExpandChar, 0)                          \
    X(int32_t, TestValue, 0)                          \
    X(int8_t, CountryCharSet, 0)                      \
    X(int8_t, Camera, 1)                              \
    X(int32_t, Lfcenter, 64000)                       \
    X(int32_t, Lrcenter, 64000)                       \
    X(int32_t, LmagFactor, 0)                         \
    X(int32_t, RevMilFactor, 0)                       \
    X(uint32_t, RevMagFactor, 0)                      \
    X(int32_t, RevLMagFactor, 0)                      \
    X(uint32_t, Baud, 0)                              \
    X(int8_t, OnLine, 0)                              \
    X(int32_t, PixelMil, 200)                         \
    X(int8_t, CorrFact, 0)                            \
    X(int8_t, QuiMaster, 0)                           \
    X(int32_t, QuimasterSampleIterval, 0)             \
    X(int8_t, CameraPort, 0)                          \
    X(int8_t, LiveOn, 1)                              \
    X(int8_t, UseSerialPort, 0)                       \
    X(uint32_t, Ddist, 0)                             \
    X(int8_t, Secure, 0)                              \
    X(uint16_t, North, 0)                             \
    X(uint16_t, South, 0)                             \
    X(uint16_t, East, 0)                              \
    X(uint16_t, West, 0)                              \
    X(uint16_t, DpmCamera, 0)                         \
    X(int8_t, MetricSystem, 0)                        \
    X(uint8_t, LedOnDelay, 0)                         \
    X(uint16_t, PrintSaveDefaults, 0)                 \
    X(uint8_t, RemoteId, 0)                           \
    X(uint8_t, Show2dMenu, 0)                         \
    X(uint16_t, Cdev, 0)                              \
    X(uint8_t, Spin, 0)                               \
    X(uint8_t, OptLeft, 0)                            \
    X(uint8_t, MirrorMode, 0)                         \
    X(uint8_t, UseContinuousGrading, 0)               \
    X(int8_t, Enable2DQuickDecode, 0)                 \
    X(uint8_t, SimpleReport, 0)                       \
    X(int32_t, WhiteRefMeasured, 0)                   \
    X(int32_t, BlackRefMeasured, 0)

// X(type, field, default) for every field of a context block, in order.
#define QM_CONTEXT_SETTINGS_FIELDS(X)                 \
    X(int8_t, PdfEnter, 0)                            \
    X(int8_t, UpdfEnter, 0)                           \
    X(int8_t, RssEnabled, 0)                          \
    X(int8_t, UpcSupp, 0)                             \
    X(int8_t, EnablePharma, 0)                        \
    X(int8_t, MsiEnable, 0)                           \
    X(int8_t, I25Alg, 0)                              \
    X(int8_t, DmxEnabled, 0)                          \
    X(int8_t, QrEnabled, 0)                           \
    X(int8_t, AztecEnabled, 0)                        \
    X(uint8_t, TassimoSupport, 0)                     \
    X(uint8_t, TassimoC128, 0)                        \
    X(uint8_t, CBarCaps, 0)                           \
    X(int32_t, IncludeNd, 1)                          \
    X(int8_t, RapDecodability, 0)                     \
    X(int8_t, SpecularMode, 0)                        \
    X(int32_t, PrintReportSrp, 0)                     \
    X(int32_t, AutoPrint, 1)                          \
    X(int32_t, PrintReportGrid, 0)                    \
    X(int8_t, NegativeMode, 0)                        \
    X(int8_t, PrintElements, 0)                       \
    X(int8_t, PrintTrad, 0)                           \
    X(int8_t, PrintAve, 0)                            \
    X(int8_t, AutoSend, 0)                            \
    X(int8_t, PrintCodewords, 0)                      \
    X(int8_t, PrintSecurity, 0)                       \
    X(int8_t, SendBinary, 0)                          \
    X(int8_t, Diag, 0)                                \
    X(uint8_t, SpotSize, 6)                           \
    X(int32_t, Wavelength, 660)                       \
    X(int8_t, CheckHIBC, 0)                           \
    X(int8_t, AggressiveDigitizing, 0)                \
    X(int8_t, GradeInMatrix, 0)                       \
    X(int8_t, SpecialUecCuttoff, 0)                   \
    X(int8_t, CheckUCC, 0)                            \
    X(int8_t, PrintWoContrast, 0)                     \
    X(int32_t, ImageAperture, 60)                     \
    X(int8_t, DoBlur, 1)                              \
    X(int8_t, WhichDisplayImage, 0)                   \
    X(int8_t, HideGrid, 0)                            \
    X(int8_t, UseSaturatedImage, 0)                   \
    X(int8_t, PLACE_HOLDER, 0)                        \
    X(int8_t, UseDecodeAngles, 0)                     \
    X(int8_t, ShowScans, 0)                           \
    X(int8_t, DotPeen, 0)                             \
    X(int8_t, DisplayInfo, 0)                         \
    X(int8_t, UseModCenters, 0)                       \
    X(int8_t, LightMax, 0)                            \
    X(int8_t, NewGrade, 0)                            \
    X(int8_t, PrintCertif, 0)                         \
    X(int8_t, PrintAim, 0)                            \
    X(int8_t, PrintAiqg, 0)                           \
    X(int32_t, StickMin, 0)                           \
    X(int32_t, StickMax, 0)                           \
    X(int32_t, StickSize, 0)                          \
    X(int8_t, PassGrade, 0)                           \
    X(int8_t, PrintMil, 0)                            \
    X(int8_t, GrMil130m, 0)                           \
    X(int8_t, DrawHalfModCircles, 0)                  \
    X(int8_t, InvertImage, 0)                         \
    X(int8_t, ShiftJis, 0)                            \
    X(int8_t, Fast, 0)                                \
    X(uint8_t, UccMode, 0)                            \
    X(uint8_t, Mil130PassGrade, 0)                    \
    X(uint8_t, Mil130ExceptPassGrade, 0)              \
    X(uint32_t, Xdim, 0)                              \
    X(uint8_t, Orientation, 0)                        \
    X(uint8_t, LinearAutoDetect, 0)                   \
    X(uint8_t, PrintAscii, 0)                         \
    X(int32_t, PointerRow, 0)                         \
    X(int32_t, PointerCol, 0)                         \
    X(int8_t, SuppressFocusWarning, 0)                \
    X(int32_t, LaserSimulationMode, 0)                \
    X(int32_t, XDimMax, 0)                            \
    X(int32_t, XDimMin, 0)                            \
    X(uint8_t, LaserSpotWidth, 0)                     \
    X(uint8_t, AllowEmulatedAperture, 0)              \
    X(int8_t, MaxiEnabled, 0)                         \
    X(int32_t, SymbolCols, 0)                         \
    X(int32_t, SymbolRows, 0)                         \
    X(int32_t, QrReducedQZMode, 0)                    \
    X(int32_t, DataMatrixStabilityMode, 0)            \
    X(uint8_t, UseGlobalAperture, 0)                  \
    X(int32_t, DmxAperture, 50)                       \
    X(int32_t, QrAperture, 50)                        \
    X(int32_t, AztecAperture, 50)                     \
    X(int32_t, MaxiAperture, 50)                      \
    X(uint8_t, EnableECCfailGrid, 0)                  \
    X(float, NumericPassGrade, 0.0f)                  \
    X(uint8_t, LegacyRSSLguardBarChecking, 0)         \
    X(uint8_t, AllowLaserEmulation, 0)                \
    X(int8_t, PnEnabled, 0)                           \
    X(int8_t, UseFastBlur, 0)                         \
    X(int32_t, NumScans, 10)                          \
    X(int8_t, EnableISO15434, 0)                      \
    X(int8_t, UnicodeData, 0)

// Settings of the instrument as a whole.
class QuilmarkSystemSettings {
public:
// Each entry X(T, NAME, D) becomes GetSystemNAME, which returns the field, and SetSystemNAME,
// which stores the argument unchanged. For example, X(uint32_t, MilFactor, 570) yields
// GetSystemMilFactor() and SetSystemMilFactor(uint32_t). No range is checked, so a setter accepts
// any value of the field's type.
#define QM_SYSTEM_ACCESSORS(T, NAME, DEFAULT)          \
    T GetSystem##NAME() const { return NAME; }         \
    void SetSystem##NAME(T value) { NAME = value; }
    // Expanding the list here puts every accessor in the public section. The macro is undefined
    // right afterwards so its name is free for the private expansion below.
    QM_SYSTEM_SETTINGS_FIELDS(QM_SYSTEM_ACCESSORS)
#undef QM_SYSTEM_ACCESSORS

    // Texts longer than 9 characters are cut so the stored text stays terminated.
    void SetSystemAdminPassword(const char* text);
    void SetSystemAdvancedPassword(const char* text);
    // Returns a pointer into this block's own array, not a copy. It stays valid only while the
    // block exists, and a later set changes the text it points to. The text is terminated because
    // the setters zero-fill the field and copy at most SETTINGS_PASSWORD_SIZE - 1 characters.
    const char* GetSystemAdminPassword() const { return AdminPassword; }
    const char* GetSystemAdvancedPassword() const { return AdvancedPassword; }

    // Sets or clears the ladder-orientation bit (value 4) of Camera.
    void SetSystemLadderOrientation(uint8_t on);

private:
// Expanding the same list a second time declares each field with a default member initializer. A
// newly made block therefore holds the listed defaults without any constructor code, for example
// Mid_Zone 500, Center 4000, MilFactor 570 and Camera 1.
#define QM_SYSTEM_FIELD(T, NAME, DEFAULT) T NAME = DEFAULT;
    // Fields are declared in the order the list gives them, so a change to the list changes this
    // layout and the accessors together.
    QM_SYSTEM_SETTINGS_FIELDS(QM_SYSTEM_FIELD)
#undef QM_SYSTEM_FIELD
    // The engine holds no password: both start empty.
    char AdminPassword[SETTINGS_PASSWORD_SIZE] = {};
    // Empty braces zero every byte of both arrays, so each getter returns an empty text until its
    // setter is called.
    char AdvancedPassword[SETTINGS_PASSWORD_SIZE] = {};
};

// Settings of one verification pass.
class QuilmarkContextSettings {
public:
// Accessors for a context block carry the Context prefix. For example, X(int32_t, Wavelength, 660)
// gives GetContextWavelength() and SetContextWavelength(int32_t). Like the system setters, they
// store the argument without any check.
#define QM_CONTEXT_ACCESSORS(T, NAME, DEFAULT)         \
    T GetContext##NAME() const { return NAME; }        \
    void SetContext##NAME(T value) { NAME = value; }
    // Placed in the public section, so every listed context field can be read and written through
    // its pair.
    QM_CONTEXT_SETTINGS_FIELDS(QM_CONTEXT_ACCESSORS)
#undef QM_CONTEXT_ACCESSORS

private:
// Defaults come from the list's third column, so a new context block starts with values such as
// SpotSize 6, Wavelength 660, ImageAperture 60, the four symbol apertures at 50, NumScans 10 and
// NumericPassGrade 0.0f. Both context blocks start identical, and they differ only after their
// setters are called.
#define QM_CONTEXT_FIELD(T, NAME, DEFAULT) T NAME = DEFAULT;
    QM_CONTEXT_SETTINGS_FIELDS(QM_CONTEXT_FIELD)
#undef QM_CONTEXT_FIELD
};

// The holder the facade owns: the system block and the two context blocks.
class QuilmarkSettings {
public:
    // Creates the three blocks with new in declaration order: system first, then context 1, then
    // context 2.
    QuilmarkSettings();
    // Deletes the three blocks. After that, any pointer taken from context() or from the public
    // members no longer refers to a live block.
    ~QuilmarkSettings();
    // Copying is removed because a member-wise copy would share the three raw pointers, and the
    // destructors of both holders would then delete the same blocks.
    QuilmarkSettings(const QuilmarkSettings&) = delete;
    // Assignment is removed for the same reason: it would overwrite this holder's pointers and
    // leave its own blocks undeleted, while the two holders later delete the same ones.
    QuilmarkSettings& operator=(const QuilmarkSettings&) = delete;

    // Context 2 for 2, context 1 for every other value.
    QuilmarkContextSettings* context(int number) const { return number == 2 ? contextSettings2 : contextSettings1; }

    // The member is public but owned by this holder. Callers may read and write the block through
    // it, but deleting it or pointing it elsewhere would make the destructor free something this
    // holder did not create.
    QuilmarkSystemSettings* systemSettings;
    // context() returns this block for every number except 2. For example, 0, 1, 3 and -1 all
    // select it.
    QuilmarkContextSettings* contextSettings1;
    // context() returns this block only when the number is exactly 2.
    QuilmarkContextSettings* contextSettings2;
};
