/*
 * Reads a verification report, given as XML text, into a DOM tree and fills a VerificationResult
 * from it: the header, the overall grade, and one Symbol with its grades for each symbol element.
 * It then builds the report pages the configuration's option masks ask for. Both constructors
 * parse first and build only if parsing succeeds. build() must begin with
 * initVerificationResult(), which sets symbolKind and symbolCount for every later step. The
 * findSection overloads find ReportSection elements by their sectionID attribute, and Save()
 * passes the filled result on to be stored.
 */
#include "app/results/VerificationDetails.h"

#include "app/records/Job.h"
#include "app/records/Symbol.h"
#include "app/records/SymbolGrade.h"
#include "app/records/VerificationData.h"
#include "app/records/VerificationResult.h"
#include "app/shell/Configuration.h"
#include "app/shell/Utilities.h"
#include "app/shell/XmlBounds.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDomElement>
#include <QDomNodeList>

namespace {

const char kSymbolData[] = "SymbolData";
const char kReportSection[] = "ReportSection";
const char kGradeInfo[] = "GradeInfo";

// Gives an empty string when the child is missing, because a null QDomElement has empty text.
QString childText(const QDomNode &node, const char *name)
{
    return node.firstChildElement(QLatin1String(name)).text();
}

// A node that is not an element becomes a null element with no attributes, so it never matches.
bool hasSectionId(const QDomNode &node, const char *sectionId)
{
    const QDomElement element = node.toElement();
    return element.hasAttribute(QStringLiteral("sectionID"))
        && element.attribute(QStringLiteral("sectionID")) == QLatin1String(sectionId);
}

// The starting element is tested whatever its name; after it, only following siblings of the given
// name are tried. A null node means none matched.
QDomNode firstWithSectionId(QDomElement element, const char *name, const char *sectionId)
{
    for (; !element.isNull(); element = element.nextSiblingElement(QLatin1String(name))) {
        if (hasSectionId(element, sectionId))
            return element;
    }
    return QDomNode();
}

bool isOverall(const QDomElement &gradeInfo)
{
    // Only the exact text "true" counts; "True" or "1" do not.
    return gradeInfo.attribute(QStringLiteral("isOverall")) == QLatin1String("true");
}

// The notes of a grade or section, one per line of a page.
QString notationText(const QDomNode &owner)
{
    const QDomElement notation = owner.firstChildElement(QStringLiteral("Notation"));
    QString text;
    bool first = true;
    // Element notes give their text and text nodes their value. Without a Notation child the loop
    // never runs and the result is empty.
    for (QDomNode note = notation.firstChild(); !note.isNull(); note = note.nextSibling()) {
        if (!first)
            text += QLatin1String("<br/>");
        text += note.isElement() ? note.toElement().text() : note.nodeValue();
        first = false;
    }
    return text;
}

// The decoded data of a symbol element: the Base64 of its ASCII form, taken
// as one character per byte. The engine encodes the data with its
// terminating zero byte, which is no part of the data.
QString rawDataText(const QDomNode &symbolData)
{
    const QDomElement rawData = symbolData.firstChildElement(QStringLiteral("RawData"));
    const QDomElement ascii = rawData.firstChildElement(QStringLiteral("AsciiFrm"));
    const QString base64 = ascii.isNull() ? rawData.text() : ascii.text();
    QByteArray bytes = QByteArray::fromBase64(base64.toUtf8());
    // Only one terminating zero is dropped. For example, "ABC" encoded with its terminator decodes
    // to four bytes, 'A', 'B', 'C', 0, and three remain.
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    return QString::fromLatin1(bytes);
}

bool isTwoDimensional(const QString &symbologyType)
{
    // This is a case-sensitive substring test, so any type name containing "QR" counts as
    // two-dimensional.
    for (const char *name : {"DataMatrix", "Aztec", "QR", "uQR"}) {
        if (symbologyType.contains(QLatin1String(name)))
            return true;
    }
    return false;
}

}  // namespace

// rowTemplate has a label cell (%1) and a value cell (%2); fullRowTemplate has one cell spanning
// both columns.
VerificationDetails::VerificationDetails()
    : rowTemplate(QStringLiteral(
          "\n\t<tr>\n\t\t<td valign='top' style=\"margin:0px;\">\n\t\t\t%1\n\t\t</td>\n\t\t"
          "<td valign='top'>\n\t\t\t%2\n\t\t</td>\n\t</tr>")),
      fullRowTemplate(QStringLiteral(
          "\n\t<tr>\n\t\t<td valign='top' colspan='2' style=\"margin:0px;\">\n\t\t\t%1\n\t\t</td>\n\t</tr>"))
{
}

// A stored report: when no result has this id, nothing is parsed and the tree stays empty. Build
// runs only on a parse that succeeds.
VerificationDetails::VerificationDetails(const QString &verificationId) : VerificationDetails()
{
    result = VerificationResult::LoadById(verificationId);
    if (!result)
        return;
    if (parseReport(result->getVerificationData()->xml))
        init();
}

// A fresh report: the result is always new, and job may be null. If the text cannot be parsed, it
// is still kept on the result so it can be saved.
VerificationDetails::VerificationDetails(const QString &verificationId, Job *currentJob,
                                         const QString &reportText, int decodedKind)
    : VerificationDetails()
{
    job = currentJob;
    result = new VerificationResult(verificationId);
    if (job)
        result->setJob(job);
    if (parseReport(reportText))
        init(decodedKind);
    else
        keepUnreadReport(reportText);
}

VerificationDetails::~VerificationDetails()
{
    // The result is owned and deleted here; job is not deleted.
    delete result;
}

bool VerificationDetails::parseReport(const QString &reportText)
{
    QString why;
    // Size and depth are checked before setContent, so text over the bounds is never parsed. The
    // log line below reads result, so callers must set it first.
    if (xmlWithinBounds(reportText.toUtf8(), kMaxReportBytes, kMaxReportDepth, &why)) {
        QString message;
        int line = 0;
        int column = 0;
        if (doc.setContent(reportText, false, &message, &line, &column))
            return true;
        why = QStringLiteral("%1 at line %2, column %3").arg(message).arg(line).arg(column);
        // A failed parse is reset to an empty tree, so no partial tree is left behind.
        doc = QDomDocument();
    }
    Utilities::Log(QStringLiteral("VerificationDetails: the report of %1 was not read: %2")
                       .arg(result->verificationId, why));
    return false;
}

// Only used when parsing fails: the original text is kept as it is, with version "N/A" and an
// empty grade.
void VerificationDetails::keepUnreadReport(const QString &reportText)
{
    result->getVerificationData()->xml = reportText;
    result->zeltoSoftwareVersion = Configuration::getInstance().softwareVersion;
    result->setQmSoftwareVersion(QStringLiteral("N/A"));
    result->setGrade(QStringLiteral(""));
}

bool VerificationDetails::init()
{
    // On a stored build, kind is ignored; build reads symbolKind after initVerificationResult has
    // set it.
    return build(false, symbolKind);
}

bool VerificationDetails::init(int decodedKind)
{
    return build(true, decodedKind);
}

bool VerificationDetails::build(bool fresh, int kind)
{
    const Configuration &config = Configuration::getInstance();
    const qint32 iso15415 = config.Iso15415ReportOptsMask;
    const qint32 iso15416 = config.Iso15416ReportOptsMask;
    const qint32 aimDpm = config.AimDpmReportOptsMask;
    const qint32 aimIss = config.AimIssReportOptsMask;
    const qint32 as9132 = config.As9132ReportOptsMask;
    const qint32 grid = config.PrintReportGrid;

    // Nothing else runs without a result and at least one symbol element.
    if (!initVerificationResult())
        return false;
    // Each step is called before "&& built", so a step still runs after an earlier one failed;
    // built ends false if any step failed.
    bool built = initSummary();
    built = initGeneralCharacteristics() && built;

    // A fresh build shows every standard that is on; a stored one only those
    // whose quality parameters were asked for.
    const auto wanted = [fresh](qint32 mask) { return fresh ? !(mask & 0x1) : (mask & 0x5) == 0x4; };
    // A fresh build follows the decoded kind: 2 uses the 15415 mask and anything else the 15416
    // mask. A stored build takes either mask.
    const bool linearStandard = fresh ? (kind == 2 ? wanted(iso15415) : wanted(iso15416))
                                      : (wanted(iso15415) || wanted(iso15416));
    if (linearStandard)
        built = initQualityParams("2") && built;
    if (wanted(aimDpm))
        built = initQualityParams("22") && built;
    if (wanted(aimIss))
        built = initQualityParams("15") && built;
    if (wanted(as9132))
        built = initQualityParams("20") && built;

    // Any nonzero grid adds the first scan results; bit 1 adds the second as well.
    if (grid != 0) {
        qualityPage += parseIndividualScanResults(1, 1);
        if (grid & 0x2)
            qualityPage += parseIndividualScanResults(2, 1);
    }

    const int advancedKind = fresh ? kind : symbolKind;
    const bool twoD = advancedKind == 2;
    // For example, an iso15415 of 0x8 gives (0x8 & 0x9) == 0x8 and turns the page on, while 0x9
    // does not. A linear symbol needs bit 10 set and bit 0 clear in the 15416 mask.
    const bool advanced = twoD ? ((iso15415 & 0x9) == 0x8 || (aimDpm & 0x9) == 0x8 || (as9132 & 0x201) == 0x200)
                               : (iso15416 & 0x401) == 0x400;
    if (advanced) {
        const QString heading = QCoreApplication::translate("VerificationDetails", "Advanced Information");
        // This ignores bit 0. So iso15415 = 0x9 with aimDpm = 0x8 turns the page on through aimDpm
        // and still counts as modulation.
        const bool modulation = twoD ? ((iso15415 & 0x8) || (aimDpm & 0x8)) : (iso15416 & 0x400) != 0;
        // The two headings differ only in markup; the stored one is set in 12px text.
        if (fresh) {
            advancedPage += QStringLiteral("<table class=\"zeltoAdvanced\" valign=\"top\" width=\"100%\" "
                                           "style=\"margin:0px;\">\n\t<tr>\n\t\t<th>")
                + heading + QStringLiteral(":\n\t\t</th>\n\t</tr>\n</table>");
        } else {
            advancedPage += QStringLiteral("<table class=\"zeltoAdvanced\"  valign=\"top\" width=\"100%\" "
                                           "style=\"margin:0px;font-size:12px;\">\n\t<tr>\n<th >")
                + heading + QStringLiteral(":</th>\n\t</tr></table>");
        }
        // A fresh linear build shows the heading alone.
        if (modulation && (twoD || !fresh))
            advancedPage += parseTabularDataSection("17");
        if (twoD && (as9132 & 0x200))
            advancedPage += parseClockTrackInfoSection();
    }

    built = initDataDetails() && built;
    // This is set even when some steps failed, but not when initVerificationResult failed.
    initialised = true;
    return built;
}

bool VerificationDetails::initVerificationResult()
{
    if (!result)
        return false;
    result->zeltoSoftwareVersion = Configuration::getInstance().softwareVersion;
    // The stored XML becomes the tree written out again with an indent of 1, not the text that was
    // received.
    result->getVerificationData()->xml = doc.toString(1);

    const QDomElement header = doc.elementsByTagName(QStringLiteral("ReportHeader")).at(0).toElement();
    const QDomElement version = header.firstChildElement(QStringLiteral("SoftwareVersion"));
    // Only the first ReportHeader is read; without a SoftwareVersion the value is "N/A".
    result->setQmSoftwareVersion(version.isNull() ? QStringLiteral("N/A") : version.text());

    const QDomNodeList symbolElements = doc.elementsByTagName(QLatin1String(kSymbolData));
    symbolCount = symbolElements.count();
    // With no symbol element, this node is null, so the raw data and symbology come out empty and
    // the method returns false below.
    QDomNode first = symbolElements.at(0);
    result->rawData = rawDataText(first);
    result->symbologyType = childText(first, "SymbologyType");
    symbolKind = isTwoDimensional(result->symbologyType) ? 2 : 1;
    initOverAllInfo(first);

    // A composite's outer element is the whole symbol: only its components
    // become symbols.
    for (int index = symbolCount == 1 ? 0 : 1; index < symbolCount; ++index) {
        auto *symbol = new Symbol;
        initSymbol(symbol, index);
        result->AddSymbol(symbol, index);
    }
    return symbolCount >= 1;
}

int VerificationDetails::initOverAllInfo(QDomNode &symbolData)
{
    QDomElement section = symbolData.firstChildElement(QLatin1String(kReportSection));
    // Only direct children of the symbol element are tried; the first with id 10 or 1 wins.
    while (!section.isNull() && !hasSectionId(section, "10") && !hasSectionId(section, "1"))
        section = section.nextSiblingElement(QLatin1String(kReportSection));
    // Returns 0 and leaves the result unchanged when neither section exists.
    if (section.isNull())
        return 0;

    const QDomElement grade = section.firstChildElement(QLatin1String(kGradeInfo));
    // Text that is not a number gives an aperture of 0.
    result->aperture = childText(grade, "Aperture").toInt();
    result->setWavelength(childText(grade, "Wavelength"));
    result->setLighting(childText(grade, "Lighting"));
    result->setStandard(childText(grade, "Standard"));
    result->setGrade(childText(grade, "Grade"));
    result->setValueGrade(childText(grade, "ValueGrade"));
    result->setFormalGrade(childText(grade, "FormalGrade"));

    // The acceptance criteria come from the Standard of the next GradeInfo. Text that reads
    // "acceptance criteria" in any case, with surrounding spaces, is renamed.
    QString criteria = childText(grade.nextSiblingElement(QLatin1String(kGradeInfo)), "Standard");
    if (criteria.trimmed().toLower() == QLatin1String("acceptance criteria"))
        criteria = QStringLiteral("Pass Grade");
    result->setAcceptanceCriteria(criteria);

    const QString note = notationText(grade);
    if (!note.isEmpty())
        result->setNote(note);
    return 1;
}

bool VerificationDetails::initSymbol(Symbol *symbol, int index)
{
    // With more than two elements, isSecondary is left at whatever the Symbol already holds.
    if (symbolCount <= 2)
        symbol->isSecondary = false;
    const QDomNodeList symbolElements = doc.elementsByTagName(QLatin1String(kSymbolData));
    QDomNode first = symbolElements.at(0);
    if (first.isNull())
        return false;

    // Symbology, data and grades all come from the one element of this index.
    QDomNode own = symbolElements.at(index);
    symbol->setSymbologyType(childText(own, "SymbologyType"));
    symbol->setRawData(rawDataText(own));
    QDomElement gradeInfo = findSection(kReportSection, "1", index).firstChildElement(QLatin1String(kGradeInfo));
    // bestGrade is a member shared across calls. In a composite it comes from section 10 of the
    // outer element; otherwise from this symbol's first grade.
    if (symbolCount > 2) {
        const QDomNode composite = findSection(first, kReportSection, "10");
        bestGrade = childText(composite.firstChildElement(QLatin1String(kGradeInfo)), "Grade");
    } else {
        bestGrade = childText(gradeInfo, "Grade");
    }

    // An overall grade sets the result's grade, preferring Check text, and its standard. A grade
    // with a Grade child becomes a SymbolGrade. Others are skipped, notes included.
    for (; !gradeInfo.isNull(); gradeInfo = gradeInfo.nextSiblingElement(QLatin1String(kGradeInfo))) {
        const QDomElement check = gradeInfo.firstChildElement(QStringLiteral("Check"));
        if (isOverall(gradeInfo)) {
            result->setGrade(check.isNull() ? childText(gradeInfo, "Grade") : check.text());
            result->setStandard(childText(gradeInfo, "Standard"));
        } else if (!gradeInfo.firstChildElement(QStringLiteral("Grade")).isNull()) {
            auto *grade = new SymbolGrade;
            grade->standard = childText(gradeInfo, "Standard");
            grade->grade = childText(gradeInfo, "Grade");
            grade->valueGrade = childText(gradeInfo, "ValueGrade");
            symbol->AddSymbolGrade(grade);
            symbol->dump();
            // The symbol carries its lowest grade; the earlier of equal ones.
            if (symbol->valueGrade.isEmpty() || symbol->valueGrade.toFloat() > grade->valueGrade.toFloat()) {
                symbol->standard = grade->standard;
                symbol->grade = grade->grade;
                symbol->valueGrade = grade->valueGrade;
            }
        } else {
            continue;
        }
        const QString note = notationText(gradeInfo);
        if (!note.isEmpty())
            result->setNote(note);
    }

    // Section 9 is searched among all descendants of this symbol's element. Each overall grade in
    // it replaces the grade set above, so the last one wins.
    if (Configuration::getInstance().Gs1FormatCheckEnabled) {
        const QDomNode formatCheck = findSection(own, kReportSection, "9");
        for (QDomElement grade = formatCheck.firstChildElement(QLatin1String(kGradeInfo)); !grade.isNull();
             grade = grade.nextSiblingElement(QLatin1String(kGradeInfo))) {
            if (!isOverall(grade))
                continue;
            const QDomElement check = grade.firstChildElement(QStringLiteral("Check"));
            result->setGrade(check.isNull() ? childText(grade, "Grade") : check.text());
        }
    }

    // A best grade made only of whitespace is stored as empty.
    result->setBestGrade(bestGrade.trimmed().isEmpty() ? QStringLiteral("") : bestGrade);
    return true;
}

QDomNode VerificationDetails::findSection(const char *name, const char *sectionId)
{
    // Only the first element of this name in the whole document and its following siblings are
    // searched.
    return firstWithSectionId(doc.elementsByTagName(QLatin1String(name)).at(0).toElement(), name, sectionId);
}

QDomNode VerificationDetails::findSection(QDomNode &start, const char *name, const char *sectionId)
{
    // A start that is not an element gives a null node.
    if (!start.isElement())
        return QDomNode();
    return firstWithSectionId(start.toElement().elementsByTagName(QLatin1String(name)).at(0).toElement(),
                              name, sectionId);
}

QDomNode VerificationDetails::findSection(const char *name, const char *sectionId, int symbolIndex)
{
    const QDomNode symbolData = doc.elementsByTagName(QLatin1String(kSymbolData)).at(symbolIndex);
    // An index past the last symbol element gives a null node.
    if (symbolData.isNull())
        return QDomNode();
    // The first child is tested whatever its name, then its siblings of that name.
    const QDomNode firstChild = symbolData.firstChild();
    if (hasSectionId(firstChild, sectionId))
        return firstChild;
    return firstWithSectionId(firstChild.nextSiblingElement(QLatin1String(name)), name, sectionId);
}

bool VerificationDetails::Save()
{
    // Returns false when there is no result.
    return result && result->Save();
}
