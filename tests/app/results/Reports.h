/*
 * Inline builders compose verification report XML as strings. head() and tail() open and close the
 * root, symbol() wraps one SymbolData element around Base64 data and caller-supplied sections, and
 * gradingSection() and gradeInfo() build the grading section that goes inside it. linear() and
 * noDecode() return complete reports, while tests that need other content join head(), their own
 * symbols and tail() themselves. Each builder writes fixed indentation for its own level, so any
 * piece passed in must already carry the indentation of its depth.
 */
#pragma once

// Verification reports written by hand in the layout the engine's XML writer
// gives them: two head lines, one-space root, four spaces per level, Base64
// lines one level deeper than their element.

#include <QString>

namespace reports {

inline QString head()
{
    // The header must come before any symbol. tail() closes the root opened here, so a report
    // needs exactly one head() and one tail().
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!--Quilmark report XML file (www.brenwix.example)-->\n"
                          " <VerificationReport>\n"
                          "    <ReportHeader>\n"
                          "        <UnitDescription>USB</UnitDescription>\n"
                          "        <UnitSerialNumber>Z0001234</UnitSerialNumber>\n"
                          "        <ReportDate>03/14/2026</ReportDate>\n"
                          "        <ReportTime>10:15:00</ReportTime>\n"
                          "        <SoftwareVersion>5.2.1.1042</SoftwareVersion>\n"
                          "        <LastCalibrated>03/01/2026</LastCalibrated>\n"
                          "    </ReportHeader>\n");
}

inline QString tail()
{
    // The one-space indent matches the root's opening tag in head().
    return QStringLiteral(" </VerificationReport>\n");
}

// A Code 39 symbol: picture, grading with the acceptance block, averages,
// general characteristics, one scan line and the traditional parameters.
// `extra` goes in front of the grading section.
inline QString linearSymbol(const QString &extra = QString())
{
    // Sections follow in the order image, extra, grading 1, averages 2, general 6, scans 5 and
    // traditional 19. The grading section holds a non-overall ANSI/ISO grade, whose formal grade
    // joins value, aperture and wavelength, and an overall acceptance check. The scan section has
    // a single scan table beside a note reporting ten scans. The traditional row keeps a trailing
    // space in its name and a leading space in its data.
    return QStringLiteral(
               "    <SymbolData symbolID=\"0\">\n"
               "        <SymbologyType>Code 39</SymbologyType>\n"
               "        <RawData>\n"
               "            <AsciiFrm>\n"
               "                KkNPREUzOSoA\n"
               "            </AsciiFrm>\n"
               "        </RawData>\n"
               "        <ReportSection sectionType=\"Image\" sectionTitle=\"Image\" sectionID=\"21\">\n"
               "            <BinaryData>\n"
               "                AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJw==\n"
               "            </BinaryData>\n"
               "        </ReportSection>\n")
        + extra
        + QStringLiteral(
               "        <ReportSection sectionType=\"GradingInfo\" sectionTitle=\"Verification Grades\" sectionID=\"1\">\n"
               "            <GradeInfo isOverall=\"false\">\n"
               "                <Standard>ANSI/ISO</Standard>\n"
               "                <Grade>B</Grade>\n"
               "                <ValueGrade>3.2</ValueGrade>\n"
               "                <Aperture>06</Aperture>\n"
               "                <Wavelength>660</Wavelength>\n"
               "                <FormalGrade>3.2/06/660</FormalGrade>\n"
               "                <Notation>\n"
               "                    <Note>* NEGATIVE PRINT MODE</Note>\n"
               "                    <Note>Focus check was overridden</Note>\n"
               "                </Notation>\n"
               "            </GradeInfo>\n"
               "            <GradeInfo isOverall=\"true\">\n"
               "                <Standard>Acceptance Criteria</Standard>\n"
               "                <Check>PASS (Passing Grade: 1.5(D))</Check>\n"
               "            </GradeInfo>\n"
               "        </ReportSection>\n"
               "        <ReportSection sectionType=\"Table\" sectionTitle=\"ANSI/ISO Parameter Avg Values\" sectionID=\"2\">\n"
               "            <ParameterTable tableType=\"None\">\n"
               "                <Parameter>\n"
               "                    <Number>1</Number>\n"
               "                    <Name>EDGE</Name>\n"
               "                    <Value>20</Value>\n"
               "                    <Grade>A</Grade>\n"
               "                    <Check>PASS</Check>\n"
               "                </Parameter>\n"
               "                <Parameter>\n"
               "                    <Number>3</Number>\n"
               "                    <Name>Symbol Contrast (SC)</Name>\n"
               "                    <Value>62%</Value>\n"
               "                    <Grade>B</Grade>\n"
               "                    <Check>PASS</Check>\n"
               "                </Parameter>\n"
               "            </ParameterTable>\n"
               "        </ReportSection>\n"
               "        <ReportSection sectionType=\"Table\" sectionTitle=\"General Characteristics\" sectionID=\"6\">\n"
               "            <ParameterTable tableType=\"None\">\n"
               "                <Parameter>\n"
               "                    <Name>Nominal X Dim</Name>\n"
               "                    <Data>10.0 mil</Data>\n"
               "                </Parameter>\n"
               "            </ParameterTable>\n"
               "        </ReportSection>\n"
               "        <ReportSection sectionType=\"ScanLines\" sectionTitle=\"Individual Scan Results\" sectionID=\"5\">\n"
               "            <ParameterTable tableType=\"ScanInfo\" scanNum=\"1\">\n"
               "                <GradeInfo isOverall=\"true\">\n"
               "                    <Standard></Standard>\n"
               "                    <Grade>B</Grade>\n"
               "                    <ValueGrade>3.0</ValueGrade>\n"
               "                </GradeInfo>\n"
               "                <Parameter>\n"
               "                    <Name>Edge</Name>\n"
               "                    <Data>20</Data>\n"
               "                    <Grade>A</Grade>\n"
               "                </Parameter>\n"
               "            </ParameterTable>\n"
               "            <Notation>\n"
               "                <Note>Total Scans: 10</Note>\n"
               "            </Notation>\n"
               "        </ReportSection>\n"
               "        <ReportSection sectionType=\"Table\" sectionTitle=\"Traditional Parameter Values\" sectionID=\"19\">\n"
               "            <ParameterTable tableType=\"None\">\n"
               "                <Parameter>\n"
               "                    <Name>Ratio </Name>\n"
               "                    <Data> 2.8</Data>\n"
               "                </Parameter>\n"
               "            </ParameterTable>\n"
               "        </ReportSection>\n"
               "    </SymbolData>\n");
}

inline QString linear()
{
    // A complete single-symbol report; a test may swap its data line by plain text replacement.
    return head() + linearSymbol() + tail();
}

// A two-dimensional search that decoded nothing.
inline QString noDecode()
{
    // The grading section has a non-overall ISO15415 grade F 0.0, whose formal grade joins value,
    // aperture, wavelength and lighting, and an overall F with FAIL. The quality table declares
    // its column headers and has one SC row whose Data holds the reflectance pair.
    return head()
        + QStringLiteral(
               "    <SymbolData symbolID=\"0\">\n"
               "        <SymbologyType>Symbol Not Decoded</SymbologyType>\n"
               "        <RawData>\n"
               "            <AsciiFrm>\n"
               "                AA==\n"
               "            </AsciiFrm>\n"
               "        </RawData>\n"
               "        <ReportSection sectionType=\"GradingInfo\" sectionTitle=\"Verification Grades\" sectionID=\"1\">\n"
               "            <GradeInfo isOverall=\"false\">\n"
               "                <Standard>ISO15415</Standard>\n"
               "                <Grade>F</Grade>\n"
               "                <ValueGrade>0.0</ValueGrade>\n"
               "                <Aperture>05</Aperture>\n"
               "                <Wavelength>660</Wavelength>\n"
               "                <Lighting>45</Lighting>\n"
               "                <FormalGrade>0.0/05/660/45</FormalGrade>\n"
               "            </GradeInfo>\n"
               "            <GradeInfo isOverall=\"true\">\n"
               "                <Standard>Overall Grade</Standard>\n"
               "                <Grade>F</Grade>\n"
               "                <ValueGrade>0.0</ValueGrade>\n"
               "                <Check>FAIL</Check>\n"
               "            </GradeInfo>\n"
               "        </ReportSection>\n"
               "        <ReportSection sectionType=\"Table\" sectionTitle=\"ISO15415 Quality Parameters\" sectionID=\"2\">\n"
               "            <ParameterTable tableType=\"None\">\n"
               "                <ColumnHeaders>\n"
               "                    <ColName>Parameter</ColName>\n"
               "                    <ColName>Value</ColName>\n"
               "                    <ColName>Data</ColName>\n"
               "                </ColumnHeaders>\n"
               "                <Parameter>\n"
               "                    <Name>SC</Name>\n"
               "                    <Value>62%</Value>\n"
               "                    <Data>Rl/Rd (80/18)</Data>\n"
               "                </Parameter>\n"
               "            </ParameterTable>\n"
               "        </ReportSection>\n"
               "    </SymbolData>\n")
        + tail();
}

// A grading section "1" of the given GradeInfo elements.
inline QString gradingSection(const QString &gradeInfos)
{
    // Writes section 1 at symbol depth; gradeInfos should be GradeInfo elements at the 12-space
    // depth that gradeInfo() produces. An empty string gives a section with no grades.
    return QStringLiteral("        <ReportSection sectionType=\"GradingInfo\" sectionTitle=\"Verification Grades\" sectionID=\"1\">\n")
        + gradeInfos + QStringLiteral("        </ReportSection>\n");
}

inline QString gradeInfo(const QString &standard, const QString &grade, const QString &valueGrade,
                         const QString &more = QString(), const char *overall = "false")
{
    // Multi-argument arg() fills %1 to %4 in one pass, so a % inside a standard or grade is not
    // read as a placeholder. more is inserted after ValueGrade and must carry its own 16-space
    // indent.
    return QStringLiteral("            <GradeInfo isOverall=\"%1\">\n"
                          "                <Standard>%2</Standard>\n"
                          "                <Grade>%3</Grade>\n"
                          "                <ValueGrade>%4</ValueGrade>\n")
               .arg(QLatin1String(overall), standard, grade, valueGrade)
        + more + QStringLiteral("            </GradeInfo>\n");
}

// One symbol element of the given type, Base64 data and sections.
inline QString symbol(const QString &type, const QString &base64, const QString &sections)
{
    // symbolID is always 0, including for symbols nested inside another. The Base64 sits on its
    // own line one level under AsciiFrm, and the sections are appended unchanged before the
    // closing tag.
    return QStringLiteral("    <SymbolData symbolID=\"0\">\n"
                          "        <SymbologyType>%1</SymbologyType>\n"
                          "        <RawData>\n"
                          "            <AsciiFrm>\n"
                          "                %2\n"
                          "            </AsciiFrm>\n"
                          "        </RawData>\n")
               .arg(type, base64)
        + sections + QStringLiteral("    </SymbolData>\n");
}

}  // namespace reports
