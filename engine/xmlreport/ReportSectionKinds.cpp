/*
 * Maps each report section id in 1..REPORT_SECTION_COUNT to the sectionID text and the sectionType
 * it is written with, through one table indexed by id minus one. Both lookups share the same range
 * check, so any id outside 1..25 gives null from either function instead of reading past the
 * table.
 */
#include "engine/xmlreport/ReportSectionKinds.h"

namespace {

struct SectionKind {
    const char *id;
    const char *type;
};

// Entry n-1 belongs to section id n, so the order must follow the ReportSectionId values; id 21 is
// at index 20 and has type "Image".
const SectionKind kSectionKinds[REPORT_SECTION_COUNT] = {
    {"1", "GradingInfo"}, {"2", "Table"},        {"3", "Table"},     {"4", "Table"},         {"5", "ScanLines"},
    {"6", "Table"},       {"7", "TabularData"},  {"8", "DataSet"},   {"9", "Table"},         {"10", "GradingInfo"},
    {"11", "Table"},      {"12", "Table"},       {"13", "TabularData"}, {"14", "Table"},     {"15", "Table"},
    {"16", "TabularData"}, {"17", "TabularData"}, {"18", "Composite"}, {"19", "Table"},      {"20", "Table"},
    {"21", "Image"},      {"22", "Table"},       {"23", "Image"},    {"24", "DataSet"},      {"25", "Table"},
};

bool known(int id)
{
    return id >= 1 && id <= REPORT_SECTION_COUNT;
}

}  // namespace

const char *report_section_id(int id)
{
    return known(id) ? kSectionKinds[id - 1].id : nullptr;
}

const char *report_section_type(int id)
{
    return known(id) ? kSectionKinds[id - 1].type : nullptr;
}
