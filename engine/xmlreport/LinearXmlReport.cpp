#include "engine/xmlreport/LinearXmlReport.h"

#include "QuilmarkCore/Quilmark.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/PrintableData.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/UndecodedAndPictureSections.h"
#include "engine/xmlreport/XmlReportFrame.h"

using namespace BWXmlReport;

namespace {

constexpr int kFormattedDataSize = 8192;

}  // namespace

ElementSymbolData *CreateLinearReport(Quilmark *check, bool flag)
{
    ElementSymbolData *entry = AnsiXmlReport(check, flag);
    // pending: the coupon table, the general characteristics, the scan lines,
    // the traditional parameters and the element widths (linear symbol XML
    // sections).
    return entry;
}

ElementSymbolData *AnsiXmlReport(Quilmark *check, bool)
{
    const ANSI_Accum *accum = check != nullptr ? check->current_accum : nullptr;
    if (accum == nullptr)
        return nullptr;
    static char data[kFormattedDataSize];
    xmlFormatOutputData(accum->average_profile.decoded_data, -1, data, kFormattedDataSize);
    auto *entry = new ElementSymbolData(symbolID, show_symbology_name(accum->symbology, 0), data, data);
    if (supplementFlag == 0) {
        entry->AddChildElement(ScanReflectanceProfile());
        entry->AddChildElement(Image());
    }
    // pending: the grading section with its notes and acceptance criteria, the
    // Code 128 encodation and the average values (linear symbol XML sections).
    return entry;
}
