// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/private/XmlPropertyListReader.h>

#include <Quarvel/private/PropertyList.h>
#include <Quarvel/private/XmlGenericErrorsSilenced.h>

#include <QDateTime>

#include <libxml/parser.h>
#include <libxml/SAX2.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// No network and nothing printed; without XML_PARSE_NOENT and
// XML_PARSE_DTDLOAD neither a DTD nor an external entity is read.
// XML_PARSE_HUGE lifts libxml2's own bound of 256 levels of nesting, below
// MaxDepth: the reader bounds the nesting itself, and the push parser does
// not recurse.
constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE;

// The most handed to libxml2 at once: it copies what it is given.
constexpr qsizetype kChunkSize = 64 * 1024;

// What libplist could take; beyond this the input is refused rather than
// read without end.
constexpr quint64 kMaxInput = std::numeric_limits<uint32_t>::max();

// Texts up to this length are shared between the values that hold them: the
// keys of a usage log's records, and their names, come back in every record.
constexpr size_t kSharedTextLength = 64;
constexpr size_t kMaxSharedTexts = 4096;

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isXmlSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isXmlSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// An <integer> as property lists have always been read here: C's base
// prefixes (0x, 0), digits up to the first that is not one, none meaning 0.
// From 2^63 on a number is unsigned; nullopt when no 64-bit form holds it.
std::optional<QVariant> integerValue(std::string_view text)
{
    text = trimmed(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative || (!text.empty() && text.front() == '+'))
        text.remove_prefix(1);
    unsigned base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
    }
    const unsigned __int128 limit =
        negative ? (unsigned __int128)(1) << 63 : std::numeric_limits<quint64>::max();
    unsigned __int128 value = 0;
    for (const char c : text) {
        const unsigned digit = c >= '0' && c <= '9'   ? unsigned(c - '0')
                               : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                               : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                                                      : base;
        if (digit >= base)
            break;
        value = value * base + digit;
        if (value > limit)
            return std::nullopt;
    }
    if (negative) {
        const qint64 number = value == limit ? std::numeric_limits<qint64>::min() : -qint64(value);
        if (number >= std::numeric_limits<qint32>::min())
            return QVariant(int(number));
        return QVariant(qlonglong(number));
    }
    if (value > quint64(std::numeric_limits<qint64>::max()))
        return QVariant(qulonglong(value));
    if (value <= quint64(std::numeric_limits<qint32>::max()))
        return QVariant(int(value));
    return QVariant(qlonglong(value));
}

// A <real> as C's strtod reads it in the C locale, whatever the user's:
// leading spaces skipped, what follows the number ignored, none meaning 0.
double realValue(const std::string &text)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(text.c_str(), nullptr, c);
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, the
// year 0 being the year before 1 (H. Hinnant's days_from_civil).
qint64 daysFromCivil(qint64 year, unsigned month, unsigned day)
{
    year -= month <= 2;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = unsigned(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + qint64(dayOfEra) - 719468;
}

// A <date> ("2024-01-02T03:04:05Z") as property lists have always been read
// here: leading spaces skipped, fields of up to four (the year) or two
// digits, a day beyond the month's end carried into the next, what follows
// the seconds ignored, and a text that is no date read as 1970-01-01. Dates
// beyond the years 0 to 9999 read as the nearest that can be written.
QDateTime dateValue(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && isXmlSpace(text[at]))
        ++at;
    const auto field = [&](size_t maxDigits, unsigned maximum, unsigned &value) {
        const size_t start = at;
        value = 0;
        while (at < text.size() && at - start < maxDigits && text[at] >= '0' && text[at] <= '9')
            value = value * 10 + unsigned(text[at++] - '0');
        return at > start && value <= maximum;
    };
    const auto separator = [&](char c) { return at < text.size() && text[at++] == c; };
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const bool isDate = field(4, 9999, year) && separator('-') && field(2, 12, month) &&
                        month >= 1 && separator('-') && field(2, 31, day) && day >= 1 &&
                        separator('T') && field(2, 23, hour) && separator(':') &&
                        field(2, 59, minute) && separator(':') && field(2, 60, second);
    if (!isDate)
        return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    const qint64 seconds =
        daysFromCivil(year, month, day) * 86400 + qint64(hour) * 3600 + minute * 60 + second;
    return QDateTime::fromMSecsSinceEpoch(
        std::clamp(seconds * 1000, PropertyList::FirstDateMSecs, PropertyList::LastDateMSecs),
        Qt::UTC);
}

struct TextHash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

} // namespace

class XmlPropertyListReader::Private
{
public:
    enum class Scalar
    {
        None,
        String,
        Key,
        Integer,
        Real,
        Date,
        Data,
        True,
        False
    };

    struct Container
    {
        bool isDictionary = false;
        QVariantList list;
        QVariantMap map;
        QString key;
        bool hasKey = false;
    };

    Private()
    {
        xmlSAXHandler handler;
        std::memset(&handler, 0, sizeof handler);
        handler.initialized = XML_SAX2_MAGIC;
        handler.startElementNs = &Private::startElement;
        handler.endElementNs = &Private::endElement;
        handler.characters = &Private::characters;
        handler.ignorableWhitespace = &Private::characters;
        handler.cdataBlock = &Private::characters;
        handler.reference = &Private::reference;
        handler.serror = &Private::xmlError;
        context = xmlCreatePushParserCtxt(&handler, this, nullptr, 0, nullptr);
        if (context)
            xmlCtxtUseOptions(context, kParseOptions);
        else
            fail(u"out of memory"_s);
    }

    ~Private()
    {
        if (!context)
            return;
        // libxml2 keeps the entity declarations of a document type in a
        // document of its own even for a SAX parser, and leaves it to us.
        if (context->myDoc)
            xmlFreeDoc(context->myDoc);
        xmlFreeParserCtxt(context);
    }

    // Keeps the first reason and stops the parser.
    void fail(const QString &reason)
    {
        if (failed)
            return;
        failed = true;
        error = reason;
        if (context)
            xmlStopParser(context);
    }

    void failNotAList() { fail(u"not a property list"_s); }

    int line() const { return xmlSAX2GetLineNumber(context); }

    QString sharedText(std::string_view utf8)
    {
        if (utf8.size() > kSharedTextLength)
            return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        const auto known = texts.find(utf8);
        if (known != texts.end())
            return known->second;
        QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        if (text.isNull())
            text = u""_s;
        if (texts.size() < kMaxSharedTexts)
            texts.emplace(std::string(utf8), text);
        return text;
    }

    // Puts a value read into the container open around it; the first value
    // outside any container is the list's, and ends the reading.
    void addValue(const QVariant &value)
    {
        if (containers.empty()) {
            root = value;
            done = true;
            xmlStopParser(context);
            return;
        }
        Container &container = containers.back();
        if (!container.isDictionary) {
            container.list.append(value);
            return;
        }
        if (!container.hasKey)
            return failNotAList(); // a value without its key
        // Writers put the keys in order: then the hint makes each insertion
        // take constant time.
        container.map.insert(container.map.cend(), container.key, value);
        container.hasKey = false;
    }

    void startScalar(Scalar kind)
    {
        scalar = kind;
        text.clear();
        scalarLine = line();
    }

    void endScalar()
    {
        const Scalar kind = scalar;
        scalar = Scalar::None;
        switch (kind) {
        case Scalar::Key: {
            Container &dictionary = containers.back();
            if (dictionary.hasKey)
                return failNotAList(); // two keys in a row
            dictionary.key = sharedText(text);
            dictionary.hasKey = true;
            return;
        }
        case Scalar::String:
            return addValue(sharedText(text));
        case Scalar::Integer: {
            const std::optional<QVariant> number = integerValue(text);
            if (!number)
                return fail(u"an integer beyond 64 bits at line %1"_s.arg(scalarLine));
            return addValue(*number);
        }
        case Scalar::Real:
            return addValue(realValue(text));
        case Scalar::Date:
            return addValue(dateValue(text));
        case Scalar::Data: {
            QByteArray bytes = QByteArray::fromBase64(
                QByteArray::fromRawData(text.data(), qsizetype(text.size())));
            return addValue(bytes.isNull() ? QByteArray("") : bytes);
        }
        case Scalar::True:
            return addValue(true);
        case Scalar::False:
            return addValue(false);
        case Scalar::None:
            break;
        }
    }

    void onStartElement(std::string_view name, bool prefixed)
    {
        if (failed || done)
            return;
        if (scalar != Scalar::None || prefixed)
            return failNotAList();
        const bool isWrapper = name == "plist";
        if (isWrapper || name == "array" || name == "dict") {
            // <plist> elements (optional, and read through wherever they are)
            // count too, so that libxml2's own nesting stays bounded.
            if (containers.size() + size_t(wrappers) >= size_t(PropertyList::MaxDepth) + 1)
                return fail(u"the property list is nested more than %1 levels deep"_s.arg(
                    PropertyList::MaxDepth));
            if (isWrapper) {
                ++wrappers;
                return;
            }
            containers.emplace_back();
            containers.back().isDictionary = name == "dict";
            return;
        }
        static const std::pair<std::string_view, Scalar> scalars[] = {
            {"string", Scalar::String}, {"integer", Scalar::Integer}, {"real", Scalar::Real},
            {"date", Scalar::Date},     {"data", Scalar::Data},       {"true", Scalar::True},
            {"false", Scalar::False},
        };
        if (name == "key") {
            // Outside a dictionary, a key is read as a text.
            const bool inDictionary = !containers.empty() && containers.back().isDictionary;
            return startScalar(inDictionary ? Scalar::Key : Scalar::String);
        }
        for (const auto &[tag, kind] : scalars) {
            if (name == tag)
                return startScalar(kind);
        }
        failNotAList();
    }

    void onEndElement(std::string_view name)
    {
        if (failed || done)
            return;
        if (name == "plist") {
            --wrappers;
            return;
        }
        if (scalar != Scalar::None)
            return endScalar();
        // A closing tag always matches its opening one: libxml2 stops at any
        // that does not.
        Container container = std::move(containers.back());
        containers.pop_back();
        // A key left without its value is dropped.
        if (container.isDictionary)
            addValue(container.map);
        else
            addValue(container.list);
    }

    void onCharacters(const char *characters, int length)
    {
        if (failed || done)
            return;
        if (scalar != Scalar::None) {
            text.append(characters, size_t(length));
            return;
        }
        // Only spaces between the elements.
        if (!std::all_of(characters, characters + length, isXmlSpace))
            failNotAList();
    }

    static Private *self(void *context) { return static_cast<Private *>(context); }

    static void startElement(void *context, const xmlChar *localName, const xmlChar *prefix,
                             const xmlChar *, int, const xmlChar **, int, int, const xmlChar **)
    {
        self(context)->onStartElement(reinterpret_cast<const char *>(localName), prefix != nullptr);
    }

    static void endElement(void *context, const xmlChar *localName, const xmlChar *,
                           const xmlChar *)
    {
        self(context)->onEndElement(reinterpret_cast<const char *>(localName));
    }

    static void characters(void *context, const xmlChar *characters, int length)
    {
        self(context)->onCharacters(reinterpret_cast<const char *>(characters), length);
    }

    // An entity other than XML's own, which is not substituted.
    static void reference(void *context, const xmlChar *name)
    {
        Private *d = self(context);
        d->fail(u"the property list uses an entity (&%1;) at line %2"_s
                    .arg(QString::fromUtf8(reinterpret_cast<const char *>(name)))
                    .arg(d->line()));
    }

    static void xmlError(void *context, xmlErrorPtr error)
    {
        if (error == nullptr || error->level < XML_ERR_ERROR)
            return;
        // The push parser calls a text without any element "empty", where
        // libxml2's other parser (and the messages seen so far) says what
        // is missing: empty files are told apart before.
        const QString message = error->code == XML_ERR_DOCUMENT_EMPTY
                                    ? u"Start tag expected, '<' not found"_s
                                    : QString::fromUtf8(error->message ? error->message : "");
        self(context)->fail(
            u"XML syntax error at line %1: %2"_s.arg(error->line).arg(message.simplified()));
    }

    xmlParserCtxtPtr context = nullptr;
    std::vector<Container> containers;
    int wrappers = 0; // the <plist> elements open
    Scalar scalar = Scalar::None;
    std::string text;
    int scalarLine = 0;
    std::unordered_map<std::string, QString, TextHash, std::equal_to<>> texts;
    QVariant root;
    bool done = false;
    bool failed = false;
    QString error;
    quint64 received = 0;
};

XmlPropertyListReader::XmlPropertyListReader() : d(std::make_unique<Private>()) {}

XmlPropertyListReader::~XmlPropertyListReader() = default;

bool XmlPropertyListReader::feed(QByteArrayView piece)
{
    d->received += quint64(piece.size());
    // Looked for in the whole document, also after its value: XML carries no
    // U+0000.
    if (piece.contains('\0'))
        d->fail(u"the XML holds a NUL byte"_s);
    if (d->received > kMaxInput)
        d->fail(u"the file is too large for a property list"_s);
    const XmlGenericErrorsSilenced silenced;
    while (!piece.isEmpty() && !d->failed && !d->done) {
        const qsizetype size = std::min(piece.size(), kChunkSize);
        xmlParseChunk(d->context, piece.data(), int(size), 0);
        piece = piece.sliced(size);
    }
    return !d->failed;
}

QVariant XmlPropertyListReader::finish(QString *error)
{
    if (!d->failed && !d->done) {
        const XmlGenericErrorsSilenced silenced;
        xmlParseChunk(d->context, nullptr, 0, 1);
    }
    QString reason = d->error;
    if (d->received == 0)
        reason = u"the file is empty"_s;
    else if (!d->failed && !d->done)
        reason = u"not a property list"_s;
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        return QVariant();
    }
    return d->root;
}
