// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "SheetRecordReader.h"

#include "CellFormat.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// `target` of a relationship of the part `source`, as a package path.
QByteArray resolve(const QByteArray &source, const QString &target)
{
    // Resolves the target against the folder of `source`. An absolute target such as
    // "/xl/workbook.xml" loses its leading slash and becomes "xl/workbook.xml". A relative target
    // "../media/a.png" from "xl/worksheets/sheet1.xml" becomes "xl/media/a.png".
    QByteArray path = target.toUtf8();
    if (path.startsWith('/'))
        return path.mid(1);
    // Dropping the last segment leaves the source's folder. For the root part "" the split yields
    // one empty segment, so nothing remains and the target resolves from the package root.
    QList<QByteArray> parts = source.split('/');
    parts.removeLast();
    for (const QByteArray &segment : path.split('/')) {
        // A ".." that climbs above the root is dropped rather than treated as an error.
        if (segment == "..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (segment != "." && !segment.isEmpty()) {
            parts.append(segment);
        }
    }
    return parts.join('/');
}

// The relationships of `xml` (a .rels part): id to target, and the target of
// the first relationship of each type's last word ("officeDocument").
struct Relationships
{
    // Relationship id to resolved target. The workbook's sheets look up their "r:id" here.
    QHash<QString, QString> byId;
    // Last word of the relationship type to the target of its first relationship. Later
    // relationships of the same type are ignored.
    QHash<QString, QString> byType;
};

// Sticky across a row: once one cell holds more than whitespace, the row counts as holding a
// value, so rows of blank or space-only cells are skipped.
bool holdsValue(bool any, const QString &value)
{
    return any || !value.trimmed().isEmpty();
}

} // namespace

// Records `reason` and returns false, so callers can write `return fail(...)` in one step.
bool SheetRecordReader::fail(const QString &reason)
{
    m_errorString = reason;
    return false;
}

// Opens one sheet (the first if `sheet` is empty) and consumes its first row with a value as the
// header that readRecord() pairs with each later row.
bool SheetRecordReader::open(const QByteArray &bytes, const QString &sheet)
{
    if (!m_zip.open(bytes))
        return fail(m_zip.errorString());
    bool opened = false;
    // A "mimetype" entry marks an OpenDocument spreadsheet. Any other archive is read as an Office
    // Open XML workbook.
    if (m_zip.indexOf("mimetype") >= 0) {
        m_ods = true;
        opened = openOds(sheet);
    } else {
        opened = openXlsx(sheet);
    }
    if (!opened)
        return false;
    if (!nextRow(&m_header)) {
        // nextRow() returns false both at the end of the sheet and on failure. An error it already
        // recorded is kept, and only a plain end gets the "empty" message.
        if (m_errorString.isEmpty())
            m_errorString = sheet.isEmpty() ? u"the first sheet is empty: its first row must "
                                              "name the fields"_s
                                            : u"the sheet \"%1\" is empty: its first row must "
                                              "name the fields"_s.arg(sheet);
        return false;
    }
    return true;
}

bool SheetRecordReader::readPart(const QByteArray &path, QByteArray *xml)
{
    const qsizetype index = m_zip.indexOf(path);
    if (index < 0)
        return fail(u"the workbook has no part %1"_s.arg(QString::fromUtf8(path)));
    *xml = m_zip.read(index);
    // A null result of the read means the read failed. An empty but non-null part is accepted.
    return xml->isNull() ? fail(m_zip.errorString()) : true;
}

bool SheetRecordReader::openXlsx(const QString &sheet)
{
    if (!readWorkbook())
        return false;
    // Picks the first sheet whose part resolved and whose name matches, or simply the first one
    // with a part when no name is asked for. A sheet whose "r:id" points nowhere is passed over
    // even if its name matches.
    const auto chosen = std::find_if(m_sheets.cbegin(), m_sheets.cend(), [&](const Sheet &each) {
        return !each.path.isEmpty() && (sheet.isEmpty() || each.name == sheet);
    });
    if (chosen == m_sheets.cend()) {
        QStringList names;
        for (const Sheet &each : std::as_const(m_sheets))
            names.append(each.name);
        return fail(sheet.isEmpty() ? u"the workbook has no sheet"_s
                                    : u"the workbook has no sheet \"%1\" (its sheets: %2)"_s.arg(
                                          sheet, names.join(u", "_s)));
    }
    // Shared strings and styles are loaded before the sheet because xlsxCellText() needs both to
    // turn raw values into text.
    return readStringsAndStyles() && readXlsxSheet(chosen->path);
}

bool SheetRecordReader::readWorkbook()
{
    // Finds the .rels part beside `part`: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels",
    // and the root "" gives "_rels/.rels". A part with no .rels is not an error and leaves `into`
    // empty.
    const auto relationships = [&](const QByteArray &part, Relationships *into) {
        QList<QByteArray> segments = part.split('/');
        const QByteArray name = segments.takeLast();
        segments.append("_rels");
        segments.append(name + ".rels");
        const QByteArray path =
            segments.join('/').startsWith('/') ? segments.join('/').mid(1) : segments.join('/');
        if (m_zip.indexOf(path) < 0)
            return true;
        QByteArray xml;
        if (!readPart(path, &xml))
            return false;
        XmlScanner scanner(xml);
        for (auto token = scanner.next(); token != XmlScanner::EndOfDocument;
             token = scanner.next()) {
            if (token == XmlScanner::Invalid)
                return fail(scanner.errorString());
            if (token != XmlScanner::StartElement || scanner.localName() != "Relationship")
                continue;
            const QString target = QString::fromUtf8(resolve(part, scanner.attribute("Target")));
            into->byId.insert(scanner.attribute("Id"), target);
            const QString type = scanner.attribute("Type").section(u'/', -1);
            if (!into->byType.contains(type))
                into->byType.insert(type, target);
        }
        return true;
    };

    Relationships root;
    if (!relationships("", &root))
        return false;
    // Without a root relationship of that type, the usual workbook location is assumed.
    const QByteArray workbookPath =
        root.byType.value(u"officeDocument"_s, u"xl/workbook.xml"_s).toUtf8();
    QByteArray workbook;
    if (!readPart(workbookPath, &workbook))
        return false;
    Relationships links;
    if (!relationships(workbookPath, &links))
        return false;
    // These stay empty when the workbook declares no such part, and readStringsAndStyles() then
    // skips it.
    m_sharedStringsPath = links.byType.value(u"sharedStrings"_s);
    m_stylesPath = links.byType.value(u"styles"_s);

    XmlScanner scanner(workbook);
    for (auto token = scanner.next(); token != XmlScanner::EndOfDocument; token = scanner.next()) {
        if (token == XmlScanner::Invalid)
            return fail(scanner.errorString());
        if (token != XmlScanner::StartElement)
            continue;
        if (scanner.localName() == "workbookPr") {
            const QString date1904 = scanner.attribute("date1904");
            // The 1904 date system is on for "1" or "true". Any other value, or none, leaves the
            // 1900 system.
            m_date1904 = date1904 == u"1"_s || date1904 == u"true"_s;
        } else if (scanner.localName() == "sheet") {
            // Sheets keep their order in the workbook. The path is empty when the sheet's "r:id"
            // has no relationship.
            m_sheets.append(
                {scanner.attribute("name"), links.byId.value(scanner.attribute("r:id"))});
        }
    }
    return true;
}

bool SheetRecordReader::readStringsAndStyles()
{
    // Shared strings: the text of each <si>, phonetic runs left out.
    if (!m_sharedStringsPath.isEmpty()) {
        QByteArray xml;
        if (!readPart(m_sharedStringsPath.toUtf8(), &xml))
            return false;
        XmlScanner strings(xml);
        QString current;
        bool inText = false;
        // Counts open <rPh> elements, so <t> text inside a phonetic run is not added to the
        // string.
        int phonetic = 0;
        for (auto token = strings.next(); token != XmlScanner::EndOfDocument;
             token = strings.next()) {
            if (token == XmlScanner::Invalid)
                return fail(strings.errorString());
            const QByteArrayView name = strings.localName();
            if (token == XmlScanner::StartElement) {
                phonetic += name == "rPh";
                inText = name == "t" && phonetic == 0;
            } else if (token == XmlScanner::EndElement) {
                phonetic -= name == "rPh";
                inText = false;
                // Each <si> appends exactly one entry, even an empty one, so a cell's
                // shared-string index equals the position of its <si>.
                if (name == "si") {
                    m_sharedStrings.append(current);
                    current.clear();
                }
            } else if (token == XmlScanner::Text && inText) {
                current += strings.text();
            }
        }
    }

    // Styles: each cell style's number format.
    if (!m_stylesPath.isEmpty()) {
        QByteArray xml;
        if (!readPart(m_stylesPath.toUtf8(), &xml))
            return false;
        XmlScanner styles(xml);
        // Custom number formats by id. They are collected as met, so <xf> elements that follow can
        // use them.
        QHash<int, QString> custom;
        bool inCellStyles = false;
        for (auto token = styles.next(); token != XmlScanner::EndOfDocument;
             token = styles.next()) {
            if (token == XmlScanner::Invalid)
                return fail(styles.errorString());
            const QByteArrayView name = styles.localName();
            // The end of <cellXfs> is checked before non-start tokens are skipped, so <xf>
            // elements of <cellStyleXfs> are not taken as cell styles.
            if (token == XmlScanner::EndElement && name == "cellXfs")
                inCellStyles = false;
            if (token != XmlScanner::StartElement)
                continue;
            if (name == "numFmt") {
                custom.insert(styles.attribute("numFmtId").toInt(), styles.attribute("formatCode"));
            } else if (name == "cellXfs") {
                inCellStyles = true;
            } else if (name == "xf" && inCellStyles) {
                const int id = styles.attribute("numFmtId").toInt();
                // Only <xf> inside <cellXfs> is appended, so a cell's "s" attribute indexes this
                // list directly. A custom code takes precedence over the built-in code for the
                // same id.
                m_styleFormats.append(custom.contains(id) ? custom.value(id)
                                                          : CellFormat::builtInCode(id));
            }
        }
    }
    return true;
}

bool SheetRecordReader::readXlsxSheet(const QString &path)
{
    // The previous sheet's scanner reads the part it replaces: it goes first.
    m_scanner.reset();
    QByteArray sheetXml;
    if (!readPart(path.toUtf8(), &sheetXml))
        return false;
    // The scanner reads the member copy, so the bytes it points into live as long as the reader
    // does.
    m_sheet = sheetXml;
    m_scanner = std::make_unique<XmlScanner>(m_sheet);
    return true;
}

bool SheetRecordReader::openOds(const QString &sheet)
{
    if (!readOdsContent())
        return false;
    QStringList names;
    QString name;
    while (nextOdsTable(&name)) {
        // On a match the shared scanner stands just past the table's start element, so the next
        // nextOdsRow() reads this table's rows.
        if (sheet.isEmpty() || name == sheet)
            return true; // the rows come next
        names.append(name);
    }
    // nextOdsTable() returns false both at the end and on failure. A recorded error is kept
    // instead of being replaced by the "no sheet" message.
    if (!m_errorString.isEmpty())
        return false;
    return fail(sheet.isEmpty() ? u"the spreadsheet has no sheet"_s
                                : u"the spreadsheet has no sheet \"%1\" (its sheets: %2)"_s.arg(
                                      sheet, names.join(u", "_s)));
}

bool SheetRecordReader::readOdsContent()
{
    const qsizetype index = m_zip.indexOf("content.xml");
    if (index < 0)
        return fail(u"the spreadsheet has no content.xml"_s);
    // content.xml holds every table, so one scanner over it serves all sheets in turn.
    m_sheet = m_zip.read(index);
    if (m_sheet.isNull())
        return fail(m_zip.errorString());
    m_scanner = std::make_unique<XmlScanner>(m_sheet);
    return true;
}

bool SheetRecordReader::nextOdsTable(QString *name)
{
    // Scans on from wherever the shared scanner stands. Any rows left in the current table are
    // passed over on the way to the next <table>.
    for (auto token = m_scanner->next(); token != XmlScanner::EndOfDocument;
         token = m_scanner->next()) {
        if (token == XmlScanner::Invalid)
            return fail(m_scanner->errorString());
        if (token == XmlScanner::StartElement && m_scanner->localName() == "table") {
            *name = m_scanner->attribute("table:name");
            return true;
        }
    }
    return false;
}

// Opens the whole workbook for walking its sheets with nextSheet(). Unlike open(), it chooses no
// sheet and reads no header row.
bool SheetRecordReader::openWorkbook(const QByteArray &bytes)
{
    if (!m_zip.open(bytes))
        return fail(m_zip.errorString());
    m_ods = m_zip.indexOf("mimetype") >= 0;
    if (m_ods)
        return readOdsContent();
    return readWorkbook() && readStringsAndStyles();
}

bool SheetRecordReader::nextSheet(QString *name)
{
    // Row counts and pending repeats are per sheet, so the row limit applies to each sheet anew.
    m_rows = 0;
    m_repeatsLeft = 0;
    if (m_ods)
        return nextOdsTable(name);
    if (m_nextSheet >= m_sheets.size())
        return false;
    const Sheet &sheet = m_sheets.at(m_nextSheet++);
    // Here a sheet without a part fails, whereas openXlsx() silently passes it over.
    if (sheet.path.isEmpty())
        return fail(u"the workbook's sheet \"%1\" has no part"_s.arg(sheet.name));
    *name = sheet.name;
    return readXlsxSheet(sheet.path);
}

QString SheetRecordReader::xlsxCellText(const QString &type, int style, const QString &raw) const
{
    // Shared string by index. A non-numeric or out-of-range index gives an empty value rather than
    // an error.
    if (type == u"s"_s) {
        bool ok = false;
        const qsizetype index = raw.trimmed().toLongLong(&ok);
        return ok && index >= 0 && index < m_sharedStrings.size() ? m_sharedStrings.at(index)
                                                                  : QString();
    }
    // Booleans show as "TRUE" only for "1". Any other raw text shows as "FALSE".
    if (type == u"b"_s)
        return raw.trimmed() == u"1"_s ? u"TRUE"_s : u"FALSE"_s;
    if (type == u"str"_s || type == u"inlineStr"_s || type == u"e"_s || type == u"d"_s)
        return raw;
    bool ok = false;
    const double value = raw.trimmed().toDouble(&ok);
    // A value that is not a number is shown as written.
    if (!ok)
        return raw;
    // A missing or out-of-range style gives an empty format code, which is passed on to
    // CellFormat::display().
    const QString code =
        style >= 0 && style < m_styleFormats.size() ? m_styleFormats.at(style) : QString();
    return CellFormat::display(value, code, m_date1904);
}

bool SheetRecordReader::nextRow(QStringList *cells)
{
    return m_ods ? nextOdsRow(cells) : nextXlsxRow(cells);
}

bool SheetRecordReader::nextXlsxRow(QStringList *cells)
{
    // The state below lives only for this call. Each call scans on from the shared scanner's
    // position until it completes one row with a value.
    XmlScanner &scanner = *m_scanner;
    bool inRow = false;
    bool any = false;
    bool inValue = false;
    int phonetic = 0;
    qsizetype column = 0;
    QString type;
    int style = -1;
    QString raw;
    for (auto token = scanner.next(); token != XmlScanner::EndOfDocument; token = scanner.next()) {
        if (token == XmlScanner::Invalid)
            return fail(scanner.errorString());
        const QByteArrayView name = scanner.localName();
        if (token == XmlScanner::StartElement) {
            if (name == "row") {
                inRow = true;
                any = false;
                column = 0;
                cells->clear();
                // Every <row> counts toward the limit, including blank rows that are skipped.
                if (++m_rows > kMostRows)
                    return fail(u"the sheet has more than %1 rows"_s.arg(kMostRows));
            } else if (inRow && name == "c") {
                const QString reference = scanner.attribute("r");
                // Without an "r" reference, a cell takes the column after the previous cell.
                if (!reference.isEmpty()) {
                    qsizetype fromReference = 0;
                    // Only the leading letters count: "B7" gives 2 and column 1, "AA3" gives 27
                    // and column 26. The loop stops once past the limit so the number cannot grow
                    // further, and a reference with no letters gives column -1.
                    for (QChar c : reference) {
                        if (!c.isLetter())
                            break;
                        fromReference = fromReference * 26 + (c.toUpper().unicode() - u'A' + 1);
                        if (fromReference > kMostColumns)
                            break;
                    }
                    column = fromReference - 1;
                }
                if (column < 0 || column >= kMostColumns)
                    return fail(u"a cell lies past the sheet's last column"_s);
                type = scanner.attribute("t");
                const QString styleText = scanner.attribute("s");
                style = styleText.isEmpty() ? -1 : styleText.toInt();
                raw.clear();
            } else if (name == "rPh") {
                ++phonetic;
            } else if (name == "v" || (name == "t" && phonetic == 0)) {
                inValue = true;
            }
        } else if (token == XmlScanner::EndElement) {
            if (name == "v" || name == "t") {
                inValue = false;
            } else if (name == "rPh") {
                --phonetic;
            } else if (inRow && name == "c") {
                const QString text = xlsxCellText(type, style, raw);
                // Cells with empty text add nothing, so a row ends at its last non-empty cell.
                if (!text.isEmpty()) {
                    // Gaps are padded: a value at column 3 after one at column 0 adds two empty
                    // strings first.
                    while (cells->size() < column)
                        cells->append(QString());
                    cells->append(text);
                    any = holdsValue(any, text);
                }
                ++column;
            } else if (name == "row") {
                inRow = false;
                // A row without a value is skipped, and scanning continues with the next row.
                if (any)
                    return true;
            }
        } else if (token == XmlScanner::Text && inValue) {
            raw += scanner.text();
            if (raw.size() > 32 * 1024 * 1024)
                return fail(u"a cell holds more than 32 Mi characters"_s);
        }
    }
    // The end of the sheet part without a recorded error means there are no more rows.
    return false;
}

bool SheetRecordReader::nextOdsRow(QStringList *cells)
{
    // A row with "number-rows-repeated" is returned once from the document and then replayed from
    // the cache on the following calls.
    if (m_repeatsLeft > 0) {
        --m_repeatsLeft;
        *cells = m_repeatedRow;
        return true;
    }
    XmlScanner &scanner = *m_scanner;
    // A missing, unparsable or ≤ 1 count means one.
    const auto repeated = [&scanner](QByteArrayView attribute) {
        bool ok = false;
        const qint64 count = scanner.attribute(attribute).toLongLong(&ok);
        return ok && count > 1 ? count : qint64(1);
    };
    bool inRow = false;
    bool inCell = false;
    bool any = false;
    qint64 rowRepeats = 1;
    qint64 cellRepeats = 1;
    // Deferred so that empty cells repeated to the sheet's edge (often thousands of columns) are
    // never stored, and they are dropped if no value follows.
    qint64 emptyCells = 0; // not added until a value follows them
    int paragraphs = 0;
    int paragraphDepth = 0;
    int annotation = 0;
    QString text;
    for (auto token = scanner.next(); token != XmlScanner::EndOfDocument; token = scanner.next()) {
        if (token == XmlScanner::Invalid)
            return fail(scanner.errorString());
        const QByteArrayView name = scanner.localName();
        if (token == XmlScanner::StartElement) {
            // Everything inside an <annotation> (a cell comment) is ignored, nested ones included.
            if (name == "annotation") {
                ++annotation;
            } else if (annotation > 0) {
                continue;
            } else if (name == "table-row") {
                inRow = true;
                any = false;
                emptyCells = 0;
                cells->clear();
                rowRepeats = repeated("table:number-rows-repeated");
            } else if (inRow && (name == "table-cell" || name == "covered-table-cell")) {
                inCell = true;
                text.clear();
                paragraphs = 0;
                cellRepeats = repeated("table:number-columns-repeated");
            } else if (inCell && (name == "p" || name == "h")) {
                // Paragraphs of one cell are joined with a newline: two <text:p> give
                // "first\nsecond".
                if (paragraphs++ > 0)
                    text += u'\n';
                // The paragraph's depth tells its own end tag apart from those of nested elements.
                // Text is collected only while it is set.
                paragraphDepth = int(scanner.depth());
            } else if (inCell && paragraphDepth > 0 && name == "s") {
                // "<text:s text:c="3"/>" stands for three spaces. The count is clamped to between
                // 1 and 1024.
                text += QString(std::clamp(repeated("text:c"), qint64(1), qint64(1024)), u' ');
            } else if (inCell && paragraphDepth > 0 && name == "tab") {
                text += u'\t';
            } else if (inCell && paragraphDepth > 0 && name == "line-break") {
                text += u'\n';
            }
        } else if (token == XmlScanner::EndElement) {
            if (name == "annotation") {
                --annotation;
            } else if (annotation > 0) {
                continue;
            } else if (inCell && (name == "p" || name == "h") &&
                       int(scanner.depth()) == paragraphDepth) {
                paragraphDepth = 0;
            } else if (inCell && (name == "table-cell" || name == "covered-table-cell")) {
                inCell = false;
                if (text.isEmpty()) {
                    // Empty cells repeated to the sheet's edge take no room.
                    emptyCells += cellRepeats;
                    continue;
                }
                // The check is made before any padding or copies are added, so a huge
                // "number-columns-repeated" on a value cell fails instead of growing the row.
                if (cells->size() + emptyCells + cellRepeats > kMostColumns)
                    return fail(u"a row has more than %1 columns"_s.arg(kMostColumns));
                for (; emptyCells > 0; --emptyCells)
                    cells->append(QString());
                // A repeated value cell appears in every column it covers: a repeat of 3 adds
                // three copies.
                for (qint64 i = 0; i < cellRepeats; ++i)
                    cells->append(text);
                any = holdsValue(any, text);
            } else if (name == "table-row") {
                inRow = false;
                // Repeated blank rows still advance the count, but the limit is enforced only when
                // a row with a value is returned.
                m_rows += rowRepeats;
                if (!any)
                    continue;
                if (m_rows > kMostRows)
                    return fail(u"the sheet has more than %1 rows"_s.arg(kMostRows));
                // With rowRepeats 3, this call returns the row and the next two calls replay it.
                m_repeatedRow = *cells;
                m_repeatsLeft = rowRepeats - 1;
                return true;
            } else if (name == "table") {
                // The end of this table ends the sheet's rows. The scanner stays there for
                // nextOdsTable().
                return false; // the end of the sheet
            }
        } else if (token == XmlScanner::Text && inCell && paragraphDepth > 0 && annotation == 0) {
            text += scanner.text();
            if (text.size() > 32 * 1024 * 1024)
                return fail(u"a cell holds more than 32 Mi characters"_s);
        }
    }
    return false;
}

RecordSource::ReadResult SheetRecordReader::readRecord(Record *record)
{
    record->clear();
    // Cleared so that a false from nextRow() can be told apart: no error means the end of data.
    m_errorString.clear();
    QStringList cells;
    if (!nextRow(&cells))
        return m_errorString.isEmpty() ? EndOfData : ReadError;
    // A sheet stores no blank cells: one at the end of a row is an empty
    // value as much as one between two values is, and fills its
    // placeholder with nothing.
    for (qsizetype i = 0; i < m_header.size(); ++i)
        record->append({m_header.at(i), cells.value(i)});
    if (cells.size() > m_header.size()) {
        const bool extra = std::any_of(cells.cbegin() + m_header.size(), cells.cend(),
                                       [](const QString &v) { return !v.trimmed().isEmpty(); });
        // A record with extra non-blank cells still holds its header fields when BadRecord is
        // returned. Extra cells that are only whitespace are accepted.
        if (extra) {
            m_errorString = u"the row has a value in a column without a header"_s;
            return BadRecord;
        }
    }
    return RecordRead;
}

double SheetRecordReader::progress() const
{
    // -1 means progress is unknown: nothing is open, or the part read is empty.
    if (!m_scanner || m_sheet.isEmpty())
        return -1;
    // The fraction of the current part consumed so far. For an OpenDocument file this is all of
    // content.xml, not one table.
    return std::min(1.0, double(m_scanner->tokenEnd()) / double(m_sheet.size()));
}
