/*
 * Writes the report's element tree as XML through XmlWriter. Each element's AddElementToReport
 * opens its tag, writes its own texts and then calls ProcessChildElements, which takes the
 * children from the front of the queue, writes each one and deletes it, so the tree is freed while
 * it is written. Sections, grade infos and parameters keep an ElementNotation apart and move it
 * into the child queue only at write time. Its notes therefore follow every other child, and the
 * pointer is nulled so the destructor does not free it a second time. Many elements return without
 * writing any tag when their texts and children are empty.
 */
#include "engine/xmlreport/ReportElements.h"

#include <cstring>

#include "QuilmarkCore/Settings.h"
#include "engine/xmlreport/XmlWriter.h"

namespace BWXmlReport {

namespace {

// A null pointer becomes an empty string, so std::string is never built from null; an empty text
// then counts as unset for write_if_set and attribute_if_set.
std::string text_of(const char *text)
{
    return text != nullptr ? std::string(text) : std::string();
}

// An empty text leaves the element out entirely, so a null and an empty string given to a
// constructor or setter give the same output.
void write_if_set(XmlWriter *writer, const char *name, const std::string &text)
{
    if (!text.empty())
        writer->WriteElementString(name, text);
}

void attribute_if_set(XmlWriter *writer, const char *name, const std::string &value)
{
    if (!value.empty())
        writer->WriteAttributeString(name, value);
}

// A block given by length, or, for a length of 0, the zero-terminated string
// with its terminator.
std::vector<unsigned char> block_of(const unsigned char *data, int length)
{
    // Null data gives a one-byte block holding 0, the same block an empty zero-terminated string
    // gives with length 0.
    if (data == nullptr)
        return std::vector<unsigned char>(1, 0);
    // Any length of 0 or below takes the strlen path: for "AB" that is 2 + 1 = 3 bytes, terminator
    // included. A length of 5 copies exactly 5 bytes, whatever zeros they hold.
    const size_t n =
        length > 0 ? static_cast<size_t>(length) : std::strlen(reinterpret_cast<const char *>(data)) + 1;
    return std::vector<unsigned char>(data, data + n);
}

// An element holding a list of texts, one text element each; left out with
// neither texts nor children.
void write_list(ElementBase *element, bool hasChildren, XmlWriter *writer, const char *name, const char *item,
                const std::vector<std::string> &texts)
{
    // Neither items nor children means no tag at all.
    if (texts.empty() && !hasChildren)
        return;
    writer->WriteStartElement(name);
    for (const std::string &text : texts)
        writer->WriteElementString(item, text);
    // Children are written after the text items, inside the same element.
    element->ProcessChildElements(writer);
    writer->WriteEndElement();
}

}  // namespace

// Children still queued are freed here. Those already written were popped and deleted in
// ProcessChildElements, so none is deleted twice.
ElementBase::~ElementBase()
{
    for (ElementBase *child : children)
        delete child;
}

void ElementBase::AddChildElement(ElementBase *child)
{
    if (child != nullptr)
        children.push_back(child);
}

// Children are taken first added first, and each is deleted right after it is written. The queue
// is empty afterwards, so HasChildren turns false and a second write of this element writes no
// children.
void ElementBase::ProcessChildElements(XmlWriter *writer)
{
    while (!children.empty()) {
        ElementBase *child = children.front();
        children.pop_front();
        child->AddElementToReport(writer);
        delete child;
    }
}

// The root is written even when it has no children.
void ElementVerificationReport::AddElementToReport(XmlWriter *writer)
{
    writer->WriteStartElement("VerificationReport");
    ProcessChildElements(writer);
    writer->WriteEndElement();
}

ElementReportHeader::ElementReportHeader(const char *reportDate, const char *reportTime, const char *softwareVersion,
                                         const char *unitDescription, const char *unitSerialNumber,
                                         const char *lastCalibrated)
    : reportDate(text_of(reportDate)), reportTime(text_of(reportTime)), softwareVersion(text_of(softwareVersion)),
      unitDescription(text_of(unitDescription)), unitSerialNumber(text_of(unitSerialNumber)),
      lastCalibrated(text_of(lastCalibrated))
{
}

// The texts are written in this fixed order, not in constructor order, and each empty one is
// skipped.
void ElementReportHeader::AddElementToReport(XmlWriter *writer)
{
    writer->WriteStartElement("ReportHeader");
    write_if_set(writer, "UnitDescription", unitDescription);
    write_if_set(writer, "UnitSerialNumber", unitSerialNumber);
    write_if_set(writer, "ReportDate", reportDate);
    write_if_set(writer, "ReportTime", reportTime);
    write_if_set(writer, "SoftwareVersion", softwareVersion);
    write_if_set(writer, "LastCalibrated", lastCalibrated);
    ProcessChildElements(writer);
    writer->WriteEndElement();
}

void ElementUserInfo::AddElementToReport(XmlWriter *writer)
{
    // The whole UserInfo element is skipped only when all six texts are empty and no child was
    // added.
    if (userName.empty() && jobNumber.empty() && batchNumber.empty() && companyName.empty() &&
        productName.empty() && companyLogoUrl.empty() && !HasChildren())
        return;
    writer->WriteStartElement("UserInfo");
    write_if_set(writer, "UserName", userName);
    write_if_set(writer, "JobNumber", jobNumber);
    write_if_set(writer, "BatchNumber", batchNumber);
    write_if_set(writer, "CompanyName", companyName);
    write_if_set(writer, "ProductName", productName);
    write_if_set(writer, "CompanyLogo", companyLogoUrl);
    ProcessChildElements(writer);
    writer->WriteEndElement();
}

// Both blocks are copied into owned vectors, so the caller's buffers may be freed once the element
// is built.
ElementSymbolData::ElementSymbolData(const char *symbolID, const char *symbologyType, const unsigned char *ascii,
                                     int asciiLength, const char *unicode, int unicodeLength)
    : symbolID(text_of(symbolID)), symbologyType(text_of(symbologyType)), ascii(block_of(ascii, asciiLength)),
      unicode(block_of(reinterpret_cast<const unsigned char *>(unicode), unicodeLength))
{
}

ElementSymbolData::ElementSymbolData(const char *symbologyType, const unsigned char *ascii, int asciiLength,
                                     const char *unicode, int unicodeLength)
    : ElementSymbolData(nullptr, symbologyType, ascii, asciiLength, unicode, unicodeLength)
{
}

// These text overloads pass a length of 0, so both blocks keep the terminating zero byte.
ElementSymbolData::ElementSymbolData(const char *symbolID, const char *symbologyType, const char *ascii,
                                     const char *unicode)
    : ElementSymbolData(symbolID, symbologyType, reinterpret_cast<const unsigned char *>(ascii), 0, unicode, 0)
{
}

ElementSymbolData::ElementSymbolData(const char *symbologyType, const char *ascii, const char *unicode)
    : ElementSymbolData(nullptr, symbologyType, ascii, unicode)
{
}

ElementSymbolData *ElementSymbolData::OfText(const char *symbolID, const char *symbologyType, const char *text)
{
    // text must not be null, since strlen is called on it. "AB" gives length 2, so both blocks
    // hold two bytes and no terminator; "" gives 0, which block_of reads as zero-terminated,
    // giving one zero byte.
    const int length = static_cast<int>(std::strlen(text));
    return new ElementSymbolData(symbolID, symbologyType, reinterpret_cast<const unsigned char *>(text), length, text,
                                 length);
}

void ElementSymbolData::AddElementToReport(XmlWriter *writer)
{
    writer->WriteStartElement("SymbolData");
    attribute_if_set(writer, "symbolID", symbolID);
    // SymbologyType is written even when empty, unlike symbolID.
    writer->WriteElementString("SymbologyType", symbologyType);
    writer->WriteStartElement("RawData");
    writer->WriteStartElement("AsciiFrm");
    writer->WriteBase64(ascii.data(), 0, static_cast<int>(ascii.size()));
    writer->WriteEndElement();
    // UnicodeFrm is written only when a system setup exists and its UnicodeData setting is
    // nonzero; otherwise the unicode block is kept but never written.
    if (currentSystemSetup != nullptr && currentSystemSetup->UnicodeData() != 0) {
        writer->WriteStartElement("UnicodeFrm");
        writer->WriteBase64(unicode.data(), 0, static_cast<int>(unicode.size()));
        writer->WriteEndElement();
    }
    writer->WriteEndElement();
    ProcessChildElements(writer);
    writer->WriteEndElement();
}

ElementReportSection::ElementReportSection(const char *title, const char *type, const char *id)
{
    initialize(title, type, id, false);
}

// This constructor takes no id, so the section gets no sectionID attribute.
ElementReportSection::ElementReportSection(const char *title, const char *type, bool isSubSection)
{
    initialize(title, type, nullptr, isSubSection);
}

ElementReportSection::ElementReportSection(const char *title, const char *type, const char *id, bool isSubSection)
{
    initialize(title, type, id, isSubSection);
}

ElementReportSection::~ElementReportSection()
{
    // This is a no-op after writing, because AddElementToReport has already handed the notation to
    // the child queue and nulled this pointer.
    delete notation;
}

void ElementReportSection::initialize(const char *title, const char *type, const char *id, bool isSubSection)
{
    // Each constructor calls initialize exactly once, so one notation is allocated per section.
    notation = new ElementNotation;
    this->isSubSection = isSubSection;
    this->type = text_of(type);
    this->title = text_of(title);
    // A null id leaves id empty, which attribute_if_set then skips.
    if (id != nullptr)
        this->id = id;
}

void ElementReportSection::AddNote(const char *note)
{
    notation->AddNote(note);
}

void ElementReportSection::AddElementToReport(XmlWriter *writer)
{
    writer->WriteStartElement(isSubSection ? "SubReportSection" : "ReportSection");
    // sectionType and sectionTitle are written even when empty; only sectionID is optional.
    writer->WriteAttributeString("sectionType", type);
    writer->WriteAttributeString("sectionTitle", title);
    attribute_if_set(writer, "sectionID", id);
    // Appending the notation last puts the notes after all other children. Nulling the pointer
    // passes ownership to the child queue, which deletes it after writing.
    AddChildElement(notation);
    notation = nullptr;
    ProcessChildElements(writer);
    writer->WriteEndElement();
}

ElementGradeInfo::ElementGradeInfo(const char *standard, const char *isOverall)
    : standard(text_of(standard)), isOverall(text_of(isOverall)), notation(new ElementNotation)
{
}

ElementGradeInfo::~ElementGradeInfo()
{
    delete notation;
}

void ElementGradeInfo::AddNote(const char *note)
{
    notation->AddNote(note);
}

void ElementGradeInfo::AddElementToReport(XmlWriter *writer)
{
    writer->WriteStartElement("GradeInfo");
    // The isOverall attribute and Standard are always written; the texts after them appear only
    // when set, in this fixed order.
    writer->WriteAttributeString("isOverall", isOverall);
    writer->WriteElementString("Standard", standard);
    write_if_set(writer, "Grade", grade);
    write_if_set(writer, "ValueGrade", valueGrade);
    write_if_set(writer, "Aperture", aperture);
    write_if_set(writer, "Wavelength", wavelength);
    write_if_set(writer, "Lighting", lighting);
    write_if_set(writer, "FormalGrade", formalGrade);
    write_if_set(writer, "Check", check);
    AddChildElement(notation);
    notation = nullptr;
    ProcessChildElements(writer);
    writer->WriteEndElement();
}

ElementParameterTable::ElementParameterTable(ParameterTableType type) : type(type) {}

ElementParameterTable::ElementParameterTable(ParameterTableType type, const char *scanNum)
    : type(type), scanNum(text_of(scanNum))
{
}

void ElementParameterTable::AddElementToReport(XmlWriter *writer)
{
    writer->WriteStartElement("ParameterTable");
    // Every type other than kScanInfoTable is written as "None".
    writer->WriteAttributeString("tableType", type == kScanInfoTable ? "ScanInfo" : "None");
    attribute_if_set(writer, "scanNum", scanNum);
    ProcessChildElements(writer);
    writer->WriteEndElement();
}

// -1 marks a field as never set, so it matches no call number in the write loop.
ElementParameter::ElementParameter() : position{}, notation(new ElementNotation)
{
    for (int &p : position)
        p = -1;
}

ElementParameter::~ElementParameter()
{
    delete notation;
}

void ElementParameter::set(Field field, const char *text)
{
    if (text == nullptr)
        return;
    // Setting the same field again overwrites its text and moves it to the newest call number,
    // while calls still counts every accepted call. Example: SetName, SetValue, SetName gives
    // Value position 1 and Name position 2, so Value is written before Name and number 0 matches
    // no field.
    texts[field] = text;
    position[field] = calls++;
}

void ElementParameter::SetName(const char *text)
{
    if (text == nullptr)
        return;
    // A narrow name replaces a wide one set earlier, because the flag decides which text is
    // written.
    nameIsWide = false;
    set(Name, text);
}

void ElementParameter::SetName(const wchar_t *text)
{
    if (text == nullptr)
        return;
    // The wide name has its own storage but shares the Name position and the call counter with the
    // other fields.
    nameIsWide = true;
    wideName = text;
    position[Name] = calls++;
}

void ElementParameter::SetNumber(const char *text) { set(Number, text); }
void ElementParameter::SetData(const char *text) { set(Data, text); }
void ElementParameter::SetValue(const char *text) { set(Value, text); }
void ElementParameter::SetCheck(const char *text) { set(Check, text); }
void ElementParameter::SetGrade(const char *text) { set(Grade, text); }
void ElementParameter::SetValueGrade(const char *text) { set(ValueGrade, text); }

void ElementParameter::AddNote(const char *note)
{
    notation->AddNote(note);
}

void ElementParameter::AddElementToReport(XmlWriter *writer)
{
    // Only accepted setter calls count here. The notation is not yet a child at this point, so
    // notes alone leave the parameter out.
    if (calls == 0 && !HasChildren())
        return;
    static const char *const kNames[FieldCount] = {"Name", "Number", "Data", "Value", "Check", "Grade", "ValueGrade"};
    writer->WriteStartElement("Parameter");
    // Each call number is given out once, so each number matches at most one field; the inner scan
    // finds it, giving the order of last setting.
    for (int p = 0; p < calls; ++p) {
        for (int f = 0; f < FieldCount; ++f) {
            if (position[f] != p)
                continue;
            // The wide overload of WriteElementString writes the name set through SetName(const
            // wchar_t *).
            if (f == Name && nameIsWide)
                writer->WriteElementString(L"Name", wideName);
            else
                writer->WriteElementString(kNames[f], texts[f]);
        }
    }
    AddChildElement(notation);
    notation = nullptr;
    ProcessChildElements(writer);
    writer->WriteEndElement();
}

ElementColumnHeaders::ElementColumnHeaders(int count, const char *const *names)
{
    // A null array gives no names, so the list is omitted unless the element has children; a null
    // entry becomes an empty ColName.
    for (int i = 0; i < count && names != nullptr; ++i)
        this->names.push_back(text_of(names[i]));
}

void ElementColumnHeaders::AddElementToReport(XmlWriter *writer)
{
    write_list(this, HasChildren(), writer, "ColumnHeaders", "ColName", names);
}

void ElementDataRow::AddValue(const char *value)
{
    if (value != nullptr)
        values.push_back(value);
}

void ElementDataRow::AddElementToReport(XmlWriter *writer)
{
    // A row name alone does not cause the row to be written.
    if (values.empty() && !HasChildren())
        return;
    writer->WriteStartElement("DataRow");
    write_if_set(writer, "Name", rowName);
    for (const std::string &value : values)
        writer->WriteElementString("Value", value);
    ProcessChildElements(writer);
    writer->WriteEndElement();
}

void ElementNotation::AddNote(const char *note)
{
    if (note != nullptr)
        notes.push_back(note);
}

void ElementNotation::AddElementToReport(XmlWriter *writer)
{
    write_list(this, HasChildren(), writer, "Notation", "Note", notes);
}

namespace {

// The container elements that hold children only and are left out without.
void write_container(ElementBase *element, bool hasChildren, XmlWriter *writer, const char *name)
{
    // The container tag is written only when there are children to put inside it.
    if (!hasChildren)
        return;
    writer->WriteStartElement(name);
    element->ProcessChildElements(writer);
    writer->WriteEndElement();
}

}  // namespace

void ElementDataSet::AddElementToReport(XmlWriter *writer)
{
    write_container(this, HasChildren(), writer, "DataSet");
}

void ElementDataTitles::AddElementToReport(XmlWriter *writer)
{
    write_container(this, HasChildren(), writer, "Titles");
}

void ElementDataSetData::AddElementToReport(XmlWriter *writer)
{
    write_container(this, HasChildren(), writer, "Data");
}

// Given only a title, the parameter's Name is "Value".
ElementParameterTitle::ElementParameterTitle(const char *title) : name("Value"), title(text_of(title)) {}

ElementParameterTitle::ElementParameterTitle(const char *name, const char *title)
    : name(text_of(name)), title(text_of(title))
{
}

void ElementParameterTitle::AddElementToReport(XmlWriter *writer)
{
    // Name and Title are written only as a pair; with either one empty, only children can make the
    // element appear.
    const bool both = !name.empty() && !title.empty();
    if (!both && !HasChildren())
        return;
    writer->WriteStartElement("Parameter");
    if (both) {
        writer->WriteElementString("Name", name);
        writer->WriteElementString("Title", title);
    }
    ProcessChildElements(writer);
    writer->WriteEndElement();
}

ElementDataGroup::ElementDataGroup(const char *name) : name(text_of(name)) {}

void ElementDataGroup::AddElementToReport(XmlWriter *writer)
{
    if (!HasChildren())
        return;
    writer->WriteStartElement("Group");
    attribute_if_set(writer, "name", name);
    ProcessChildElements(writer);
    writer->WriteEndElement();
}

ElementDatum::ElementDatum(const char *text, int kind) : text(text_of(text)), kind(kind) {}

void ElementDatum::AddElementToReport(XmlWriter *writer)
{
    if (text.empty() && !HasChildren())
        return;
    writer->WriteStartElement("Datum");
    // Kind 0 writes Codeword, kind 1 writes RowIndicator, and any other kind writes Value. An
    // empty text writes no inner element, but the Datum tag still appears when there are children.
    write_if_set(writer, kind == 0 ? "Codeword" : kind == 1 ? "RowIndicator" : "Value", text);
    ProcessChildElements(writer);
    writer->WriteEndElement();
}

ElementDatumType::ElementDatumType(const char *name) : name(text_of(name)) {}

void ElementDatumType::AddElementToReport(XmlWriter *writer)
{
    if (name.empty() && !HasChildren())
        return;
    writer->WriteStartElement("Type");
    attribute_if_set(writer, "name", name);
    ProcessChildElements(writer);
    writer->WriteEndElement();
}

ElementDatumProperty::ElementDatumProperty(const char *name, const char *value)
    : name(text_of(name)), value(text_of(value))
{
}

void ElementDatumProperty::AddElementToReport(XmlWriter *writer)
{
    // Children do not count here: with both name and value empty the Property is skipped, and its
    // children are freed later by the destructor.
    if (name.empty() && value.empty())
        return;
    writer->WriteStartElement("Property");
    attribute_if_set(writer, "name", name);
    attribute_if_set(writer, "value", value);
    ProcessChildElements(writer);
    writer->WriteEndElement();
}

void ElementDataSetStatistics::AddElementToReport(XmlWriter *writer)
{
    // A title alone does not write Statistics; at least one child is needed.
    if (!HasChildren())
        return;
    writer->WriteStartElement("Statistics");
    attribute_if_set(writer, "title", title);
    ProcessChildElements(writer);
    writer->WriteEndElement();
}

ElementTypeStatistics::ElementTypeStatistics(const char *name) : name(text_of(name)) {}

void ElementTypeStatistics::AddElementToReport(XmlWriter *writer)
{
    // A type name alone does not make the element appear.
    if (minimum.empty() && average.empty() && maximum.empty() && !HasChildren())
        return;
    writer->WriteStartElement("Type");
    attribute_if_set(writer, "name", name);
    write_if_set(writer, "Min", minimum);
    write_if_set(writer, "Ave", average);
    write_if_set(writer, "Max", maximum);
    ProcessChildElements(writer);
    writer->WriteEndElement();
}

// The element takes ownership of a block allocated with new[] and frees it with delete[].
ElementBinaryData::ElementBinaryData(unsigned char *data, int length) : data(data), length(length) {}

ElementBinaryData::~ElementBinaryData()
{
    delete[] data;
}

void ElementBinaryData::AddElementToReport(XmlWriter *writer)
{
    writer->WriteStartElement("BinaryData");
    // Null data still writes an empty BinaryData element. The block is freed right after writing
    // and the pointer nulled, so the destructor frees nothing more. Children are never written
    // here; they stay queued until ElementBase's destructor deletes them.
    if (data != nullptr)
        writer->WriteBase64(data, 0, length);
    delete[] data;
    data = nullptr;
    writer->WriteEndElement();
}

// The four numbers are turned into decimal text once, when the element is built.
ElementSymbolArea::ElementSymbolArea(unsigned x, unsigned y, unsigned width, unsigned height)
    : x(std::to_string(x)), y(std::to_string(y)), width(std::to_string(width)), height(std::to_string(height))
{
}

// Like BinaryData, this never calls ProcessChildElements, so any children are only freed by the
// destructor.
void ElementSymbolArea::AddElementToReport(XmlWriter *writer)
{
    writer->WriteStartElement("SymbolArea");
    writer->WriteElementString("X", x);
    writer->WriteElementString("Y", y);
    writer->WriteElementString("Width", width);
    writer->WriteElementString("Height", height);
    writer->WriteEndElement();
}

}  // namespace BWXmlReport
