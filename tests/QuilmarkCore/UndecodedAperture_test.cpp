// The aperture a verification that decoded nothing names, the same in the
// receipt (whose reflectances are measured through it) and in report.xml
// (whose first grade the stored row takes): that of the last pass that read
// the frame. With both passes asked for, that is the two-dimensional pass's
// last decoder's, whatever the linear attempts before it read through.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "QuilmarkCore/QuilmarkSettings.h"
#include "tests/QuilmarkCore/VerifyFixture.h"
#include "tests/engine/xmlreport/XmlText.h"

namespace {

using qmtest::VerifyTest;

// A plain grey frame, both passes asked for and Data Matrix, the one
// two-dimensional decoder on, reading through its own aperture. Apertures
// in tenths of a mil.
TEST_F(VerifyTest, AnUndecodedVerificationNamesTheApertureOfItsLastPassEverywhere)
{
    const struct {
        const char *name;
        int16_t linear;
        int16_t dataMatrix;
        const char *receipt;
        const char *xml;
    } cases[] = {
        {"automatic linear apertures, the last 10 mil; Data Matrix at 5 mil", 2108, 50, "5.0", "05"},
        {"linear at 5 mil; Data Matrix at 3 mil", 50, 30, "3.0", "03"},
    };
    static const std::regex apertureLine("\r\nAPERTURE:([0-9]+\\.[0-9])\r\n");
    inEngineProcess([&] {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            for (QuilmarkContextSettings *s : {core->settingsHolder->context(1), core->settingsHolder->context(2)}) {
                s->SetContextImageAperture(c.linear);
                s->SetContextDmxAperture(c.dataMatrix);
                s->SetContextDmxEnabled(1);
            }
            verify(blank(), 3);
            ASSERT_EQ(core->Decoded1D(), 0);
            ASSERT_EQ(core->Decoded2D(), 0);
            const std::string receipt = qmtest::readFile(dir.file("print.txt"));
            std::smatch m;
            ASSERT_TRUE(std::regex_search(receipt, m, apertureLine)) << receipt;
            EXPECT_EQ(m[1], c.receipt);
            const std::string xml = qmtest::readFile(dir.file("report.xml"));
            EXPECT_EQ(qmtest::texts(xml, "Aperture"), std::vector<std::string>{c.xml}) << xml;
        }
    });
}

}  // namespace
