#pragma once

// The element tree of the XML report. Section builders create elements with
// new, fill them and hand them to a parent with AddChildElement; the parent
// owns them from then on. Writing an element writes its subtree and deletes
// each child right after it is written, so writing the root writes and frees
// the whole tree. An element with nothing to say writes nothing at all (no
// start or end tag), as each class states.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace BWXmlReport {

class XmlWriter;
class ElementNotation;

class ElementBase {
public:
    ElementBase() = default;
    virtual ~ElementBase();
    ElementBase(const ElementBase &) = delete;
    ElementBase &operator=(const ElementBase &) = delete;

    // Writes the element and its subtree.
    virtual void AddElementToReport(XmlWriter *writer) = 0;

    // Appends child (ignored when null); the element owns it from now on.
    void AddChildElement(ElementBase *child);
    // Writes and deletes the children, first added first.
    void ProcessChildElements(XmlWriter *writer);

protected:
    bool HasChildren() const { return !children.empty(); }

private:
    std::deque<ElementBase *> children;
};

// The root, VerificationReport.
class ElementVerificationReport : public ElementBase {
public:
    void AddElementToReport(XmlWriter *writer) override;
};

// ReportHeader: the unit and verification texts.
class ElementReportHeader : public ElementBase {
public:
    ElementReportHeader(const char *reportDate, const char *reportTime, const char *softwareVersion,
                        const char *unitDescription, const char *unitSerialNumber, const char *lastCalibrated);
    void AddElementToReport(XmlWriter *writer) override;

private:
    std::string reportDate, reportTime, softwareVersion, unitDescription, unitSerialNumber, lastCalibrated;
};

// UserInfo; left out when every text is empty and it has no children.
class ElementUserInfo : public ElementBase {
public:
    void SetUserName(const char *text) { userName = text; }
    void SetJobNumber(const char *text) { jobNumber = text; }
    void SetBatchNumber(const char *text) { batchNumber = text; }
    void SetCompanyName(const char *text) { companyName = text; }
    void SetProductName(const char *text) { productName = text; }
    void SetCompanyLogoURL(const char *text) { companyLogoUrl = text; }
    void AddElementToReport(XmlWriter *writer) override;

private:
    std::string userName, jobNumber, batchNumber, companyName, productName, companyLogoUrl;
};

// SymbolData: the symbology name and the decoded data as base64 blocks. A
// length of 0 takes the block as a zero-terminated string and keeps its
// terminating zero byte in the block.
class ElementSymbolData : public ElementBase {
public:
    ElementSymbolData(const char *symbolID, const char *symbologyType, const unsigned char *ascii, int asciiLength,
                      const char *unicode, int unicodeLength);
    ElementSymbolData(const char *symbologyType, const unsigned char *ascii, int asciiLength, const char *unicode,
                      int unicodeLength);
    ElementSymbolData(const char *symbolID, const char *symbologyType, const char *ascii, const char *unicode);
    ElementSymbolData(const char *symbologyType, const char *ascii, const char *unicode);
    // The entry of a decoded text, the same text in both forms, written by
    // its length: the string's terminator is no byte of the symbol's data. An
    // empty text keeps the terminator as its one byte.
    static ElementSymbolData *OfText(const char *symbolID, const char *symbologyType, const char *text);
    void AddElementToReport(XmlWriter *writer) override;

private:
    std::string symbolID, symbologyType;
    std::vector<unsigned char> ascii, unicode;
};

// ReportSection, or SubReportSection for a sub-section; its notes come last.
class ElementReportSection : public ElementBase {
public:
    ElementReportSection(const char *title, const char *type, const char *id);
    ElementReportSection(const char *title, const char *type, bool isSubSection);
    ElementReportSection(const char *title, const char *type, const char *id, bool isSubSection);
    ~ElementReportSection() override;
    void AddNote(const char *note);
    void AddElementToReport(XmlWriter *writer) override;

private:
    void initialize(const char *title, const char *type, const char *id, bool isSubSection);

    std::string title, type, id;
    bool isSubSection = false;
    ElementNotation *notation = nullptr;
};

// GradeInfo: the standard, the grade texts that are set, then the notes.
class ElementGradeInfo : public ElementBase {
public:
    ElementGradeInfo(const char *standard, const char *isOverall);
    ~ElementGradeInfo() override;
    void SetGrade(const char *text) { grade = text; }
    void SetValueGrade(const char *text) { valueGrade = text; }
    void SetAperture(const char *text) { aperture = text; }
    void SetWavelength(const char *text) { wavelength = text; }
    void SetLighting(const char *text) { lighting = text; }
    void SetFormalGrade(const char *text) { formalGrade = text; }
    void SetCheck(const char *text) { check = text; }
    void AddNote(const char *note);
    void AddElementToReport(XmlWriter *writer) override;

private:
    std::string standard, isOverall, grade, valueGrade, aperture, wavelength, lighting, formalGrade, check;
    ElementNotation *notation;
};

// ParameterTable of type 1 is the table of one scan ("ScanInfo").
using ParameterTableType = int;
constexpr ParameterTableType kScanInfoTable = 1;

class ElementParameterTable : public ElementBase {
public:
    explicit ElementParameterTable(ParameterTableType type);
    ElementParameterTable(ParameterTableType type, const char *scanNum);
    void AddElementToReport(XmlWriter *writer) override;

private:
    ParameterTableType type;
    std::string scanNum;
};

// Parameter: its texts are written in the order of their last setting; null
// texts are ignored. Left out when no setter was accepted and it has no
// children (notes alone do not count).
class ElementParameter : public ElementBase {
public:
    ElementParameter();
    ~ElementParameter() override;
    void SetName(const char *text);
    void SetName(const wchar_t *text);
    void SetNumber(const char *text);
    void SetData(const char *text);
    void SetValue(const char *text);
    void SetCheck(const char *text);
    void SetGrade(const char *text);
    void SetValueGrade(const char *text);
    void AddNote(const char *note);
    void AddElementToReport(XmlWriter *writer) override;

private:
    enum Field { Name, Number, Data, Value, Check, Grade, ValueGrade, FieldCount };
    void set(Field field, const char *text);

    std::string texts[FieldCount];
    int position[FieldCount];
    std::wstring wideName;
    bool nameIsWide = false;
    int calls = 0;
    ElementNotation *notation;
};

class ElementColumnHeaders : public ElementBase {
public:
    ElementColumnHeaders(int count, const char *const *names);
    void AddElementToReport(XmlWriter *writer) override;

private:
    std::vector<std::string> names;
};

// DataRow: left out without values, even when it has a name.
class ElementDataRow : public ElementBase {
public:
    void SetRowName(const char *text) { rowName = text; }
    void AddValue(const char *value);
    void AddElementToReport(XmlWriter *writer) override;

private:
    std::string rowName;
    std::vector<std::string> values;
};

class ElementNotation : public ElementBase {
public:
    void AddNote(const char *note);
    void AddElementToReport(XmlWriter *writer) override;

private:
    std::vector<std::string> notes;
};

class ElementDataSet : public ElementBase {
public:
    void AddElementToReport(XmlWriter *writer) override;
};

class ElementDataTitles : public ElementBase {
public:
    void AddElementToReport(XmlWriter *writer) override;
};

// Parameter of a data set's titles: Name and Title, written only together.
class ElementParameterTitle : public ElementBase {
public:
    explicit ElementParameterTitle(const char *title);
    ElementParameterTitle(const char *name, const char *title);
    void AddElementToReport(XmlWriter *writer) override;

private:
    std::string name, title;
};

class ElementDataSetData : public ElementBase {
public:
    void AddElementToReport(XmlWriter *writer) override;
};

class ElementDataGroup : public ElementBase {
public:
    explicit ElementDataGroup(const char *name);
    void AddElementToReport(XmlWriter *writer) override;

private:
    std::string name;
};

// Datum: its text as Codeword (kind 0), RowIndicator (kind 1) or Value.
class ElementDatum : public ElementBase {
public:
    ElementDatum(const char *text, int kind);
    void AddElementToReport(XmlWriter *writer) override;

private:
    std::string text;
    int kind;
};

class ElementDatumType : public ElementBase {
public:
    explicit ElementDatumType(const char *name);
    void AddElementToReport(XmlWriter *writer) override;

private:
    std::string name;
};

class ElementDatumProperty : public ElementBase {
public:
    ElementDatumProperty(const char *name, const char *value);
    void AddElementToReport(XmlWriter *writer) override;

private:
    std::string name, value;
};

class ElementDataSetStatistics : public ElementBase {
public:
    void SetTitle(const char *text) { title = text; }
    void AddElementToReport(XmlWriter *writer) override;

private:
    std::string title;
};

class ElementTypeStatistics : public ElementBase {
public:
    explicit ElementTypeStatistics(const char *name);
    void SetMin(const char *text) { minimum = text; }
    void SetAve(const char *text) { average = text; }
    void SetMax(const char *text) { maximum = text; }
    void AddElementToReport(XmlWriter *writer) override;

private:
    std::string name, minimum, average, maximum;
};

// BinaryData: takes over a block allocated with new[] and frees it once it
// is written (or with the element).
class ElementBinaryData : public ElementBase {
public:
    ElementBinaryData(unsigned char *data, int length);
    ~ElementBinaryData() override;
    void AddElementToReport(XmlWriter *writer) override;

private:
    unsigned char *data;
    int length;
};

// SymbolArea: position and size; its children are not written.
class ElementSymbolArea : public ElementBase {
public:
    ElementSymbolArea(unsigned x, unsigned y, unsigned width, unsigned height);
    void AddElementToReport(XmlWriter *writer) override;

private:
    std::string x, y, width, height;
};

}  // namespace BWXmlReport
