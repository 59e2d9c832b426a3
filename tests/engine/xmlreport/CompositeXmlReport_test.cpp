// The XML entry of a complete composite from hand-set accumulators: its
// name, the overall grade (the lower of the linear symbol grade and the
// stacked-symbol grade) and the nested entries of the two parts.

#include "engine/xmlreport/CompositeXmlReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/linear/Gs1BitFields.h"
#include "engine/report/ReportText.h"
#include "engine/stacked/CodewordGrading.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/XmlReportFrame.h"
#include "engine/xmlreport/XmlWriter.h"
#include "tests/engine/report/CompositeFixture.h"
#include "tests/engine/report/LinearFixture.h"
#include "tests/engine/xmlreport/PhraseTable.h"
#include "tests/engine/xmlreport/StackedXmlSetUp.h"
#include "tests/engine/xmlreport/XmlText.h"
#include "tests/support/TempDir.h"

using namespace BWXmlReport;

namespace {

// Scan values handed to CompositeAccumulators for both parts.
const ScanSpec kScan = {true, "AAAAAAAAA", 80, 8, 72, 50, 80, 5, 70, 10, 4};

class CompositeXmlReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stacked globals describe a consistent component: 3 rows by 4 columns give the 12
        // codewords, with seclevel 4, total_ecc 6, no errors or erasures, and uec_percent at 100.
        qmtest::plain_stacked_xml_settings();
        op_settings1.SetPassGrade(0);
        numrows = 3;
        numcols = 4;
        num_codewords = 12;
        seclevel = 4;
        total_ecc = 6;
        num_errors = num_erasures = 0;
        uec_percent = 100;
        // No codeword or error-index arrays are supplied, so both pointers are null.
        codewords = nullptr;
        errindexes = nullptr;
    }

    void TearDown() override
    {
        // These globals outlive the test, so they are returned to zero for the next one.
        c_detected = 0;
        cca_updf_decoded = 0;
        u_chars = 0;
        numrows = numcols = num_codewords = seclevel = total_ecc = 0;
        uec_percent = 0;
    }

    void install(int linearTenths, int componentTenths) { parts.install(linearTenths, componentTenths); }

    // Takes ownership of the element: it is written and deleted, and the writer's block closes the
    // file before it is read back.
    std::string write(ElementBase *element)
    {
        {
            XmlWriter writer(dir.file("e.xml").c_str());
            element->AddElementToReport(&writer);
            delete element;
        }
        return qmtest::readFile(dir.file("e.xml"));
    }

    qmtest::TempDir dir;
    PhraseTable phrases;
    CompositeAccumulators parts{kScan};
    LinearAccumulator &component = parts.component;
};

// The letter of a grade in tenths g is "FDCBAX-"[(g + 5) / 10]: 2.5 is a B.
TEST_F(CompositeXmlReportTest, OverallGradeIsTheLowerPartAndBothEntriesAreNested)
{
    struct Case {
        int linear, component;
        const char *grade, *value;
    };
    // Worked cases: 38 and 25 give 25, and (25 + 5) / 10 = 3 picks B; 36 and 24 give 24, and 29 /
    // 10 = 2 picks C; 40 and 40 give 45 / 10 = 4, an A.
    const Case cases[] = {
        {30, 35, "B", "3.0"},
        {38, 25, "B", "2.5"},
        {36, 24, "C", "2.4"},
        {40, 40, "A", "4.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Each case reinstalls both parts' grades, in tenths, before building the entry.
        install(c.linear, c.component);
        const std::string xml = write(CreateCompositeSymbolData(&qm));
        // There are three entries: the composite itself, then the linear part and the component
        // nested inside it.
        const std::vector<std::string> names = qmtest::texts(xml, "SymbologyType");
        ASSERT_EQ(names.size(), 3u) << xml;
        EXPECT_EQ(names[0], "GS1 Composite (EAN13+CCA)");
        EXPECT_EQ(names[1], "EAN13");
        EXPECT_EQ(names[2], "CCA");
        const std::string overall = qmtest::section(xml, 10);
        ASSERT_FALSE(qmtest::texts(overall, "Grade").empty()) << xml;
        EXPECT_EQ(qmtest::texts(overall, "Standard").at(0), "ANSI/ISO");
        EXPECT_EQ(qmtest::texts(overall, "Grade").at(0), c.grade);
        EXPECT_EQ(qmtest::texts(overall, "ValueGrade").at(0), c.value);
        // The overall grade, section 10, comes before the nested linear entry.
        EXPECT_LT(xml.find("sectionID=\"10\""), xml.find("<SymbologyType>EAN13<"));
        // The component's entry is built last, with its accumulator current.
        EXPECT_EQ(qm.current_accum, component.accum);
    }
}

}  // namespace
