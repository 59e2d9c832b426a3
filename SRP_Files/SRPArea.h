#pragma once

// Records of the scan reflectance profile store: per code area its bounds,
// its scan profiles (each with its elements and grades) and a 54 x 54 grid of
// module modulation values. Every level owns what it points to.

#include <cstdint>
#include <vector>

constexpr int SRP_MODULATION_GRID = 54;
constexpr int SRP_AREA_GRADES = 34;
constexpr int SRP_SCAN_GRADES = 10;

// A numbered kind of graded parameter; -1 = none.
using SRPParameterType = int32_t;

// One graded parameter, 40 bytes.
struct GradeParameter {
    int32_t value = -1;
    int32_t gradeNumber = -1;   // 4 A .. 0 F
    uint8_t set[5] = {};        // set[0]: an area grade was recorded
    char letter = 'Z';          // Z = none
    uint8_t flag = 0;
    int32_t secondValue = -1;
    SRPParameterType type = -1;
    uint8_t spare[16] = {};
};
static_assert(sizeof(GradeParameter) == 40, "a grade parameter is 40 bytes");

struct SRPElementProperties {
    int32_t threshold = 0;
    int32_t maximum = 0;
    int32_t minimum = 0;
    float left = -1;
    float right = -1;
    double theoreticalWidth = 0;
    uint8_t theoreticalWidthSet = 0;
    uint8_t colour = 0;   // 1 = bar
    uint8_t isLeftQZ = 0;
    uint8_t isRightQZ = 0;
    uint8_t isCenterQZ = 0;
    uint8_t beforeLeftQZ = 0;
    uint8_t afterRightQZ = 0;
};

// One bar or space of a profile with its grades.
class SRPElement {
public:
    SRPElement() = default;
    ~SRPElement();
    SRPElement(const SRPElement &) = delete;
    SRPElement &operator=(const SRPElement &) = delete;

    std::vector<GradeParameter *> grades;
    SRPElementProperties properties;
    GradeParameter *worstGrade = nullptr;
};

struct SRPProperties {
    unsigned char *imageRow = nullptr;
    GradeParameter *grade = nullptr;
    int32_t threshold = -1;
    int32_t numberOfSamples = 0;
    int32_t left = -1;
    int32_t right = -1;
    int32_t leftQZRequirement = 0;
    float leftQZRequirementValue = 0;
    int32_t rightQZRequirement = 0;
    float rightQZRequirementValue = 0;
    int32_t *leftQZSize = nullptr;
    int32_t *rightQZSize = nullptr;
    uint8_t leftQZPassed = 1;
    uint8_t rightQZPassed = 1;
    uint8_t spare[2] = {};
    int32_t centerQZRequirement = 0;
    float centerQZRequirementValue = 0;
    int32_t *centerQZSize = nullptr;
    uint8_t centerQZPassed = 0;
    uint8_t valid = 0;
    uint8_t forward = 1;
    uint8_t ladder = 0;
    int32_t word = 0;
    int32_t sampleRate = 1;
    uint16_t *samples = nullptr;   // owned
    GradeParameter scanGrades[SRP_SCAN_GRADES];
};

// One scan reflectance profile.
class ScanRP {
public:
    ScanRP() = default;
    ~ScanRP();
    ScanRP(const ScanRP &) = delete;
    ScanRP &operator=(const ScanRP &) = delete;

    std::vector<SRPElement *> elements;
    SRPProperties properties;
    uint8_t decImplemented = 0;
};

// One module value of the modulation grid, 24 bytes.
struct ModulationCell {
    uint8_t used;
    uint8_t marked;
    uint8_t spare[2];
    int32_t value;
    uint8_t extra;
    uint8_t spare2[3];
    int32_t column;
    int32_t row;
    int32_t feature;
};
static_assert(sizeof(ModulationCell) == 24, "a modulation cell is 24 bytes");

struct SRPAreaProperties {
    int32_t top = -1;
    int32_t left = -1;
    int32_t right = -1;
    int32_t bottom = -1;
    float scanSlope = 0;
    int32_t zeroScanIndex = -1;
    int32_t leftOffset = 0;
    uint8_t blockNDCData = 0;
    uint8_t shouldWrite = 0;
    uint8_t blockuPDFData = 0;
    int32_t preferredScan = 0;
    int32_t modulationOffset = 0;
    int32_t gradeStandard = 0;
    GradeParameter grades[SRP_AREA_GRADES];
};

// One code area.
class SRPArea {
public:
    SRPArea();
    ~SRPArea();
    SRPArea(const SRPArea &) = delete;
    SRPArea &operator=(const SRPArea &) = delete;

    std::vector<ScanRP *> profiles;
    SRPAreaProperties properties;
    ModulationCell modulation[SRP_MODULATION_GRID][SRP_MODULATION_GRID];
};

// Letter of a grade number: 0 "F", 1 "D", 2 "C", 3 "B", 4 "A", -1 "-",
// any other "F".
char letterGrade(int grade);
