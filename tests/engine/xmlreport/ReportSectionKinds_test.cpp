/*
 * Checks the fixed table of report sections. For each id from 1 to 25, report_section_id gives the
 * number as text and report_section_type gives the listed type name; ids 0 and 26, just outside
 * the table, give null. The same rows list the phrase indexes used as section titles together with
 * the text each must hold, so a shifted phrase entry fails with its section id attached. The
 * PhraseTable installs the filled phrase table for the length of the test.
 */
#include "engine/xmlreport/ReportSectionKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/engine/xmlreport/PhraseTable.h"

// Every section id with its type, and the phrase titles the sections use.
TEST(ReportSectionKinds, IdsTypesAndTitles)
{
    // Each titles entry pairs a phrase index with its expected text; an empty list means no phrase
    // is checked for that section.
    struct Row {
        int id;
        const char *type;
        std::vector<std::pair<int, const char *>> titles;
    };
    const Row rows[] = {
        {1, "GradingInfo", {{101, "Verification Grades"}}},
        {2, "Table", {{24, "ANSI/ISO Parameter Avg Values"}, {61, "ISO15415 Quality Parameters"}}},
        {3, "Table", {}},
        {4, "Table", {}},
        {5, "ScanLines", {{59, "Individual Scan Results"}, {90, "Top Row"}, {32, "Bottom Row"}, {204, "Row"}}},
        {6, "Table", {{159, "General Characteristics"}, {53, "General Characteristics & Traditional Parameters"}}},
        {7, "TabularData", {{119, "Bar/Space Width"}}},
        {8, "DataSet", {{46, "Element Widths"}}},
        {9, "Table", {{269, "Data Format Check"}}},
        {10, "GradingInfo", {{267, "Overall Symbol Grade"}}},
        {11, "Table", {{87, "Symbol Matrix Info"}}},
        {12, "Table", {}},
        {13, "TabularData", {{40, "Data Matrix Codewords"}, {140, "Data Matrix Uncorrected Codewords"}, {261, "Codewords"}}},
        {14, "Table", {}},
        {15, "Table", {}},
        {16, "TabularData", {{115, "ASCII Values"}}},
        {17, "TabularData", {{73, "Modulation Values"}}},
        {18, "Composite", {{114, "AS9132 Clock Track Advanced Info"}, {165, "HORZ CLOCK TRACK"}, {237, "VERT CLOCK TRACK"}}},
        {19, "Table", {{224, "Traditional Parameter Values"}}},
        {20, "Table", {}},
        {21, "Image", {{58, "Image"}}},
        {22, "Table", {{22, "ISO29158 Quality Parameters"}}},
        {23, "Image", {{268, "Scan Reflectance Profile"}}},
        {24, "DataSet", {}},
        {25, "Table", {}},
    };
    const PhraseTable phrases;
    for (const Row &row : rows) {
        EXPECT_EQ(std::string(report_section_id(row.id)), std::to_string(row.id));
        EXPECT_STREQ(report_section_type(row.id), row.type) << row.id;
        for (const auto &title : row.titles)
            EXPECT_STREQ(phrases[title.first], title.second) << row.id << " phrase " << title.first;
    }
    EXPECT_EQ(report_section_id(0), nullptr);
    EXPECT_EQ(report_section_type(26), nullptr);
}
