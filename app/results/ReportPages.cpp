// The HTML pages of the report model, built from its parsed report.
//
// Every text taken from the report is escaped once on its way into a page:
// decoded data may hold "<", "&" or a whole script, and the pages are shown
// by text browsers and turned into PDF files.

#include "app/results/VerificationDetails.h"

#include "app/records/Symbol.h"
#include "app/records/VerificationResult.h"
#include "app/shell/Configuration.h"

#include <QCoreApplication>
#include <QDomElement>
#include <QList>

namespace {

// Tag names of the report's section and symbol elements. They are passed to findSection and to the
// document's tag lookups, and topSections walks siblings by the section name.
const char kReportSection[] = "ReportSection";
const char kSymbolData[] = "SymbolData";

// Translates a fixed label in the "VerificationDetails" context. With no translation loaded, Qt
// gives the source text back, so labels fall back to the English written here.
QString tr(const char *text)
{
    return QCoreApplication::translate("VerificationDetails", text);
}

// A text of the report that names a thing of the report (a section title).
QString trText(const QString &text)
{
    // The UTF-8 buffer is a temporary that lives until the end of the full expression, so the
    // pointer handed to translate stays valid for the call.
    return QCoreApplication::translate("VerificationDetails", text.toUtf8().constData());
}

// toHtmlEscaped turns <, >, & and the double quote into entities. Escaping a text twice would show
// the entities themselves, for example "&amp;lt;" instead of "<".
QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

// An absent child gives a null element whose text is empty, so a missing field renders as a blank
// cell rather than stopping the page.
QString childText(const QDomNode &node, const char *name)
{
    return node.firstChildElement(QLatin1String(name)).text();
}

bool hasChild(const QDomNode &node, const char *name)
{
    // Tells an absent child from an empty one, which childText alone cannot. The quality and
    // general tables use this to pick "N/A" or another field.
    return !node.firstChildElement(QLatin1String(name)).isNull();
}

// The raw attribute is the translation key, so it is translated first and escaped after. A missing
// attribute gives an empty title.
QString sectionTitle(const QDomNode &section)
{
    return esc(trText(section.toElement().attribute(QStringLiteral("sectionTitle"))));
}

// The texts of the last notation's notes, run together; null without one.
QString notesOf(const QDomNode &section)
{
    // Only the last Notation of the section counts; earlier ones are ignored.
    const QDomElement notation = section.lastChildElement(QStringLiteral("Notation"));
    if (notation.isNull())
        return QString();
    // Starts empty but not null, so a Notation holding no Note still counts as notes. Callers test
    // isNull, so they then add a notes row with an empty cell.
    QString notes(QLatin1String(""));
    for (QDomElement note = notation.firstChildElement(QStringLiteral("Note")); !note.isNull();
         note = note.nextSiblingElement(QStringLiteral("Note")))
        notes += note.text();
    return notes;
}

// The notes row of a table whose rows have one cell.
QString notesRow(const QString &notes)
{
    // The notes arrive raw and are escaped here. For example, "a<b" is written as "a&lt;b".
    return QStringLiteral("\n<tr style='border:1px solid black !important;' >\n\t\t<td style='border:1px solid "
                          "black !important;' >%1</td>\n\t</tr>")
        .arg(esc(notes));
}

// The values of a row, each followed by one blank.
QString valuesOf(const QDomNode &row)
{
    // For example, values "12" and "7" give "12 7 ", each escaped before the blank.
    QString text;
    for (QDomElement value = row.firstChildElement(QStringLiteral("Value")); !value.isNull();
         value = value.nextSiblingElement(QStringLiteral("Value")))
        text += esc(value.text()) + QLatin1Char(' ');
    return text;
}

// Which grade field of a symbol a quality parameter fills, by the marker in
// its name; the first marker of the list that matches wins.
void copyParameterGrade(Symbol *symbol, const QString &name, const QString &grade)
{
    // A component index with no symbol behind it yields a null pointer; the grade is then shown on
    // the page but recorded nowhere.
    if (!symbol)
        return;
    // Lowercased first, so "(SC)" and "(sc)" match alike. A name holding no marker leaves the
    // symbol unchanged.
    const QString lower = name.toLower();
    if (lower.contains(QLatin1String("(uec)")))
        symbol->unusedErrorCorrection = grade;
    else if (lower.contains(QLatin1String("(sc)")))
        symbol->setSymbolContrast(grade);
    else if (lower.contains(QLatin1String("(dec)")))
        symbol->setDecodability(grade);
    else if (lower.contains(QLatin1String("(def)")))
        symbol->setDefect(grade);
    else if (lower.contains(QLatin1String("(mod)")))
        symbol->setModulation(grade);
    else if (lower.contains(QLatin1String("(rm)")))
        symbol->setReflectanceMargin(grade);
    else if (lower.contains(QLatin1String("(gnu)")))
        symbol->setGridNonuniformity(grade);
    else if (lower.contains(QLatin1String("(anu)")))
        symbol->setAxialNonuniformity(grade);
    else if (lower.contains(QLatin1String("(fpd)")))
        symbol->setFinderPatternDamage(grade);
}

// One group of the element-width data. The type labels above the table
// alternate from the type of the widest group's first element, so that its
// cells stand under the right labels.
struct columnIterator {
    // Number of Datum children of the group, counted during the scan of the element-width section.
    qint32 datumCount = 0;
    // True unless the group's first datum has a type element named "space", compared without case.
    // An empty group keeps the default true.
    bool startsWithBar = true;
    // The Group element itself, walked a second time when its size and deviation cells are
    // written.
    QDomElement group;
};

// Label cell at 20% and value cell at 80%. The multi-argument arg fills %1 and %2 in one pass, so
// a "%2" inside an escaped value is not replaced again.
const QString kWideRow = QStringLiteral(
    "\n\t<tr>\n\t\t<td width=\"20%\">\n\t\t<span style=\"font-weight:bold;margin-left:5px;\">\n\t\t%1\n\t\t"
    "</span>\n\t\t</td>\n\t\t<td width=\"80%\">\n\t\t\t%2\n\t\t</td>\n\t\t</tr>\n");
// As the wide row, with a number in parentheses. For example, grade "B" and value "3.0" give "B
// (3.0)".
const QString kWideRowWithValue = QStringLiteral(
    "\n\t<tr>\n\t\t<td width=\"20%\">\n\t\t<span style=\"font-weight:bold;margin-left:5px;\">\n\t\t%1\n\t\t"
    "</span>\n\t\t</td>\n\t\t<td width=\"80%\">\n\t\t\t%2 (%3)\n\t\t</td>\n\t\t</tr>\n");
// The narrow page's acceptance row. "&#58;&#32;" are the character references for a colon and a
// space, written after the right-aligned label.
const QString kAcceptanceRow = QStringLiteral(
    "\n\t<tr>\n\t\t<td width=\"30%\"  style=\"font-weight:bold;margin-left:5px;\" align=\"right\">\n\t\t"
    "%1&#58;&#32;\n\t\t</td>\n\t\t<td width=\"70%\" align=\"left\" >\n\t\t\t%2\n\t\t</td>\n\t\t</tr>\n");
// The narrow page's symbology row, with the label right-aligned and followed by a colon and a
// space.
const QString kSymbologyRow = QStringLiteral(
    "\n\t<tr>\n\t\t<td width=\"40%\" align='right' style=\"font-weight:bold;margin-left:5px;vertical-align:"
    "middle;\">\n\t\t\n\t\t%1&#58;&#32;\n\t\t\n\t\t</td>\n\t\t<td width=\"70%\" align=\"left\">\n\t\t\t%2\n\t\t"
    "</td>\n\t\t</tr>\n");
// The narrow page's notes row. It is kept apart and placed inside the narrow grades table.
const QString kNotesRow = QStringLiteral(
    "\n\t<tr>\n\t\t<td width=\"40%\">\n\t\t<span style=\"font-weight:bold;margin-left:5px;align:right;\">\n\t\t"
    "%1\n\t\t</span>\n\t\t</td>\n\t\t<td width=\"80%\">\n\t\t\t%2\n\t\t</td>\n\t\t</tr>\n");
// One label and value pair of the narrow grades table, which lists the grades down the page
// instead of across.
const QString kLabelRow = QStringLiteral(
    "\n\t<tr>\n\t\t<td align=\"right\">\n\t\t\t<strong>%1&#58;</strong>\n\t\t\t</td>\n\t\t<td align=\"left\">"
    "\n\t\t\t&#32;%2\n\t\t\t</td>\n\t</tr>");
// Standard, symbology and data rows of a composite symbol's component tables, shared by both
// pages.
const QString kComponentRow =
    QStringLiteral("\n\t<tr>\n\t\t<td width=\"30%\"> %1 </td>\n\t\t<td>\n\t\t\t%2\n\t\t</td>\n\t</tr>");
// The wide component grade shows the letter grade with its value in parentheses; the narrow form
// below shows the letter only.
const QString kComponentGradeRowWide =
    QStringLiteral("\n\t<tr>\n\t\t<td width=\"30%\">%1</td>\n\t\t<td>\n\t\t\t%2 (%3)\n\t\t</td>\n\t</tr>");
const QString kComponentGradeRowNarrow =
    QStringLiteral("\n\t<tr>\n\t\t<td width=\"30%\">%1</td>\n\t\t<td>\n\t\t\t%2\n\t\t</td>\n\t</tr>");

// The centred rows of the wide grades table: a heading row (bold) or a
// value row of five or six cells.
QString centredRow(const QStringList &cells, bool heading)
{
    // Cells are inserted as given: labels come from tr and values are escaped by the caller. A
    // heading row is bold and centred as a whole.
    QString row = heading ? QStringLiteral("\n\t<tr style=\"font-weight:bold;text-align:center;\">")
                          : QStringLiteral("\n\t<tr>");
    for (int i = 0; i < cells.size(); ++i) {
        row += i == 0 ? QStringLiteral("\n\t\t<td align=\"center\">\n\t\t\t%1\n\t\t\t</td>").arg(cells[i])
                      : QStringLiteral("\n\t\t<td align=\"center\">\n\t\t\t%1\n\t\t</td>").arg(cells[i]);
    }
    // This extra newline only changes the markup's whitespace, not the rendered table.
    if (heading && cells.size() == 5)
        row += QLatin1Char('\n');
    return row + QStringLiteral("\n\t</tr>\n");
}

// Heading of the quality table: name, value, data, grade and check. Five cells match the colspan
// of the section title row above it.
const QString kQualityHeadingRow = QStringLiteral(
    "\n<tr style='background:lightgray;font-weight:bold;font-size:10px;'>\n\t\t<td style=\"text-align:left;\">"
    "\n\t\t\t%1\n\t\t\t</td>\n\t\t<td style=\"text-align:center;\">\n\t\t\t%2\n\t\t\t</td>\n\t\t<td style=\""
    "text-align:center;\">\n\t\t\t%3\n\t\t\t</td>\n\t\t<td style=\"text-align:center;\">\n\t\t\t%4\n\t\t\t</td>"
    "\n\t\t<td style=\"text-align:center\">\n\t\t\t%5\n\t\t\t</td>\n\t</tr>");
// The data cell (%3) is inserted as given, because parseQualityParams escapes it itself or builds
// it from an escaped ratio.
const QString kQualityRow = QStringLiteral(
    "\n\t<tr>\n\t\t<td style=\"text-align:left;font-size:10px;\">\n\t\t\t%1\n\t\t\t</td>\n\t\t<td style=\""
    "text-align:center;font-size:10px;\">\n\t\t\t%2\n\t\t\t</td>\n\t\t<td style=\"text-align:center;font-size:"
    "10px;\">\n\t\t\t%3\n\t\t\t</td>\n\t\t<td style=\"text-align:center;font-size:10px;\">\n\t\t\t%4\n\t\t\t"
    "</td>\n\t\t<td style=\"text-align:center;font-size:10px;\">\n\t\t\t%5\n\t\t</td>\n\t</tr>");
// One name and value row of the general characteristics tables.
const QString kCharacteristicsRow =
    QStringLiteral("\n\t<tr>\n\t\t<td>%1</td>\n\t\t<td>\n\t\t\t%2\n\t\t</td>\n\t</tr>");
// Opens a table and leaves its heading cell open. Each caller appends a title and then
// "</th>\n\t</tr>" to close it.
const QString kGeneralHeading =
    QStringLiteral("<table  class=\"zelto\" width=\"100%\" style=\"margin:0px;\">\n\t<tr>\n<th colspan='2' >");

// Three plain cells, used by the encodation table and by the data format check.
const QString kThreeCellRow = QStringLiteral(
    "\n\t<tr>\n\t\t<td>\n\t\t\t%1\n\t\t</td>\n\t\t<td>\n\t\t\t%2\n\t\t</td>\n\t\t<td>\n\t\t\t%3\n\t\t</td>"
    "\n\t</tr>");

}  // namespace

// Builds two pages at once: summaryReportPage in a wide form and summaryPage in a narrow form.
// Each block is appended to both, in its own layout. It always returns true.
bool VerificationDetails::initSummary()
{
    const VerificationResult &r = *result;
    // Composite means more than two symbols. For example, symbolCount 3 adds the overall grade row
    // and two component tables.
    const bool composite = symbolCount > 2;
    QString &wide = summaryReportPage;
    QString &narrow = summaryPage;

    wide += QStringLiteral("<table class=\"zelto\" style=\"margin:0px;\">\n\t<tr>\n\t\t<th colspan='2' >\n\t\t\t")
        + tr("Report Summary") + QStringLiteral(":\n\t\t</th>\n\t</tr>");
    if (composite)
        wide += kWideRowWithValue.arg(tr("Overall Grade"), esc(r.grade), esc(r.valueGrade));
    // The narrow page copies the wide page's opening: the heading and, for a composite, the
    // overall grade. After this point the two pages take different rows.
    narrow += wide;

    // Criteria that are empty or whitespace only give no row on either page.
    if (!r.acceptanceCriteria.trimmed().isEmpty()) {
        wide += kWideRow.arg(tr("Acceptance Criteria"), esc(r.acceptanceCriteria));
        narrow += kAcceptanceRow.arg(tr("Acceptance<br/>Criteria"), esc(r.acceptanceCriteria));
    }
    // The data row appears on the wide page only. It is not passed through esc; its text comes
    // from getRawDataEscaped.
    wide += kWideRow.arg(tr("Data"), r.getRawDataEscaped().trimmed());
    wide += kWideRow.arg(tr("Symbology"), esc(r.symbologyType));
    narrow += kSymbologyRow.arg(tr("Symbology"), esc(r.symbologyType));

    // The note keeps its line breaks: each line is escaped on its own.
    QString narrowNotes;
    if (!r.note.trimmed().isEmpty()) {
        // The note is split on "<br/>" before escaping, because escaping would turn the breaks
        // into visible text. For example, "a<b<br/>c" becomes "a&lt;b<br/>c".
        QStringList lines = r.note.split(QStringLiteral("<br/>"));
        for (QString &line : lines)
            line = esc(line);
        const QString note = lines.join(QStringLiteral("<br/>"));
        wide += kWideRow.arg(tr("Notes"), note);
        // The narrow notes are held back and written later inside the narrow grades table, after
        // its label rows.
        narrowNotes = kNotesRow.arg(tr("Notes"), note);
    }
    wide += QStringLiteral("</table>");
    narrow += QStringLiteral("</table>");

    const QString heading = symbolCount < 3 ? tr("Verification Grades") : tr("Overall Symbol Grade");
    const QList<Symbol *> symbols = r.getSymbols();
    // The standard comes from the first symbol; with no symbols the cell is empty.
    const QString standard = symbols.isEmpty() ? QString() : esc(symbols.first()->standard);
    // Shows bestGrade rather than grade, with the value grade in parentheses, for example "A
    // (3.5)".
    const QString grade = esc(r.bestGrade) + QStringLiteral(" (") + esc(r.valueGrade) + QLatin1Char(')');
    const QString aperture = QString::number(r.aperture);
    QStringList labels{tr("Standard"), tr("Grade"), tr("Aperture"), tr("Wavelength")};
    QStringList values{standard, grade, aperture, esc(r.wavelength)};
    // Without lighting, the wide table has five columns: four labels plus the formal grade.
    // Lighting makes six, and the colspan and font size follow that count.
    if (r.lighting.trimmed().isEmpty()) {
        wide += QStringLiteral("<table  class=\"zelto\" width=\"100%\" style=\"margin:0px;font-size:10px;\">\n\t<tr>"
                               "\n<th colspan='5'>\n")
            + heading + QStringLiteral(":</th>\n\t</tr>");
        narrow += QStringLiteral("<table  class=\"zelto\" width=\"100%\" style=\"margin:0px;font-size:14px;\">\n\t"
                                 "<tr>\n<th colspan='2'>\n")
            + heading + QStringLiteral(":</th>\n\t</tr>");
    } else {
        wide += QStringLiteral("<table class=\"zelto\" width=\"100%\" style=\"margin:0px;font-size:12px;\">\n\t<tr>"
                               "\n<th colspan='6'>\n")
            + heading + QStringLiteral(":</th>\n\t</tr>");
        narrow += QStringLiteral("<table class=\"zelto\" width=\"100%\" style=\"margin:0px;font-size:14px;\">\n\t"
                                 "<tr>\n<th colspan='2'>\n")
            + heading + QStringLiteral(":</th>\n\t</tr>");
        labels << tr("Lighting");
        values << esc(r.lighting);
    }
    // Formal grade is always the last column. Labels and values grow in step, so the loop below
    // can index both with the same i.
    labels << tr("Formal Grade");
    values << esc(r.formalGrade);
    // The wide page gets one heading row and one value row. The narrow page gets one row per
    // label.
    wide += centredRow(labels, true);
    wide += centredRow(values, false);
    for (int i = 0; i < labels.size(); ++i)
        narrow += kLabelRow.arg(labels[i], values[i]);
    wide += QStringLiteral("</table>");
    narrow += narrowNotes + QStringLiteral("</table>");

    if (composite) {
        // Runs while i is at most symbolCount - 2 and there is a symbol for it. For example,
        // symbolCount 3 with one symbol gives only the primary table.
        for (int i = 0; i <= symbolCount - 2 && i < symbols.size(); ++i) {
            const Symbol &s = *symbols[i];
            const QString title = i == 0 ? tr("Primary Component") : tr("Secondary Component");
            const QString table = QStringLiteral("<table  class=\"zelto\" width=\"100%\" style=\"margin:0px;\">\n\t"
                                                 "<tr>\n<th colspan='2'>")
                + title + QStringLiteral(":</th>\n\t</tr>");
            const QString head = kComponentRow.arg(tr("Standard"), esc(s.standard))
                + kComponentRow.arg(tr("Symbology"), esc(s.symbologyType));
            const QString data = kComponentRow.arg(tr("Data"), s.getRawDataEscaped().trimmed());
            // Both pages share the table, standard, symbology and data rows; only the grade row
            // differs between them.
            wide += table + head + data + kComponentGradeRowWide.arg(tr("Grade"), esc(s.grade), esc(s.valueGrade))
                + QStringLiteral("</table>");
            narrow += table + head + data + kComponentGradeRowNarrow.arg(tr("Grade"), esc(s.grade))
                + QStringLiteral("</table>");
        }
    }
    return true;
}

// A single symbol gets one quality table. A composite gets one table per nested SymbolData
// component that holds the section. Either way it returns true.
bool VerificationDetails::initQualityParams(const char *sectionId)
{
    if (symbolCount < 3) {
        QDomNode section = findSection(kReportSection, sectionId);
        // A missing section leaves qualityPage untouched.
        if (section.isNull())
            return true;
        qualityPage += QStringLiteral("<table class=\"zelto\" style=\"margin:0px;border-width:0px;width:100%;"
                                      "font-size:10px;\">\n\t<tr>\n<th colspan='5'>")
            + sectionTitle(section) + QStringLiteral("</th>\n\t</tr>") + parseQualityParams(section, 0, 1)
            + QStringLiteral("</table>");
        return true;
    }
    // elementsByTagName lists elements in document order, so the first SymbolData is the
    // outermost. Its direct SymbolData children are the components.
    const QDomElement outer = doc.elementsByTagName(QLatin1String(kSymbolData)).at(0).toElement();
    int k = 0;
    for (QDomElement component = outer.firstChildElement(QLatin1String(kSymbolData)); !component.isNull();
         component = component.nextSiblingElement(QLatin1String(kSymbolData))) {
        QDomNode start = component;
        QDomNode section = findSection(start, kReportSection, sectionId);
        // A component without the section is skipped without advancing k. Titles and symbol
        // indices therefore count only components that have it.
        if (section.isNull())
            continue;
        const QString title = k == 0 ? tr("Primary Component") : tr("Secondary Component");
        // The component title sits in a table of its own, closed at once, above the section's
        // table.
        qualityPage += QStringLiteral("<table class=\"zelto\" style=\"margin:0px;vertical-align:top;\">\n\t<tr>\n"
                                      "<th colspan='5' >")
            + title + QStringLiteral("</th>\n\t</tr></table>");
        qualityPage += QStringLiteral("<table class=\"zelto\" style=\"margin:0px; width:100%; vertical-align:top;"
                                      "\">\n\t<tr>\n<th colspan='5' >")
            + sectionTitle(section) + QStringLiteral("</th>\n\t</tr>");
        // k picks both the title and the symbol whose grade fields are filled.
        qualityPage += parseQualityParams(section, k, 1) + QStringLiteral("</table>");
        ++k;
    }
    return true;
}

// Builds the rows of the quality table and, as a side effect, copies each parameter's grade into
// the component's symbol. The third argument is unused.
QString VerificationDetails::parseQualityParams(QDomNode &section, int component, int)
{
    QString text = kQualityHeadingRow.arg(tr("Name"), tr("Value"), tr("Data"), tr("Grade"), tr("Check"));
    // QList::value gives nullptr for an index out of range, and a null result also gives none. In
    // either case grades are only rendered.
    Symbol *symbol = result ? result->getSymbols().value(component) : nullptr;
    const QString na = QStringLiteral("N/A");
    // Holds the Rl/Rd value until the next SC row uses it.
    QString reflectance;
    const QDomElement table = section.firstChildElement(QStringLiteral("ParameterTable"));
    for (QDomElement parameter = table.firstChildElement(QStringLiteral("Parameter")); !parameter.isNull();
         parameter = parameter.nextSiblingElement(QStringLiteral("Parameter"))) {
        // A parameter without a Name element is dropped entirely: no row and no grade copied.
        if (!hasChild(parameter, "Name"))
            continue;
        const QString name = childText(parameter, "Name");
        const QString value = hasChild(parameter, "Value") ? childText(parameter, "Value") : na;
        // Data is escaped here rather than in the row, because an SC row replaces it with markup
        // built from an escaped ratio.
        QString data = esc(childText(parameter, "Data"));
        const QString grade = hasChild(parameter, "Grade") ? childText(parameter, "Grade") : na;
        const QString check = hasChild(parameter, "Check") ? childText(parameter, "Check") : na;
        // The reflectance ratio is shown beside the symbol contrast it makes.
        if (name.contains(QLatin1String("Rl/Rd"))) {
            reflectance = value;
            continue;
        }
        // The name match is case-sensitive. For example, Rl/Rd "8.5" followed by an SC row gives
        // data "Rl/Rd\n(8.5)". The ratio is cleared so only that one row takes it, and with no
        // later SC row it is never shown.
        if (name.contains(QLatin1String("SC")) && !reflectance.isEmpty()) {
            data = QStringLiteral("Rl/Rd\n(") + esc(reflectance) + QLatin1Char(')');
            reflectance.clear();
        }
        text += kQualityRow.arg(esc(name), esc(value), data, esc(grade), esc(check));
        // The unescaped grade is copied, including "N/A" when the parameter has no Grade.
        copyParameterGrade(symbol, name, grade);
    }
    return text;
}

bool VerificationDetails::initGeneralCharacteristics()
{
    // EccDetails decides whether the four error-correction rows appear in these tables.
    const bool ecc = Configuration::getInstance().EccDetails;
    if (symbolCount < 3) {
        // Without section "6" nothing is written, and section "11" is not looked at either.
        QDomNode general = findSection(kReportSection, "6");
        if (general.isNull())
            return true;
        // Assigns rather than appends, so a single symbol's page replaces whatever was there.
        // Composite pages append instead.
        generalPage = kGeneralHeading + QLatin1Char('\n') + sectionTitle(general) + QStringLiteral("</th>\n\t</tr>")
            + parseGeneralCharacteristics(general, ecc) + QStringLiteral("</table>");
        QDomNode more = findSection(kReportSection, "11");
        if (!more.isNull()) {
            generalPage += kGeneralHeading + QLatin1Char('\n') + sectionTitle(more)
                + QStringLiteral("</th>\n\t</tr>") + parseGeneralCharacteristics(more, ecc)
                + QStringLiteral("</table>");
        }
        return true;
    }
    // Index 0 is the outer symbol element and is skipped. Unlike initQualityParams, the title
    // comes from the list position, so a component skipped for lack of section "6" still uses up
    // its index.
    const QDomNodeList elements = doc.elementsByTagName(QLatin1String(kSymbolData));
    for (int i = 1; i < elements.count(); ++i) {
        QDomNode element = elements.at(i);
        QDomNode general = findSection(element, kReportSection, "6");
        if (general.isNull())
            continue;
        const QString title = i == 1 ? tr("Primary Component") : tr("Secondary Component");
        // For a component, its title replaces the section's own title in the heading of section
        // "6".
        generalPage += kGeneralHeading + title + QStringLiteral("</th>\n\t</tr>")
            + parseGeneralCharacteristics(general, ecc) + QStringLiteral("</table>");
        QDomNode more = findSection(element, kReportSection, "11");
        if (more.isNull())
            continue;
        generalPage += kGeneralHeading + QLatin1Char('\n') + sectionTitle(more)
            + QStringLiteral("</th>\n\t</tr>\n") + parseGeneralCharacteristics(more, ecc)
            + QStringLiteral("</table>");
    }
    return true;
}

QString VerificationDetails::parseGeneralCharacteristics(QDomNode &section, bool eccDetails)
{
    // Built once. Names are compared whole and with case, so any other spelling still shows.
    static const QStringList eccNames{QStringLiteral("Error Correction Budget"), QStringLiteral("Errors Corrected"),
                                      QStringLiteral("Error Capacity Used"), QStringLiteral("Error Correction Type")};
    QString text;
    const QDomElement table = section.firstChildElement(QStringLiteral("ParameterTable"));
    for (QDomElement parameter = table.firstChildElement(QStringLiteral("Parameter")); !parameter.isNull();
         parameter = parameter.nextSiblingElement(QStringLiteral("Parameter"))) {
        // A parameter without a Name still gives a row, with an empty name cell.
        const QString name = childText(parameter, "Name");
        if (!eccDetails && eccNames.contains(name))
            continue;
        // Data wins over Grade whenever it is present, even when empty. With neither, the value
        // cell is empty.
        const QString value = hasChild(parameter, "Data")  ? childText(parameter, "Data")
                            : hasChild(parameter, "Grade") ? childText(parameter, "Grade")
                                                           : QString();
        text += kCharacteristicsRow.arg(esc(name), esc(value));
    }
    return text;
}

// Renders a section in one of three forms chosen by id: "13" with a DataSet as a codeword grid,
// "8" as element widths, anything else as rows. It returns an empty string when the section is
// missing, and callers test for that.
QString VerificationDetails::parseTabularDataSection(const char *sectionId)
{
    const QDomElement section = findSection(kReportSection, sectionId).toElement();
    if (section.isNull())
        return QString();
    const QString id = QLatin1String(sectionId);
    // The first DataSet's first Data element. When either is missing it is null, and the loops
    // over it run zero times.
    const QDomElement data =
        section.firstChildElement(QStringLiteral("DataSet")).firstChildElement(QStringLiteral("Data"));
    // Null when there is no Notation; the notes row is then left out.
    const QString notes = notesOf(section);
    const QString cellOpen =
        QStringLiteral("\n\t\t<td style=\"color:black; text-align:center;border:1px solid black !important;\">"
                       "\n\t\t\t");

    // Codewords in data sets, one row per group. A two-dimensional symbol's
    // codewords come as rows of values and take the rows form below.
    if (id == QLatin1String("13") && !section.firstChildElement(QStringLiteral("DataSet")).isNull()) {
        // A DataSet with no Group gives an empty result, like a missing section.
        QDomElement group = data.firstChildElement(QStringLiteral("Group"));
        if (group.isNull())
            return QString();
        // One column for the group name plus one per datum of the first group. For example, 10
        // codewords give a title colspan of 11. Later groups are not counted.
        int n = 1;
        for (QDomElement datum = group.firstChildElement(QStringLiteral("Datum")); !datum.isNull();
             datum = datum.nextSiblingElement(QStringLiteral("Datum")))
            ++n;
        // This title is escaped but not passed through translation, unlike sectionTitle.
        QString text = QStringLiteral("<table class=\"zeltoAdvanced\" style='border:1px solid black !important; "
                                      "font-size: 12px;margin:0px;'>\n<tr style='background:white;color:black;"
                                      "font-weight:bold;border:1px solid black !important;'>\n\t\t<td colspan='")
            + QString::number(n) + QStringLiteral("' style='text-align:center;'>\n\t\t\t%1\n\t\t</td>\n\t</tr>\n")
                                       .arg(esc(section.attribute(QStringLiteral("sectionTitle"))));
        bool firstGroup = true;
        for (; !group.isNull(); group = group.nextSiblingElement(QStringLiteral("Group"))) {
            const QString name = esc(group.attribute(QStringLiteral("name")));
            // The first group opens its row without closing anything. Each later group first
            // closes the previous row, and the last row is closed by the tail of the table.
            if (firstGroup) {
                text += QStringLiteral("\n\t<tr>\n\t\t<td style=\"border:1px solid black !important;color:black; "
                                       "text-align:center;\">\n")
                    + name + QStringLiteral("\n\t\t</td>\n");
            } else {
                text += QStringLiteral("</tr>\n\t<tr>\n\t\t<td style=\"color:black; text-align:center;border:1px "
                                       "solid black !important;\">\n\t\t\t")
                    + name + QStringLiteral("\n\t\t</td>\n");
            }
            bool firstDatum = true;
            for (QDomElement datum = group.firstChildElement(QStringLiteral("Datum")); !datum.isNull();
                 datum = datum.nextSiblingElement(QStringLiteral("Datum"))) {
                const QString codeword = esc(childText(datum, "Codeword"));
                // The three branches write the same cell and differ only in whitespace and
                // attribute order.
                if (firstGroup && firstDatum) {
                    text += QStringLiteral("<td style=\"text-align:center;color:black;border:1px solid black "
                                           "!important;\">\n\t\t\t")
                        + codeword + QStringLiteral("\n\t\t</td>");
                } else if (firstGroup || firstDatum) {
                    text += cellOpen + codeword + QStringLiteral("\n\t\t</td>\n");
                } else {
                    text += cellOpen + codeword + QStringLiteral("\n\t\t\t</td>\n");
                }
                firstDatum = false;
            }
            firstGroup = false;
        }
        if (!notes.isNull()) {
            // When the first group has no datums, n stays 1 and the one-cell notes row fits.
            // Otherwise the notes cell spans all n columns.
            text += n == 1 ? notesRow(notes)
                           : QStringLiteral("\n<tr style='border:1px solid black !important;' >\n\t\t<td style='"
                                            "border:1px solid black !important;'  colspan='")
                    + QString::number(n) + QStringLiteral("' >%1</td>\n\t</tr>").arg(esc(notes));
        }
        return text + QStringLiteral("\n\t</tr>") + QStringLiteral("\n</table>");
    }

    if (id == QLatin1String("8")) {
        QList<columnIterator> columns;
        for (QDomElement group = data.firstChildElement(QStringLiteral("Group")); !group.isNull();
             group = group.nextSiblingElement(QStringLiteral("Group"))) {
            // First pass: count each group's datums and note the type of its first one, before any
            // markup is written.
            columnIterator column;
            column.group = group;
            for (QDomElement datum = group.firstChildElement(QStringLiteral("Datum")); !datum.isNull();
                 datum = datum.nextSiblingElement(QStringLiteral("Datum"))) {
                if (column.datumCount == 0) {
                    // The type is the datum's second child node, read by its "name" attribute.
                    const QDomElement type = datum.firstChild().nextSibling().toElement();
                    column.startsWithBar = type.attribute(QStringLiteral("name")).toLower() != QLatin1String("space");
                }
                ++column.datumCount;
            }
            columns.append(column);
        }
        // No groups means no table; the caller then leaves the element-width pages alone.
        if (columns.isEmpty())
            return QString();
        int widest = 0;
        // Strict comparison keeps the first of equal groups. For example, counts 3, 5, 5 pick
        // index 1.
        for (int i = 1; i < columns.size(); ++i) {
            if (columns[i].datumCount > columns[widest].datumCount)
                widest = i;
        }
        const int m = columns[widest].datumCount;
        // Each letter sits in its own div, so the label reads top to bottom in a narrow column.
        const QString bar = QStringLiteral("\n\t\t<td valign=\"top\" align=\"center\">\n\t\t\t<div style=\"font-size:"
                                           "12px  !important;font-weight:bold;text-align=center;\"><div>B</div><div>"
                                           "A</div><div>R</div></div></td>");
        const QString space = QStringLiteral("\n\t\t<td valign=\"top\" align=\"center\">\n\t\t\t<div style=\"font-"
                                             "size:12px  !important;font-weight:bold;text-align=center;\"><div>S</div>"
                                             "<div>P</div><div>A</div><div>C</div><div>E</div></div></td>");
        const QString character = QStringLiteral("\n\t<tr>\n\t\t<td valign=\"top\" align=\"center\">\n\t\t\t<div "
                                                 "style=\"font-size:12px !important;font-weight:bold;text-align="
                                                 "center;\"><div>C</div><div>H</div><div>A</div><div>R</div></div>"
                                                 "</td>");
        QString labels;
        // Labels alternate from the widest group's first type. For example, startsWithBar false
        // and m = 3 give SPACE, BAR, SPACE.
        for (int i = 0; i < m; ++i)
            labels += (i % 2 == 0) == columns[widest].startsWithBar ? bar : space;
        labels += QStringLiteral("\n\t</tr>");
        // Shared opening of both inner tables. It stops inside the colspan value, m + 1 counting
        // the name column, and each table appends the rest. For example, m = 4 gives colspan '5'.
        const QString tableHead = QStringLiteral("\n<table class=\"zelto\" style=\"margin:0px;border:1px solid black "
                                                 "!important;width:100%;font-size:12px !important;\">\n<tr style=\""
                                                 "background:white;color:black;font-weight:bold;border:1px solid "
                                                 "black !important;width:100%;\">\n\t\t<td colspan='")
            + QString::number(m + 1);
        QString sizes = tableHead
            + QStringLiteral("' align=\"center\" style=\"text-align:center;\">\n\t\t\tElement Sizes\n\t\t</td>\n\t"
                             "</tr>\n\t")
            + character + QLatin1Char('\n') + labels;
        QString deviations = tableHead
            + QStringLiteral("' align=\"center\" style=\"text-align:center;\">\n\t\t\tElement Deviations\n\t\t</td>"
                             "\n\t</tr>\n\t")
            + character + QLatin1Char('\n') + labels;
        const QString cell = QStringLiteral("\n\t\t<td align=\"center\">\n\t\t\t%1\n\t\t</td>");
        const QString padding = QStringLiteral("\n\t\t<td align=\"center\">&nbsp;</td>");
        // Second pass: each group becomes one row in both tables, headed by its escaped name.
        for (const columnIterator &column : columns) {
            const QString head = QStringLiteral("\n\t<tr style=\"border:1px solid black !important;\">\n\t\t<td "
                                                "align=\"center\">\n\t\t\t")
                + esc(column.group.attribute(QStringLiteral("name"))) + QStringLiteral("\n\t\t</td>");
            sizes += head;
            deviations += head;
            for (QDomElement datum = column.group.firstChildElement(QStringLiteral("Datum")); !datum.isNull();
                 datum = datum.nextSiblingElement(QStringLiteral("Datum"))) {
                // A size is the datum's Value child. A deviation is the Value of the datum's first
                // Parameter child.
                sizes += cell.arg(esc(childText(datum, "Value")));
                deviations += cell.arg(esc(childText(datum.firstChildElement(QStringLiteral("Parameter")), "Value")));
            }
            // Short rows are padded to m cells so every row has the same width. For example, m = 5
            // and 3 datums give 2 blank cells. m is the largest count, so the repeat count never
            // goes below zero.
            const QString pad = padding.repeated(m - column.datumCount);
            sizes += pad + QStringLiteral("\n\t</tr>");
            deviations += pad + QStringLiteral("\n\t</tr>");
        }
        // The sizes tail closes its own table and the outer cell and row around it. The deviations
        // table follows in a second outer row.
        sizes += QStringLiteral("\n\t\t\t\t</table>\n\t\t\t</td>\n\t\t</tr>");
        deviations += QStringLiteral("\n</table>\n");
        QString text = QStringLiteral("\n<table class=\"zelto\" style=\"margin:0px;border:1px solid black !important;"
                                      "width:100%;font-size:12px !important;\">\n\t<tr style=\"font-weight:bold;"
                                      "border:1px solid black !important;\">\n\t\t<td valign=\"top\">")
            + sizes
            + QStringLiteral("\n\t<tr style='font-weight:bold;border:1px solid black !important;'>\n\t\t<td valign="
                             "\"top\" >")
            + deviations + QStringLiteral("</td>\n");
        if (!notes.isNull())
            text += notesRow(notes);
        return text + QStringLiteral("\n\t</tr>") + QStringLiteral("\n</table>\n");
    }

    // The general form is a one-column table under the section title.
    QString text = QStringLiteral("<table class=\"zeltoAdvanced\" style='margin:0px;border:1px solid black "
                                  "!important; font-size:12px;'>\n<tr style='background:lightgray;font-weight:bold;'>"
                                  "\n\t\t<td >\n\t\t\t%1\n\t\t</td>\n\t</tr>\n")
                       .arg(sectionTitle(section));
    for (QDomElement row = section.firstChildElement(QStringLiteral("DataRow")); !row.isNull();
         row = row.nextSiblingElement(QStringLiteral("DataRow"))) {
        // A row with Value children prints them on one line, and no Name is looked for in it.
        if (hasChild(row, "Value")) {
            text += QStringLiteral("\n\t<tr>\n\t\t<td style='border-style:hidden;'>") + valuesOf(row)
                + QStringLiteral("</td>\n\t</tr>");
            continue;
        }
        // A row without values needs a Name to act as a grey heading; a row with neither is
        // skipped.
        const QDomElement name = row.firstChildElement(QStringLiteral("Name"));
        if (name.isNull())
            continue;
        text += QStringLiteral("\n\t<tr>\n\t\t<td style = 'background:lightgray; color:black; text-align:left;'>%1"
                               "</td>\n\t</tr>")
                    .arg(esc(name.text()));
        // The rows written under the heading are DataRow elements following the Name inside the
        // same row. Only those holding values are shown, and nothing deeper is read.
        for (QDomElement inner = name.nextSiblingElement(QStringLiteral("DataRow")); !inner.isNull();
             inner = inner.nextSiblingElement(QStringLiteral("DataRow"))) {
            if (hasChild(inner, "Value"))
                text += QStringLiteral("\n\t<tr>\n\t\t<td>") + valuesOf(inner) + QStringLiteral("</td>\n\t</tr>");
        }
    }
    if (!notes.isNull())
        text += notesRow(notes);
    return text + QStringLiteral("\n\t</tr>") + QStringLiteral("\n</table>");
}

// grid 2 shows each parameter's Data; any other value shows its Grade. The second argument is
// unused.
QString VerificationDetails::parseIndividualScanResults(int grid, int)
{
    const QDomElement section = findSection(kReportSection, "5").toElement();
    if (section.isNull())
        return QString();
    const bool values = grid == 2;
    const char *cellName = values ? "Data" : "Grade";
    // Values mode drops one column, so its title spans 12 columns rather than 13.
    QString text = (values ? QStringLiteral("<table class=\"zelto\" style=\"margin:0px;\">\n<th colspan=\"12\">%1</th>")
                           : QStringLiteral("<table class=\"zelto\" style=\"margin:0px;\">\n<th colspan=\"13\">%1</th>"))
                       .arg(sectionTitle(section));
    // The first ParameterTable supplies the heading names. Then every sibling ParameterTable,
    // starting with the same first one, becomes one scan row.
    QDomElement scan = section.firstChildElement(QStringLiteral("ParameterTable"));
    if (!scan.isNull()) {
        // A heading of a dozen narrow columns breaks between its words, never
        // inside one: the report's cells break anywhere, and the headings
        // would inherit it.
        const QString heading = QStringLiteral("\n\t\t<th style=\"word-break:normal;\">\n\t\t\t%1\n\t\t</th>");
        text += QStringLiteral("\n\t<tr>") + heading.arg(QStringLiteral("Scan#"));
        for (QDomElement parameter = scan.firstChildElement(QStringLiteral("Parameter")); !parameter.isNull();
             parameter = parameter.nextSiblingElement(QStringLiteral("Parameter"))) {
            const QString name = childText(parameter, "Name");
            // In values mode the heading is dropped by name and the cells by position 8, the ninth
            // parameter. The columns line up only while "qz" is ninth in every scan.
            if (values && name.trimmed().toLower() == QLatin1String("qz"))
                continue;
            text += heading.arg(esc(name));
        }
        text += heading.arg(QStringLiteral("Scan Grade")) + QStringLiteral("\n\t</tr>");
        for (; !scan.isNull(); scan = scan.nextSiblingElement(QStringLiteral("ParameterTable"))) {
            text += QStringLiteral("\n\t<tr>") + QStringLiteral("\n\t\t<td>\n\t\t\t")
                + esc(scan.attribute(QStringLiteral("scanNum"))) + QStringLiteral("\n\t\t</td>");
            // The for step also runs after continue, so position counts every parameter, including
            // the one skipped.
            int position = 0;
            for (QDomElement parameter = scan.firstChildElement(QStringLiteral("Parameter")); !parameter.isNull();
                 parameter = parameter.nextSiblingElement(QStringLiteral("Parameter")), ++position) {
                if (values && position == 8)
                    continue;
                text += QStringLiteral("\n\t\t<td>\n\t\t\t") + esc(childText(parameter, cellName))
                    + QStringLiteral("\n\t\t</td>");
            }
            // The scan grade comes from the scan's GradeInfo; without one the cell is empty.
            text += QStringLiteral("\n\t\t<td>\n\t\t\t")
                + esc(childText(scan.firstChildElement(QStringLiteral("GradeInfo")), "Grade"))
                + QStringLiteral("\n\t\t</td>") + QStringLiteral("\n\t</tr>");
        }
    }
    return text + QStringLiteral("</table>");
}

QString VerificationDetails::parseClockTrackInfoSection()
{
    // Section "18" becomes a one-column table. Each SubReportSection gives a grey title row, and
    // each of its DataRows gives a name row followed by a values row.
    const QDomElement section = findSection(kReportSection, "18").toElement();
    if (section.isNull())
        return QString();
    QString text = QStringLiteral("<table class=\"zelto\" style=\"margin:0px;\">\n<th>%1</th>").arg(sectionTitle(section));
    for (QDomElement sub = section.firstChildElement(QStringLiteral("SubReportSection")); !sub.isNull();
         sub = sub.nextSiblingElement(QStringLiteral("SubReportSection"))) {
        text += QStringLiteral("\n<tr style=\"background:lightgray;\">\n\t\t<td>%1</td>\n\t</tr>").arg(sectionTitle(sub));
        for (QDomElement row = sub.firstChildElement(QStringLiteral("DataRow")); !row.isNull();
             row = row.nextSiblingElement(QStringLiteral("DataRow"))) {
            // Row names are translated before escaping, like section titles; the values are not
            // translated.
            text += QStringLiteral("\n\t<tr>\n\t\t<td>\n\t\t\t") + esc(trText(childText(row, "Name")))
                + QStringLiteral("\n\t\t</td>\n\t</tr>");
            text += QStringLiteral("\n\t<tr>\n\t\t<td>") + valuesOf(row) + QStringLiteral("</td>\n\t</tr>");
        }
    }
    return text + QStringLiteral("</table>");
}

// Fills two pages that start alike: dataDetailsReportPage and dataDetailsPage. It then appends the
// optional tables to the separate pages for codewords, yield, encodation analysis and element
// widths. It always returns true.
bool VerificationDetails::initDataDetails()
{
    const Configuration &config = Configuration::getInstance();
    QString &report = dataDetailsReportPage;
    QString &screen = dataDetailsPage;
    // Appends one block to both the report page and the screen page.
    const auto both = [&](const QString &text) {
        report += text;
        screen += text;
    };

    // Both pages are reset to the same header here. The separate pages below are appended to
    // instead, so a second call repeats their content.
    report = screen = QStringLiteral("<table  class=\"zeltoAdvanced\"  valign=\"top\" width=\"100%\" style=\"margin:"
                                     "0px; font-size:12px;\">\n\t<tr>\n<th >\n")
        + tr("Data Details") + QStringLiteral("</th>\n\t</tr>\n");
    both(QStringLiteral("\n\t<tr>\n\t\t<td style=\"background:lightgray;font-weight:bold;\">\n\t\t\t%1\n\t\t</td>\n\t"
                        "</tr>\n\t<tr>\n\t\t<td>\n\t\t\t%2\n\t\t</td>\n\t</tr>\n")
             .arg(tr("Data"), result->getRawDataEscaped().trimmed()));
    const QList<Symbol *> symbols = result->getSymbols();
    // The primary and secondary data rows need a composite and at least two symbols.
    if (symbolCount > 2 && symbols.size() >= 2) {
        const QString row = QStringLiteral("\n\t<tr>\n\t\t<td style=\"background:lightgray;\">\n\t\t\t%1\n\t\t</td>"
                                           "\n\t</tr>\n\t<tr>\n\t\t<td style=\"overflow-wrap:none;\">\n\t\t%2\n\t\t"
                                           "</td>\n\t</tr>");
        both(row.arg(tr("Primary Data"), symbols[0]->getRawDataEscaped().trimmed()) + QLatin1Char('\n'));
        both(row.arg(tr("Secondary Data"), symbols[1]->getRawDataEscaped().trimmed()));
    }
    both(QStringLiteral("</table>"));

    // Section "4" gives a three-column table of position, value and meaning, one row per
    // parameter, on both pages.
    const QDomNode encodation = findSection(kReportSection, "4");
    if (!encodation.isNull()) {
        QString table = QStringLiteral("<table  class=\"zelto\" width=\"100%\" style=\"margin:0px;\">\n\t<tr>\n<th "
                                       "colspan='3' >\n")
            + tr("C128(C) Encodation") + QStringLiteral("\n</th>\n\t</tr>");
        table += QStringLiteral("\n\t<tr>\n\t\t<td style=\"background:lightgray;font-weight:bold;\">\n\t\t\t%1\n\t\t"
                                "</td>\n\t\t<td style=\"background:lightgray;font-weight:bold;\">\n\t\t\t%2\n\t\t</td>"
                                "\n\t\t<td style='background:lightgray;font-weight:bold;'>\n\t\t\t%3\n\t\t</td>\n\t"
                                "</tr>\n")
                     .arg(tr("Position"), tr("Value"), tr("Meaning"));
        const QDomElement parameters = encodation.firstChildElement(QStringLiteral("ParameterTable"));
        for (QDomElement parameter = parameters.firstChildElement(QStringLiteral("Parameter")); !parameter.isNull();
             parameter = parameter.nextSiblingElement(QStringLiteral("Parameter"))) {
            table += kThreeCellRow.arg(esc(childText(parameter, "Number")), esc(childText(parameter, "Value")),
                                       esc(childText(parameter, "Data")));
        }
        both(table + QStringLiteral("</table>"));
    }

    // Fills dataFormatCheckPage on its own. Its return value is not used, and nothing of it is
    // added to the two data details pages here.
    initDataFormatCheck();

    if (symbolKind == 2) {
        const QString ascii = parseTabularDataSection("16");
        screen += ascii;
        // On the report page this table appears only when bit 0x100 of GeneralReportOptsMask is
        // set.
        if (config.GeneralReportOptsMask & 0x100)
            report += ascii;
    }
    const QString codewords = parseTabularDataSection("13");
    // The codeword table never reaches the report page. The yield table is built only when
    // codewords exist and section "12" is present.
    if (!codewords.isEmpty()) {
        if (config.Codewords) {
            screen += codewords;
            codewordsPage += codewords;
        }
        if (!findSection(kReportSection, "12").isNull()) {
            const QString yield = parseCodeWordYield();
            screen += yield;
            if (config.CodeWordYield)
                codeWordYieldPage += yield;
        }
    }
    if (config.EncodationAnalysis) {
        const QString analysis = parseEncodationAnalysis();
        screen += analysis;
        encodationAnalysisPage += analysis;
    }
    // Element widths always reach the screen page when present, and their own page only when
    // ElementWidths is set.
    const QString widths = parseTabularDataSection("8");
    if (!widths.isEmpty()) {
        screen += widths;
        if (config.ElementWidths)
            elementWidthsPage += widths;
    }
    return true;
}

// Returns false and empties the page when section "9" is missing, otherwise true.
bool VerificationDetails::initDataFormatCheck()
{
    const QDomNode section = findSection(kReportSection, "9");
    if (section.isNull()) {
        dataFormatCheckPage.clear();
        return false;
    }
    const QDomElement table = section.firstChildElement(QStringLiteral("ParameterTable"));
    // The table's first child supplies the overall standard and check, shown as "standard: check"
    // under the title.
    const QDomNode overall = table.firstChild();
    dataFormatCheckPage =
        QStringLiteral("<table class=\"zeltoAdvanced\"  valign=\"top\" width=\"100%\" style=\"margin:0px;font-size:"
                       "12px;\">\n\t<tr>\n\t\t<td align=\"center\" style='background: white;\n color: black;\n "
                       "font-weight:bold;' colspan='3' >\n\t\t\t%1\n\t\t</td>\n\t</tr>\n\t<tr>\n\t\t<td align=\""
                       "center\" style='background: white;\n color: black;\n font-weight:bold;' colspan='3'>%2: %3 "
                       "</td>\n\t</tr>")
            .arg(tr("Data Format Check"), esc(childText(overall, "Standard")), esc(childText(overall, "Check")));
    dataFormatCheckPage += QStringLiteral("\n\t<tr style='background:lightgray;font-weight:bold;'>\n\t\t<td>\n\t\t\t%1"
                                          "\n\t\t</td>\n\t\t<td>\n\t\t\t%2\n\t\t</td>\n\t\t<td>\n\t\t\t%3\n\t\t</td>"
                                          "\n\t</tr>")
                               .arg(tr("Name"), tr("Data"), tr("Check"));
    for (QDomElement parameter = table.firstChildElement(QStringLiteral("Parameter")); !parameter.isNull();
         parameter = parameter.nextSiblingElement(QStringLiteral("Parameter"))) {
        dataFormatCheckPage += kThreeCellRow.arg(esc(childText(parameter, "Name")), esc(childText(parameter, "Data")),
                                                 esc(childText(parameter, "Check")));
    }
    // Notes span all three columns, since the table has no one-cell rows.
    const QString notes = notesOf(section);
    if (!notes.isNull()) {
        dataFormatCheckPage +=
            QStringLiteral("\n\t<tr>\n\t\t<td colspan='3' >\n\t\t\t%1\n\t\t</td>\n\t</tr>").arg(esc(notes));
    }
    dataFormatCheckPage += QStringLiteral("\n</table>");
    return true;
}

namespace {

// The sections of that id among the document's first section and its
// siblings: for a composite symbol those of the outer symbol element.
QList<QDomElement> topSections(const QDomDocument &doc, const char *sectionId)
{
    // Matching is by exact sectionID text. Every match gives its own table in the callers, and
    // none gives an empty string.
    QList<QDomElement> sections;
    for (QDomElement section = doc.elementsByTagName(QLatin1String(kReportSection)).at(0).toElement();
         !section.isNull(); section = section.nextSiblingElement(QLatin1String(kReportSection))) {
        if (section.attribute(QStringLiteral("sectionID")) == QLatin1String(sectionId))
            sections.append(section);
    }
    return sections;
}

// A cell of the codeword yield and encodation analysis tables.
QString boxedCell(const QString &text)
{
    // Escapes its text, so callers pass raw report values.
    return QStringLiteral("<td style=\"border:1px solid black !important;\">\n\t\t\t") + esc(text)
        + QStringLiteral("\n\t\t</td>");
}

}  // namespace

// Each top-level section "12" becomes a two-column table of name and data.
QString VerificationDetails::parseCodeWordYield()
{
    QString text;
    for (const QDomElement &section : topSections(doc, "12")) {
        text += QStringLiteral("<table class=\"zeltoAdvanced\" style='border:1px solid black !important;margin:0px;"
                               "font-size:12px; '>\n<tr style='background:white;color:black;font-weight:bold;'>\n\t"
                               "<td colspan='2'>\n\t\t\t%1\n\t\t</td>\n\t</tr>\n")
                    .arg(sectionTitle(section));
        const QDomElement table = section.firstChildElement(QStringLiteral("ParameterTable"));
        for (QDomElement parameter = table.firstChildElement(QStringLiteral("Parameter")); !parameter.isNull();
             parameter = parameter.nextSiblingElement(QStringLiteral("Parameter"))) {
            text += QStringLiteral("\n\t<tr style=\"border:1px solid black !important;\">\n\t\t")
                + boxedCell(childText(parameter, "Name")) + QStringLiteral("\n\n\t\t")
                + boxedCell(childText(parameter, "Data")) + QStringLiteral("\n\t</tr>\n");
        }
        text += QStringLiteral("</table>\n");
    }
    return text;
}

// Each top-level section "25" becomes a three-column table of each parameter's Name, Value and
// Data. Its heading labels are fixed English and not translated.
QString VerificationDetails::parseEncodationAnalysis()
{
    QString text;
    for (const QDomElement &section : topSections(doc, "25")) {
        text += QStringLiteral("<table class=\"zeltoAdvanced\" style='border:1px solid black !important;margin:0px;"
                               "font-size:12px; '>\n<tr style='background:white;color:black;font-weight:bold;'>\n\t\t"
                               "<td colspan='3'>\n\t\t\t%1\n\t\t</td>\n\t</tr>\n")
                    .arg(sectionTitle(section));
        text += QStringLiteral("<tr>\n\t\t<td style='border:1px solid black !important; background:lightgray; color: "
                               "black; font-weight:bold; text-align:center;'>Codeword\n\t\t</td>"
                               "\n\t\t<td style='border:1px solid black !important; background:lightgray; color: "
                               "black; font-weight:bold;text-align:center;'>Mode\n\t\t</td>"
                               "\n\t\t<td style='border:1px solid black !important; background:lightgray; color: "
                               "black; font-weight:bold; text-align:center;'>Result\n\t\t</td></tr>");
        const QDomElement table = section.firstChildElement(QStringLiteral("ParameterTable"));
        for (QDomElement parameter = table.firstChildElement(QStringLiteral("Parameter")); !parameter.isNull();
             parameter = parameter.nextSiblingElement(QStringLiteral("Parameter"))) {
            text += QStringLiteral("<tr style=\"border:1px solid black !important;\">\n\t\t")
                + boxedCell(childText(parameter, "Name")) + QLatin1Char('\n')
                + boxedCell(childText(parameter, "Value")) + QLatin1Char('\n')
                + boxedCell(childText(parameter, "Data")) + QStringLiteral("\n\t</tr>\n");
        }
        text += QStringLiteral("</table>\n");
    }
    return text;
}
