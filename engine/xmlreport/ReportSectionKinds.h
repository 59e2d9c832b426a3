#pragma once

// The report sections by id (the sectionID attribute), shared by every
// section builder and by the application's reader, with the sectionType each
// id is written with.

enum ReportSectionId {
    SECTION_GRADING_INFO = 1,
    SECTION_QUALITY_PARAMETERS = 2,
    SECTION_APPLICATION_SPECIFICATION = 3,
    SECTION_CODE128_ENCODATION = 4,
    SECTION_SCAN_LINES = 5,
    SECTION_GENERAL_CHARACTERISTICS = 6,
    SECTION_ELEMENT_REPORT = 7,
    SECTION_ELEMENT_WIDTHS = 8,
    SECTION_DATA_FORMAT_CHECK = 9,
    SECTION_OVERALL_SYMBOL_GRADE = 10,
    SECTION_SYMBOL_MATRIX_INFO = 11,
    SECTION_PDF417_TABLES = 12,
    SECTION_CODEWORDS = 13,
    SECTION_ISO15415_AVERAGE_RESULTS = 14,
    SECTION_AIM_QUALITY_PARAMETERS = 15,
    SECTION_ASCII_VALUES = 16,
    SECTION_MODULATION_VALUES = 17,
    SECTION_AS9132_CLOCK_TRACK = 18,
    SECTION_TRADITIONAL_PARAMETERS = 19,
    SECTION_AS9132_QUALITY_PARAMETERS = 20,
    SECTION_IMAGE = 21,
    SECTION_ISO29158_QUALITY_PARAMETERS = 22,
    SECTION_SCAN_REFLECTANCE_PROFILE = 23,
    SECTION_ELEMENT_DIMENSION = 24,
    SECTION_ENCODATION_ANALYSIS = 25,
};

constexpr int REPORT_SECTION_COUNT = 25;

// The id as the attribute holds it ("1" to "25"); null outside 1..25.
const char *report_section_id(int id);
// The sectionType of the id; null outside 1..25. The codewords section of a
// PDF417 symbol is a "DataSet" instead.
const char *report_section_type(int id);
