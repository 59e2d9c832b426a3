#pragma once

#include <QDomDocument>
#include <QDomNode>
#include <QString>

class Job;
class Symbol;
class VerificationResult;

// The report model of one verification: the engine's XML report parsed, the
// result record with one symbol per reported symbol filled from it, and the
// HTML pages built from it.
//
// Fresh: made from the report text after a verification, saved once. Stored:
// rebuilt from the report kept with a result row; its symbols come from that
// report, never from the "symbols" table. Report text that exceeds the bounds
// below or does not parse is logged and builds no model: a fresh model keeps
// the text as it came in its data record, so it is stored all the same.
class VerificationDetails
{
public:
    // The largest report the device writes, with a picture section and the
    // modulation values of the largest Data Matrix, is well under 2 MiB.
    static constexpr qint64 kMaxReportBytes = 8 * 1024 * 1024;
    // The report nests ten levels deep at most (root, composite symbol,
    // component, section, data set, data, group, datum, parameter, value).
    static constexpr int kMaxReportDepth = 16;

    VerificationDetails();
    // Stored result: nothing is built when the id has no row.
    explicit VerificationDetails(const QString &verificationId);
    // Fresh result of the current job (not owned; may be null) with the
    // verifier's decoded kind (0 nothing, 1 linear or stacked, 2 2-D).
    VerificationDetails(const QString &verificationId, Job *currentJob, const QString &reportText,
                        int decodedKind);
    // Deletes the result with its data and symbols; never the job.
    ~VerificationDetails();

    VerificationDetails(const VerificationDetails &) = delete;
    VerificationDetails &operator=(const VerificationDetails &) = delete;

    // Build of a stored result, and of a fresh one; once per model.
    bool init();
    bool init(int decodedKind);
    bool initVerificationResult();
    // Overall grade, aperture, wavelength, lighting, standard, acceptance
    // criteria and note of the result from the grading section ("10" or "1")
    // of the first symbol element; 0 when it has none, else 1.
    int initOverAllInfo(QDomNode &symbolData);
    // Symbology, data and grades of the symbol from the symbol element of
    // that index; false when the report holds no symbol element.
    bool initSymbol(Symbol *symbol, int index);

    // The first element of that name whose "sectionID" is the id, or a null
    // node: among the first such element of the document and its siblings;
    // among the first such descendant of a node and its siblings; among the
    // children of the symbol element of that index.
    QDomNode findSection(const char *name, const char *sectionId);
    QDomNode findSection(QDomNode &start, const char *name, const char *sectionId);
    QDomNode findSection(const char *name, const char *sectionId, int symbolIndex);

    // Saves the result (its row, data and symbols in one transaction); false
    // without a result.
    bool Save();

    // Page builders: summary; general characteristics and quality parameters;
    // per-scan, tabular and clock-track tables; data details.
    bool initSummary();
    bool initGeneralCharacteristics();
    bool initQualityParams(const char *sectionId);
    // The heading and parameter rows of one quality section; copies each
    // parameter grade into the matching field of symbol `component`.
    QString parseQualityParams(QDomNode &section, int component, int variant);
    QString parseGeneralCharacteristics(QDomNode &section, bool eccDetails);
    QString parseIndividualScanResults(int grid, int variant);
    QString parseTabularDataSection(const char *sectionId);
    QString parseClockTrackInfoSection();
    bool initDataDetails();
    // False (and the page cleared) without a data format check section.
    bool initDataFormatCheck();
    QString parseCodeWordYield();
    QString parseEncodationAnalysis();

    // The printable report: header, summary and every page two by two, in
    // one HTML document; reportHtml holds it, built afresh on each call.
    void BuildReport();
    void BuildHtmlBeginning();
    // From the verification time, the calibration date and the software
    // version; leaves the header's inner table open for the report's rows.
    void BuildTableHeader(QString time, QString calibrationDate, QString softwareVersion);
    // The stored picture as a table embedding it.
    QString GetImage();

    VerificationResult *result = nullptr;
    Job *job = nullptr;
    QDomDocument doc;
    QString generalPage;
    QString qualityPage;
    QString dataFormatCheckPage;
    QString dataDetailsReportPage;
    QString dataDetailsPage;
    QString codewordsPage;
    QString codeWordYieldPage;
    QString encodationAnalysisPage;
    QString elementWidthsPage;
    QString summaryPage;
    QString summaryReportPage;
    QString advancedPage;
    QString reportHtml;
    QString htmlBeginning;
    QString tableHeader;
    QString rowTemplate;
    QString fullRowTemplate;
    bool initialised = false;
    qint32 symbolCount = 0;
    qint32 symbolKind = 0;
    QString bestGrade;

private:
    // Parses the report into doc after the bound checks; false (logged) when
    // it is refused or does not parse.
    bool parseReport(const QString &reportText);
    // A fresh result whose report builds no model keeps the text unchanged
    // and the texts its row needs, so the verification is stored.
    void keepUnreadReport(const QString &reportText);
    bool build(bool fresh, int kind);
};
