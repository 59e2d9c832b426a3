#pragma once

// The engine facade: the one object through which the application drives the
// engine. It owns the settings objects, the report phrase table, the report
// identity texts, the symbol decode list, the scan reflectance profile store
// and the white-balance gains; it starts the engine once and prepares and
// closes each verification. One instance per process.

#include <cstdint>
#include <type_traits>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/QuilmarkSettings.h"
#include "QuilmarkCore/Settings.h"
#include "engine/xmlreport/XmlReportFrame.h"

class SRPMgr;
struct SymbolDecodeInfo;

// Identity texts hold 31 characters and the terminator.
constexpr int IDENTITY_TEXT_SIZE = 32;
// One white-balance gain per pixel of the largest camera frame.
constexpr int WB_GAIN_COUNT = 4977600;

// The white-balance gain table, all 1 until gains are loaded. Most facades
// never load any: the ten megabytes stay untouched system pages and the
// neutral gains are written on the first look at the table.
class WhiteBalanceGains {
public:
    uint16_t* data()
    {
        fill();
        return gains;
    }
    const uint16_t* data() const
    {
        fill();
        return gains;
    }
    operator uint16_t*() { return data(); }
    operator const uint16_t*() const { return data(); }

private:
    void fill() const;

    mutable bool filled = false;
    mutable uint16_t gains[WB_GAIN_COUNT];
};

// A settings field as the facade's accessors hand it out: widened with the
// field's signedness.
template <typename T>
using SettingValue = std::conditional_t<std::is_floating_point<T>::value, T,
                                        std::conditional_t<std::is_signed<T>::value, int32_t, uint32_t>>;

#define QM_SETTING_ACCESSOR_PAIR(GETTER, SETTER, FIELD)                                             \
    static SettingValue<Settings::FIELD##_type> GETTER() { return currentSystemSetup->FIELD(); }    \
    static void SETTER(SettingValue<Settings::FIELD##_type> value)                                  \
    {                                                                                               \
        currentSystemSetup->Set##FIELD(static_cast<Settings::FIELD##_type>(value));                 \
    }
// A flag whose getter answers 1 for any non-zero byte.
#define QM_SETTING_FLAG_PAIR(GETTER, SETTER, FIELD)                                                 \
    static uint32_t GETTER() { return currentSystemSetup->FIELD() != 0 ? 1u : 0u; }                 \
    static void SETTER(SettingValue<Settings::FIELD##_type> value)                                  \
    {                                                                                               \
        currentSystemSetup->Set##FIELD(static_cast<Settings::FIELD##_type>(value));                 \
    }
#define QM_SETTING_ACCESSOR(WORD, FIELD) QM_SETTING_ACCESSOR_PAIR(GetSetting##WORD, SetSetting##WORD, FIELD)

// X(word, field): the pair GetSetting<word> / SetSetting<word> of the active
// record's field.
#define QM_FACADE_SETTING_ACCESSORS(X)                                                              \
    X(Version, Version) X(S_size, S_Size) X(MidZone, Mid_Zone) X(NoiseThresh, NoiseThresh)          \
    X(ElementNoiseThresh, ElementNoiseThresh) X(Center, Center) X(ComPort, ComPort)                 \
    X(RotateScan, RotateScan) X(TraverseRamp, TraverseRamp) X(TraverseAccel, TraverseAccel)         \
    X(ReverseTraverse, ReverseTraverse) X(TraverseLength, TraverseLength)                           \
    X(ZeroDirection, ZeroDirection) X(ZeroAccel, ZeroAccel) X(ZeroRamp, ZeroRamp)                   \
    X(ZeroStopRamp, ZeroStopRamp) X(ForwardSos, ForwardSos) X(WhiteRef, WhiteRef)                   \
    X(BlackRef, BlackRef) X(IncludeNd, IncludeNd) X(PrintReportSrp, PrintReportSrp)                 \
    X(MilFactor, MilFactor) X(AutoPrint, AutoPrint) X(PrintReportGrid, PrintReportGrid)             \
    X(NegativeMode, NegativeMode) X(LockOut, LockOut) X(I25Alg, I25Alg)                             \
    X(SaveWidMode, SaveWidMode) X(DontWait, DontWait) X(FactorPosition, FactorPosition)             \
    X(FactorSampleLen, FactorSampleLen) X(PrintElements, PrintElements) X(PrintTrad, PrintTrad)     \
    X(V0, V0) X(V1, V1) X(PotSettings0, PotSettings0) X(PotSettings1, PotSettings1)                 \
    X(PotSettings2, PotSettings2) X(PotSettings3, PotSettings3) X(LedMode, LedMode)                 \
    X(MagFactor, MagFactor) X(PrintAve, PrintAve) X(EnablePharma, EnablePharma)                     \
    X(StartDelay, StartDelay) X(AutoSend, AutoSend) X(PrintCodewords, PrintCodewords)               \
    X(PrintSecurity, PrintSecurity) X(RapDecodability, RapDecodability)                             \
    X(PrintCompanyInfo, PrintCompanyInfo) X(DoMatch, DoMatch) X(ReverseCenter, ReverseCenter)       \
    X(MuxSystem, MuxSystem) X(InvertLaserEnable, InvertLaserEnable) X(SendBinary, SendBinary)       \
    X(Diag, Diag) X(SpotSize, SpotSize) X(Wavelength, Wavelength) X(ForwardSosLen, ForwardSosLen)   \
    X(ReverseSosLen, ReverseSosLen) X(EnableScanlets, EnableScanlets) X(PdfEnter, PdfEnter)         \
    X(UPdfEnter, UpdfEnter) X(RSSEnabled, RssEnabled) X(CheckHIBC, CheckHIBC) X(UpcSupp, UpcSupp)   \
    X(WrapLen, WrapLen) X(PrintPass, PrintPass) X(ExpandChar, ExpandChar)                           \
    X(AggressiveDigitizing, AggressiveDigitizing) X(GradeInMatrix, GradeInMatrix)                   \
    X(SpecialUecCuttoff, SpecialUecCuttoff) X(TestValue, TestValue)                                 \
    X(CountryCharSet, CountryCharSet) X(CheckUCC, CheckUCC) X(PrintWoContrast, PrintWoContrast)     \
    X(Camera, Camera) X(LForcenter, Lfcenter) X(LRevcenter, Lrcenter) X(LmagFactor, LmagFactor)     \
    X(RevMilFactor, RevMilFactor) X(RevMagFactor, RevMagFactor) X(RevLMagFactor, RevLMagFactor)     \
    X(Baud, Baud) X(OnLine, OnLine) X(ImageAperature, ImageAperture) X(DoBlur, DoBlur)              \
    X(PixelMil, PixelMil) X(CorrFact, CorrFact) X(QuiMaster, QuiMaster)                             \
    X(QuimasterSampleIterval, QuimasterSampleIterval) X(CameraPort, CameraPort)                     \
    X(SpecularMode, SpecularMode) X(WhichDisplayImage, WhichDisplayImage) X(HideGrid, HideGrid)     \
    X(UseSaturatedImage, UseSaturatedImage) X(PLACE_HOLDER, PLACE_HOLDER)                           \
    X(UseDecodeAngles, UseDecodeAngles) X(ShowScans, ShowScans) X(DotPeen, DotPeen)                 \
    X(DisplayInfo, DisplayInfo) X(MsiEnable, MsiEnable) X(LiveOn, LiveOn)                           \
    X(UseModCenters, UseModCenters) X(LightMax, LightMax) X(NewGrade, NewGrade)                     \
    X(PrintCertif, PrintCertif) X(PrintAim, PrintAim) X(PrintAIQG, PrintAiqg)                       \
    X(StickMin, StickMin) X(StickMax, StickMax) X(StickSize, StickSize)                             \
    X(UseSerialPort, UseSerialPort) X(DmxEnabled, DmxEnabled) X(QrEnabled, QrEnabled)               \
    X(PrintMil, PrintMil) X(GrMil130m, GrMil130m) X(DrawHalfModCircles, DrawHalfModCircles)         \
    X(D_Dist, Ddist) X(Secure, Secure) X(MetricSystem, MetricSystem) X(InvertImage, InvertImage)    \
    X(ShiftJis, ShiftJis) X(Fast, Fast) X(North, North) X(South, South) X(East, East)               \
    X(West, West) X(DpmCamera, DpmCamera) X(LedOnDelay, LedOnDelay)                                 \
    X(PrintSaveDefaults, PrintSaveDefaults) X(UccMode, UccMode) X(CBarCaps, CBarCaps)               \
    X(RemoteId, RemoteId) X(Show2dMenu, Show2dMenu) X(AztecEnabled, AztecEnabled)                   \
    X(TassimoSupport, TassimoSupport) X(TassimoC128, TassimoC128)                                   \
    X(Mil130PassGrade, Mil130PassGrade) X(Mil130ExceptPassGrade, Mil130ExceptPassGrade)             \
    X(Cdev, Cdev) X(Spin, Spin) X(Left, OptLeft) X(X_Dim, Xdim) X(Orientation, Orientation)         \
    X(LinearAutoDetect, LinearAutoDetect) X(PrintAscii, PrintAscii) X(PointerRow, PointerRow)       \
    X(PointerCol, PointerCol) X(ImageMaxXDim, XDimMax) X(ImageMinXDim, XDimMin)                     \
    X(LaserSpotWidth, LaserSpotWidth) X(MaxiEnabled, MaxiEnabled)                                   \
    X(QRReducedQZMode, QrReducedQZMode) X(DataMatrixStabilityMode, DataMatrixStabilityMode)         \
    X(DMXImageAperature, DmxAperture) X(QRImageAperature, QrAperture)                               \
    X(AztecImageAperature, AztecAperture) X(MaxiImageAperature, MaxiAperture)                       \
    X(PnEnabled, PnEnabled) X(UseFastBlur, UseFastBlur)

class QuilmarkCore {
public:
    QuilmarkCore();
    ~QuilmarkCore();
    QuilmarkCore(const QuilmarkCore&) = delete;
    QuilmarkCore& operator=(const QuilmarkCore&) = delete;

    // Engine start, once per process: sets the image size, runs the engine
    // start-up and sets the three views. Returns the start-up's result.
    int InitQuilmark(unsigned rows, unsigned columns);
    void IsHardwarePresent(bool present);

    // Identity texts for the reports. Each is copied up to its buffer's size
    // (31 characters) and always terminated; a null text counts as empty.
    void SetVerifyDateTime(const char* date, const char* time);
    void SetUnitSerial(const char* text);
    void SetSoftwareVersion(const char* text);
    // Keeps the text up to its second colon ("2015-06-01 10:20:30" gives
    // "2015-06-01 10:20"); the caller's text is left as it is.
    void SetLastCalibrationDate(const char* text);
    // User texts of the report header (255 characters each). A non-empty user
    // name is also printed as the operator.
    void SetUserData(const char* userName, const char* companyName, const char* companyLogoUrl,
                     const char* batchNumber, const char* jobNumber, const char* productName);
    void SetUserName(const char* name);

    // Per verification.
    void CloseReportFiles();
    // Arms the engine and opens the report files: "print.txt" is appended to
    // when appendA or appendB is non-zero, else emptied; "tsp.dat" is emptied.
    void PreScan(unsigned char lights, int appendA, int appendB);
    // Empties "serial.txt" unless appendA or appendB is non-zero.
    void InitReportFiles(int appendA, int appendB);
    // Copies a frame into the camera plane. Returns 1, or 0 (nothing copied)
    // for a null frame, an engine that did not start, or a frame of another
    // size than the engine was started with.
    int PrepareCameraImage(const unsigned char* frame, unsigned rows, unsigned columns);
    void SetSourceImageFromHardware(const unsigned char* frame);
    void InitializeReport();
    void AddVerificationResultsToReport();
    void FinalizeReport();
    void InitSrp(int unused, int areas);
    int Decoded1D();
    int Decoded2D();
    // The engine file that a decoder of the last VerifySymbol needed and
    // could not use ("DTDIST.DAT"), and why ("2786 records, 2787 needed");
    // empty texts when every decoder it ran had its files. The linear pass
    // needs the codeword decode table: its composite and MicroPDF417 search
    // runs whatever the settings, its PDF417 search when they switch it on.
    const char* GetUnusableEngineFile() const;
    const char* GetUnusableEngineFileReason() const;
    void AbortVerification();
    // 1 when the last VerifySymbol was aborted: cancelled before it decoded
    // anything, as decided when its passes ended. A cancel that came later,
    // or a verification that never reached its passes, is no abort.
    int VerificationAborted();

    // Fills the report phrase table.
    void SetReportStrings();
    // Replaces phrase index (0..304) with text as printf prints it without
    // arguments: "%%" becomes one percent sign. An index outside the table, a
    // text of 150 characters or more, or any other conversion is refused with
    // a message and the phrase is left as it was.
    void SetInputReportStrings(int index, char* text);

    // Callback hook setters.
    void CaptureImage(CaptureVideoImageFn fn);
    void SetClearGridFunc(ClearGridFn fn);
    void Draw_LineFunc(DrawLineFn fn);
    void SetCodeAreaFunc(SetCodeAreaFn fn);
    void DrawACircleFunc(DrawACircleFn fn);
    void PixelOnScreenFunc(PixelOnScreenFn fn);
    void SetCameraLightsFunc(SetCameraLightsFn fn);
    void DrawSegmentLineFunc(DrawSegmentLineFn fn);
    void SetExposureVideo(SetVideoExposureFn fn);
    void SetCaptureShadeCorrectedImage(CaptureShadeCorrectedImageFn fn);
    void SaveDebugInfoFunc(SaveDebugInfoFn fn);
    void StoreImageUsedToDecodeFunc(StoreImageUsedToDecodeFn fn);
    void ProcessASCIICharsFunc(ProcessCharactersFn fn);
    void ProcessKanjiCharsFunc(ProcessCharactersFn fn);

    // Copies the system settings and context 2 (for 2) or context 1 (any
    // other value) into the active record.
    void SetQuilmarkSettings(unsigned char context);
    // Number of steps of the engine record's current scan area.
    void SetNumSteps(int steps);
    void ResetSymbolDecodeInfoList(int slots);
    void ResetSymbolDecodeInfoListCount();
    int GetSymbolDecodeInfoListCount();
    // One verification of the frame the facade holds: passMask bit value 1
    // runs the linear pass, 2 the two-dimensional pass when nothing linear
    // decoded; one record per symbol goes to the symbol decode list. Returns
    // 1, or 0 (nothing verified) when the engine did not start.
    int VerifySymbol(bool laser, unsigned scanLength, unsigned areaIndex, int appendB, unsigned top,
                     unsigned bottom, unsigned left, unsigned right, bool capture, unsigned short decodeMode,
                     unsigned short passMask);

    int GetNumSteps();
    void SetCurrentStep(long step);
    long GetCurrentStep();

    // Operations on the active record.
    // Sets (non-zero) or clears bit value 4 of Camera.
    void SetLadderOrientation(unsigned char on);
    // With bit 7 of SpotSize set, SpotSize becomes LaserSpotWidth with bit 7.
    void RestoreLaserSpot();
    void ReadSystemSettingsFromFile();
    void ReadCalibrationSettingsFromFile();

    // Camera calibration, direct-part-marking exposure and white balance.
    // One calibration step on the frame: the next exposure, 0 when finished;
    // the direct-part-marking step (dpm non-zero) answers -1.0 for a frame
    // with the lights off next. A frame that cannot be taken (engine not
    // started, no frame, another geometry) answers -1.0 and changes nothing.
    double CalibrateCamera(unsigned char* frame, unsigned rows, unsigned columns, double exposure, bool dmxCard,
                           char dpm, unsigned char areaSelected);
    void SetSystemPixDimmed(char dimmed);
    // 1 once a calibration symbol gave the pixel size.
    char GetSystemPixDimmed();
    // Measures the pixel size on the next Data Matrix verification of the
    // whole frame, which this runs; the argument is not used.
    void SetPixelDimension(int);
    void SetSetPixDimension(char request);
    // The lighting record: exposure, video brightness and contrast, and the
    // calibrated white and black grey levels.
    double GetLuminationGain();
    void SetLuminationGain(double gain);
    unsigned GetLuminationBrightness();
    void SetLuminationBrightness(unsigned brightness);
    unsigned GetLuminationContrast();
    void SetLuminationContrast(unsigned contrast);
    unsigned GetLuminationMax();
    void SetLuminationMax(unsigned level);
    unsigned GetLuminationMin();
    void SetLuminationMin(unsigned level);
    // One exposure step measured on the caller's frame: the next exposure.
    double AdjustImageDPM(unsigned char* frame, int columns, int rows, int top, int bottom, int left, int right,
                          double exposure, unsigned char skipCopy);
    void InitAdjustDPMImage();
    int CheckDPMImageAdjusted(int top, int bottom, int left, int right);
    // The older camera path's capture-and-adjust step (set_contr_bright).
    int AdjustContrastBrightness(int a, int b, int top, int bottom, int left, int right,
                                 unsigned short useDisplayImage);
    // Rmax of the last exposure or calibration step.
    unsigned GetAdjustImgMax();
    double GetDpmCalibratedGain();
    double SetExposureTime(double t);
    void SetInCalibrateMode(unsigned short on);
    unsigned short GetInCalibrateMode();
    void SetWhiteBalanceBlackLevel(unsigned short level) { wbBlackLevel = level; }
    unsigned short GetWhiteBalanceBlackLevel() const { return wbBlackLevel; }
    // The black level of an unlit frame (compute false), or the gains of a
    // white frame saved to both files (compute true): the black level, or
    // negative when the frame is missing or a file could not be written.
    int CalibrateWhiteBalance(unsigned char* pixels, bool compute, char* factorsFile, char* legacyFile);
    // Loads the gains from the spectrum file; a header-less file there is an
    // old gain file, converted once into both files. 1 when loaded, 0 (the
    // gains as they were) when unopenable, short, of another version or not
    // convertible.
    int LoadShadeArrayFromFile(const char* factorsFile, const char* legacyFile);
    // The first call loads "advcal1.dat" and answers its result; later calls
    // answer nonzero without loading.
    int LoadAdvancedFiles();
    // Shading correction of a x b pixels in place; 1 when corrected, 0 (the
    // pixels as they were) when no gains were ever loaded.
    int ApplyWhiteBalanceCorrection(unsigned char* pixels, int a, int b);

    // Focus of the engine image: the laser spot against its reference, and
    // the wavelet sharpness of a window.
    float CheckFocusState(bool setReference);
    float CheckWaveletFocus(unsigned colStart, unsigned colEnd, unsigned rowStart, unsigned rowEnd);
    int GetFocusLaserRow();
    int GetFocusLaserCol();
    // The report notes that the focus warning was overridden.
    void SetFocusOverrideUsed(bool used);
    bool GetFocusOverrideUsed();

    // Engine state.
    void SetCodeArea(unsigned top, unsigned bottom, unsigned left, unsigned right);
    // Bounded copies of each non-null text: the instrument serial number
    // (15 characters) and the working folder (255) that name the correction
    // files of the legacy laser scans.
    void SetNativeParams(const char* serial, const char* workingDir);
    void SetImageFileName(const char* name);
    void SetIsGetFromFile(char on);
    void SetRemoteInfo(unsigned char dpmCamera, int type);
    void SetIsMultiMode(unsigned char on);
    unsigned char GetIsMultiMode();
    void SetVerificationSymbolID(int id);
    void InitAngles();
    void SetStartDecodeAngle(char n);
    char GetStartDecodeAngle();
    int GetReflToA2D(int percent);
    int GetAdToRefl(int value);
    void CorrectSrp(unsigned char* profile, int forward);
    int CaptureImageFromRemote();

    // Legacy laser scans.
    void InitLaserNewDecode();
    void AnalyzeCapturedScan(int row, unsigned char dir);
    // 1 when both flatness files of the CameraPort setting open for reading.
    int GetLaserFlatnessFilesValid();

    // Symbol decode list queries for the overlays. An index outside the list
    // or the record's grid answers 0, and so does every query of an engine
    // that did not start.
    unsigned GetSymbolSymbology(int i);
    int GetSymbolRows(int i);
    int GetSymbolCols(int i);
    int GetSymbolQZmodules(int i);
    double GetSymbolDiameter(int i);
    double GetCenterYDir(int i, unsigned char ideal, int r, int c);
    double GetCenterXDir(int i, unsigned char ideal, int r, int c);
    int GetCircleColor(int i, int r, int c);
    int GetSymbolResultsAvailable(int i);
    int GetSymbolNumDataRegions(int i);
    int GetNumberOfDefinedRegions(int i);
    int GetRegionVertexCount(int i, int k);
    double GetRegionYDir(int i, int k, int v);
    double GetRegionXDir(int i, int k, int v);
    int GetRegionYCoordinate(int i, int k, int v);
    int GetRegionXCoordinate(int i, int k, int v);
    int GetRegionEdgeColor(int i, int k, int v);
    int GetIsVerifyValid();
    int GetLinearAreaTop();
    int GetLinearAreaBottom();
    int GetLinearAreaLeft();
    int GetLinearAreaRight();

    // Accessors of the active record.
    QM_FACADE_SETTING_ACCESSORS(QM_SETTING_ACCESSOR)
    QM_SETTING_ACCESSOR_PAIR(GetLaserSimulationMode, SetLaserSimulationMode, LaserSimulationMode)
    QM_SETTING_ACCESSOR_PAIR(GetAllowEmulatedAperture, SetAllowEmulatedAperture, AllowEmulatedAperture)
    QM_SETTING_ACCESSOR_PAIR(GetLegacyRSSLguardBarChecking, SetLegacyRSSLguardBarChecking,
                             LegacyRSSLguardBarChecking)
    QM_SETTING_ACCESSOR_PAIR(GetAllowLaserEmulation, SetAllowLaserEmulation, AllowLaserEmulation)
    QM_SETTING_FLAG_PAIR(GetSettingMirrorMode, SetSettingMirrorMode, MirrorMode)
    QM_SETTING_FLAG_PAIR(GetSettingSuppressFocusWarning, SetSettingSuppressFocusWarning, SuppressFocusWarning)
    QM_SETTING_FLAG_PAIR(GetEnableECCfailGrid, SetEnableECCfailGrid, EnableECCfailGrid)
    static int32_t GetSettingWhiteRefMeasured() { return currentSystemSetup->WhiteRefMeasured(); }
    static int32_t GetSettingBlackRefMeasured() { return currentSystemSetup->BlackRefMeasured(); }
    static void SetSettingUseContinuousGrade(uint32_t on)
    {
        currentSystemSetup->SetUseContinuousGrading(static_cast<uint8_t>(on));
    }
    static int32_t GetSettingPrinterType() { return currentSystemSetup->PrinterType(); }
    // Also kept in op_settings1, where the report output reads it.
    static void SetSettingPrinterType(int32_t type);
    // The letter pass grade (0 F .. 4 A) and the numeric one always describe
    // the same pass grade: each setter also sets the other field.
    static void SetSettingPassGrade(char grade);
    static void SetSettingNumericPassGrade(float grade);
    static int32_t GetSettingPassGrade() { return currentSystemSetup->PassGrade(); }
    static float GetSettingNumericPassGrade() { return currentSystemSetup->NumericPassGrade(); }
    static Settings* GetCurrentSettings() { return currentSystemSetup; }

    unsigned char** thresholdView;
    unsigned char** processedView;
    unsigned char** cameraView;
    QuilmarkSettings* settingsHolder;

private:
    friend struct QuilmarkCoreInspector;

    // Sets the three views from the active record.
    void SetImageViews();
    // Makes area of the profile store current; without a store no area is.
    void SelectProfileArea(int area);
    // Frees every record of the symbol decode list and its slot table.
    void FreeSymbolDecodeInfoList();
    // Appends a record to the symbol decode list; a record beyond its slots
    // is dropped (false).
    bool AppendSymbolDecodeInfo(SymbolDecodeInfo* info);
    // The record at index i, or null.
    const SymbolDecodeInfo* SymbolRecord(int i) const;

    UserInformation userInfo;
    char verifyTime[IDENTITY_TEXT_SIZE];
    char verifyDate[IDENTITY_TEXT_SIZE];
    char unitSerial[IDENTITY_TEXT_SIZE];
    char softwareVersion[IDENTITY_TEXT_SIZE];
    char lastCalibrationDate[IDENTITY_TEXT_SIZE];
    int symbolCount;
    int symbolCapacity;
    SRPMgr* srpManager;
    SymbolDecodeInfo** symbolList;
    uint16_t wbBlackLevel;
    WhiteBalanceGains wbGains;
    uint8_t wbLoaded;
    // The gains came from a calibration or a file: the gains of 1 the
    // facade starts with would darken every frame to its black level.
    bool wbGainsValid;
    uint8_t decoded2D;
    // The last VerifySymbol ran its linear pass without a decode table.
    bool decodeTableMissed = false;
};
