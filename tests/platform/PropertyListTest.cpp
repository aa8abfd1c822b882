// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/private/PropertyList.h>

#include "PythonSupport.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QPoint>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

using namespace TestSupport;

namespace {

// Parses an ISO 8601 text that carries no zone and then marks it UTC, keeping its fields. So
// "2024-02-29T13:14:15" means that wall-clock time in UTC, whatever the local zone of the machine
// running the tests.
QDateTime utc(const char *iso)
{
    QDateTime date = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    date.setTimeSpec(Qt::UTC);
    return date;
}

// Writes the value as XML and reads that XML back. A value that toXml refuses gives a null array,
// and fromData reads an empty array as invalid, so a refused value round-trips to an invalid
// QVariant.
QVariant roundTrip(const QVariant &value)
{
    return PropertyList::fromData(PropertyList::toXml(value));
}

} // namespace

TEST(PropertyList, ScalarsKeepTheirValuesAndTypes)
{
    // The value to write, and the type id it must have after reading back.
    struct Case
    {
        QVariant value;
        QMetaType::Type type;
    };
    // The integer cases sit on the type boundaries. The qint32 limits stay Int, 2^40 and the
    // qlonglong minimum become LongLong, and 2^63 up to 2^64 - 1 become ULongLong: the narrowest
    // of the three that holds the number. The dates run from year 1 to 4001, well outside 1901 to
    // 2038.
    const Case cases[] = {
        {u"a <b> & \"c\" \u00e9\u4e2d"_s, QMetaType::QString},
        {u""_s, QMetaType::QString},
        {0, QMetaType::Int},
        {-1, QMetaType::Int},
        {std::numeric_limits<qint32>::min(), QMetaType::Int},
        {std::numeric_limits<qint32>::max(), QMetaType::Int},
        {qlonglong(1) << 40, QMetaType::LongLong},
        {-(qlonglong(1) << 40), QMetaType::LongLong},
        {std::numeric_limits<qlonglong>::min(), QMetaType::LongLong},
        // From 2^63 on, integers are unsigned.
        {qulonglong(1) << 63, QMetaType::ULongLong},
        {std::numeric_limits<qulonglong>::max(), QMetaType::ULongLong},
        {true, QMetaType::Bool},
        {false, QMetaType::Bool},
        {2.5, QMetaType::Double},
        {QByteArray("\x00\x01\xFF bytes", 9), QMetaType::QByteArray},
        {QByteArray(""), QMetaType::QByteArray},
        {utc("2024-02-29T13:14:15"), QMetaType::QDateTime},
        {utc("1990-06-01T00:00:00"), QMetaType::QDateTime},
        // Beyond the 32-bit seconds that libplist's date calls take.
        {utc("1900-06-01T12:00:00"), QMetaType::QDateTime},
        {utc("2100-01-01T00:00:00"), QMetaType::QDateTime},
        {utc("4001-01-01T00:00:00"), QMetaType::QDateTime},
        {utc("0001-01-01T00:00:00"), QMetaType::QDateTime},
    };
    // Each value sits under the key "k" of a one-entry dictionary. The test checks both the type
    // id and the value, printing the value's text on failure to name the case.
    for (const Case &c : cases) {
        const QVariant back = roundTrip(QVariantMap{{u"k"_s, c.value}}).toMap().value(u"k"_s);
        EXPECT_EQ(back.typeId(), int(c.type)) << qPrintable(c.value.toString());
        EXPECT_EQ(back, c.value) << qPrintable(c.value.toString());
    }
}

TEST(PropertyList, NestedArraysAndDictionaries)
{
    // Covers an empty list inside a list, a dictionary inside a list, an empty dictionary, and a
    // QStringList under a non-ASCII key.
    const QVariantMap value{
        {u"list"_s, QVariantList{1, u"two"_s, QVariantList{}, QVariantMap{{u"x"_s, false}}}},
        {u"empty"_s, QVariantMap{}},
        {u"\u00e9t\u00e9"_s, QStringList{u"a"_s, u"b"_s}},
    };
    const QVariant back = roundTrip(value);
    ASSERT_EQ(back.typeId(), int(QMetaType::QVariantMap));
    const QVariantMap map = back.toMap();
    EXPECT_EQ(map.value(u"list"_s), value.value(u"list"_s));
    // An empty dictionary has nothing to compare, so only its type is checked: it must not read
    // back as a list or as invalid.
    EXPECT_EQ(map.value(u"empty"_s).typeId(), int(QMetaType::QVariantMap));
    // The format has one array kind, so a QStringList reads back as a QVariantList of the same
    // strings.
    EXPECT_EQ(map.value(u"\u00e9t\u00e9"_s), QVariant(QVariantList{u"a"_s, u"b"_s}));
}

TEST(PropertyList, DatesAreWrittenToTheSecond)
{
    // The 678 ms are dropped rather than rounded, so 03:04:05.678 reads as 03:04:05, not 03:04:06.
    const QDateTime precise = utc("2024-01-02T03:04:05").addMSecs(678);
    EXPECT_EQ(roundTrip(precise).toDateTime(), utc("2024-01-02T03:04:05"));
    // Before the format's reference date, seconds still round down.
    const QDateTime early = utc("1999-12-31T23:59:59").addMSecs(500);
    // Property list dates count seconds from 2001-01-01 UTC, so this date lies 31622400.5 s before
    // it. Truncating toward zero would give -31622400, which is 2000-01-01T00:00:00. Flooring
    // gives -31622401, which is the expected 23:59:59.
    EXPECT_EQ(roundTrip(early).toDateTime(), utc("1999-12-31T23:59:59"));
}

TEST(PropertyList, RefusesWhatAPropertyListCannotHold)
{
    // Starts from one empty list and wraps it MaxDepth times, giving MaxDepth + 1 levels. That is
    // one level more than the MaxDepth arrays that nestedXml shows are accepted.
    QVariant tooDeep = QVariantList{};
    for (int level = 1; level <= PropertyList::MaxDepth; ++level)
        tooDeep = QVariantList{tooDeep};
    // Refused values: an invalid variant, the over-deep list, a point (which no property list type
    // holds), a date in year 10000 (beyond the four-digit years XML holds), and a list whose only
    // bad element is nested, which refuses the whole list.
    const QVariant refused[] = {
        QVariant(),
        tooDeep,
        QPoint(1, 2),
        QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC),
        QVariantList{1, QPoint(1, 2)},
    };
    // Refusal is a null array, not merely an empty one.
    for (const QVariant &value : refused)
        EXPECT_TRUE(PropertyList::toXml(value).isNull()) << value.typeName();
}

// XML 1.0 cannot carry U+0000, most other control characters, U+FFFE or
// U+FFFF, nor a lone surrogate; they are written as U+FFFD, in texts and keys,
// so that the rest of the list stays readable. A carriage return, which an
// XML reader turns into a line feed, is written as a character reference
// and comes back as it was.
TEST(PropertyList, CharactersXmlCannotCarryAreWrittenAsReplacementCharacters)
{
    const QChar nul(0);
    // The high surrogate at the start and the low one at the end are each unpaired, because the
    // "x" between them keeps them apart.
    const QString lone = QString(QChar(0xD800)) + u"x"_s + QChar(0xDC00);
    // Tab, line feed, CR, CRLF, a non-BMP character stored as a valid surrogate pair, and U+FFFD
    // itself all come back unchanged.
    const QString kept = u"tab\t line\n cr\r crlf\r\n \u00e9 \U0001F600 \uFFFD end"_s;
    // Bad characters are placed in keys as well as values, including a NUL at the end of a key and
    // a U+0001 at the start of another.
    const QVariantMap value{
        {u"Nul"_s, QString(u"a"_s + nul + u"b"_s)},
        {u"Controls"_s, u"\u0001\u0008\u000B\u000C\u001F\uFFFE\uFFFF"_s},
        {u"Lone"_s, lone},
        {u"Kept"_s, kept},
        {u"Key"_s + nul, QVariantList{u"\u0002"_s}},
        {u"\u0001First"_s, 1},
        {u"Return\r"_s, u"\r"_s},
    };
    const QVariantMap back = roundTrip(value).toMap();
    const QString r(QChar(0xFFFD));
    EXPECT_EQ(back.value(u"Nul"_s), QVariant(u"a"_s + r + u"b"_s));
    // Each of the seven characters U+0001, U+0008, U+000B, U+000C, U+001F, U+FFFE and U+FFFF
    // becomes its own U+FFFD.
    EXPECT_EQ(back.value(u"Controls"_s), QVariant(r.repeated(7)));
    // Each lone surrogate is replaced on its own, and the "x" between them is kept.
    EXPECT_EQ(back.value(u"Lone"_s), QVariant(r + u"x"_s + r));
    EXPECT_EQ(back.value(u"Kept"_s), QVariant(kept));
    EXPECT_EQ(back.value(u"Key"_s + r), QVariant(QVariantList{r}));
    EXPECT_EQ(back.value(r + u"First"_s), QVariant(1));
    EXPECT_EQ(back.value(u"Return\r"_s), QVariant(u"\r"_s));
    EXPECT_EQ(back.size(), value.size());
    // Keys are written in the order of their written form: what reads back
    // writes the same XML again.
    EXPECT_EQ(PropertyList::toXml(back), PropertyList::toXml(value));
}

TEST(PropertyList, NotAPropertyListReadsAsInvalidAndSaysWhy)
{
    struct Case
    {
        QByteArray data;
        QString reason; // how the reason starts
    };
    const Case cases[] = {
        {QByteArray(), u"the file is empty"_s},
        {QByteArray("garbage"), u"XML syntax error at line 1: "_s},
        {QByteArray("<plist><dict><key>a</key>"), u"XML syntax error at line 1: "_s},
        {QByteArray("<plist>\n<dict>\n<key>a</key>\n<string>b</dict>\n</plist>"),
         u"XML syntax error at line 4: "_s},
        {QByteArray("<?xml version=\"1.0\"?>\n<book><title/></book>"), u"not a property list"_s},
        {QByteArray("bplist00\x01\x02"), u"a damaged binary property list"_s},
        {QByteArray("<plist><string>a\0b</string></plist>", 34), u"the XML holds a NUL byte"_s},
    };
    for (const Case &c : cases) {
        // The trace prints the data only up to its first NUL byte.
        SCOPED_TRACE(c.data.constData());
        QString error;
        EXPECT_FALSE(PropertyList::fromData(c.data, &error).isValid());
        EXPECT_TRUE(error.startsWith(c.reason)) << qPrintable(error);
        // Each reason must be a single line, whatever the parser's message was.
        EXPECT_FALSE(error.contains(u'\n')) << qPrintable(error);
    }
    QString error;
    EXPECT_FALSE(PropertyList::readFile(u"/nonexistent/file.plist"_s, &error).isValid());
    // For a missing file, the reason is exactly this text and does not start with the path, unlike
    // writeFile's errors.
    EXPECT_EQ(error, u"no such file or directory"_s);
}

// libplist reads an XML integer out of its 64-bit range as the nearest one
// (-2^63 - 1 as 2^63 - 1, 2^70 as 2^64 - 1): such a list is damaged.
TEST(PropertyList, AnIntegerNoSixtyFourBitFormHoldsIsDamage)
{
    const auto xml = [](const char *number) {
        return "<plist version=\"1.0\">\n<dict>\n<key>n</key>\n<integer>" + QByteArray(number) +
               "</integer>\n</dict>\n</plist>\n";
    };
    struct Case
    {
        const char *number;
        QVariant value; // invalid: the list is damaged
    };
    // The exact 64-bit bounds read, surrounding spaces and hex are accepted, and one past either
    // bound, 2^70, hex 2^64 or a very long negative are damage.
    const Case cases[] = {
        {"-9223372036854775808", std::numeric_limits<qlonglong>::min()},
        {"18446744073709551615", std::numeric_limits<qulonglong>::max()},
        {" 42 ", 42},
        {"0x7fffffff", std::numeric_limits<qint32>::max()},
        {"-9223372036854775809", QVariant()},
        {"18446744073709551616", QVariant()},
        {"1180591620717411303424", QVariant()}, // 2^70
        {"0x10000000000000000", QVariant()},
        {"-99999999999999999999999999999999999999999", QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        QString error;
        const QVariant read = PropertyList::fromData(xml(c.number), &error);
        if (c.value.isValid()) {
            EXPECT_EQ(read.toMap().value(u"n"_s), c.value);
        } else {
            EXPECT_FALSE(read.isValid());
            EXPECT_EQ(error, u"an integer beyond 64 bits at line 4"_s);
        }
    }
    // Binary lists write 2^63 to 2^64 - 1 in 16 bytes, which could hold more.
    const ProcessResult python = PythonSupport::runPython(uR"(
import plistlib, sys
sys.stdout.buffer.write(plistlib.dumps({'n': 2**63}, fmt=plistlib.FMT_BINARY))
)"_s);
    ASSERT_EQ(python.exitCode, 0) << python.err.constData();
    QByteArray binary = python.out;
    EXPECT_EQ(PropertyList::fromData(binary).toMap().value(u"n"_s), QVariant(qulonglong(1) << 63));
    // The first 0x14 byte after the "bplist00" header is taken as that integer's marker.
    const qsizetype sixteenBytes = binary.indexOf('\x14');
    ASSERT_GT(sixteenBytes, 0);
    // The value's bytes follow the marker. Marker + 8 is the lowest byte of the upper half, worth
    // 2^64, so writing 1 there makes the value 2^64 + 2^63.
    binary[sixteenBytes + 8] = 1; // 2^64 + 2^63
    QString error;
    EXPECT_FALSE(PropertyList::fromData(binary, &error).isValid());
    EXPECT_EQ(error, u"an integer beyond 64 bits"_s);

    // Inside a comment or a text it is no integer.
    EXPECT_TRUE(PropertyList::fromData("<plist><dict><!-- <integer>99999999999999999999"
                                       "</integer> --><key>k</key><string><![CDATA[<integer>"
                                       "99999999999999999999</integer>]]></string></dict></plist>")
                    .isValid());
}

// Each test gets a fresh temporary folder that QTemporaryDir removes when the fixture is
// destroyed. path() names a file inside it.
class PropertyListFile : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_folder.filePath(name); }
    QTemporaryDir m_folder;
};

TEST_F(PropertyListFile, WritesWithTheGivenPermissionsOrKeepsTheOldOnes)
{
    const QString fresh = path(u"fresh.plist"_s);
    ASSERT_TRUE(PropertyList::writeFile(fresh, QVariantMap{{u"a"_s, 1}},
                                        QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // With permissions given, a new file gets exactly these: owner read and write, 0600.
    EXPECT_EQ(permissionBits(fresh), 0600);

    const QString existing = path(u"existing.plist"_s);
    ASSERT_TRUE(writeAll(existing, "old"));
    // Gives the old file 0640 first, so the next check can see that writing without permissions
    // keeps that mode while replacing the contents.
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0640), 0);
    ASSERT_TRUE(PropertyList::writeFile(existing, QVariantMap{{u"a"_s, 2}}));
    EXPECT_EQ(permissionBits(existing), 0640);
    EXPECT_EQ(PropertyList::readFile(existing).toMap().value(u"a"_s), QVariant(2));

    // Tightened when asked, although the file existed.
    ASSERT_TRUE(PropertyList::writeFile(existing, QVariantMap{},
                                        QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(permissionBits(existing), 0600);
}

TEST_F(PropertyListFile, AFailedWriteLeavesTheOldFileWhole)
{
    const QString file = path(u"store.plist"_s);
    ASSERT_TRUE(PropertyList::writeFile(file, QVariantMap{{u"kept"_s, true}}));
    const QByteArray before = readAll(file);

    QString error;
    // A QPoint cannot be written, so this write fails.
    EXPECT_FALSE(
        PropertyList::writeFile(file, QVariantMap{{u"p"_s, QPoint()}}, std::nullopt, &error));
    EXPECT_FALSE(error.isEmpty());
    // The failed write must leave the old bytes unchanged.
    EXPECT_EQ(readAll(file), before);
    // The failed write must leave no other file, such as a temporary copy, in the folder.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{u"store.plist"_s});

    const QString unreachable = path(u"missing-folder/store.plist"_s);
    EXPECT_FALSE(PropertyList::writeFile(unreachable, QVariantMap{}, std::nullopt, &error));
    // A file in a missing folder cannot be written, and the error starts with that path.
    EXPECT_TRUE(error.startsWith(unreachable)) << qPrintable(error);
}

// An ASCII text of a binary list keeps what follows a NUL, as a UTF-16 text
// does: libplist alone would cut "A\0B" to "A".
TEST_F(PropertyListFile, BinaryTextsKeepWhatFollowsANul)
{
    const QString file = path(u"nul.plist"_s);
    // "Utf16" holds é, so plistlib stores it as UTF-16. The other two texts are pure ASCII and
    // stored as ASCII.
    const ProcessResult python = PythonSupport::runPython(uR"(
import plistlib, sys
value = {'Ascii': 'A\x00B', 'Utf16': '\u00e9\x00x', 'List': ['\x00\x00end']}
with open(sys.argv[1], 'wb') as f:
    plistlib.dump(value, f, fmt=plistlib.FMT_BINARY)
)"_s,
                                                          {file});
    ASSERT_EQ(python.exitCode, 0) << python.err.constData();
    const QVariantMap read = PropertyList::readFile(file).toMap();
    // In the ASCII text the NUL becomes U+FFFD and the "B" after it is kept.
    EXPECT_EQ(read.value(u"Ascii"_s), QVariant(u"A\uFFFDB"_s));
    // In the UTF-16 text the NUL reads back as a real U+0000, three characters in all.
    EXPECT_EQ(read.value(u"Utf16"_s), QVariant(QString::fromUtf16(u"\u00e9\u0000x", 3)));
    // Both NULs in the list's text become U+FFFD, and "end" is kept.
    EXPECT_EQ(read.value(u"List"_s), QVariant(QVariantList{u"\uFFFD\uFFFDend"_s}));
    // Saved, both keep their length.
    const QVariantMap saved = PropertyList::fromData(PropertyList::toXml(read)).toMap();
    EXPECT_EQ(saved.value(u"Ascii"_s), QVariant(u"A\uFFFDB"_s));
    // XML cannot carry U+0000, so the UTF-16 text's NUL becomes U+FFFD on saving, keeping three
    // characters.
    EXPECT_EQ(saved.value(u"Utf16"_s), QVariant(u"\u00e9\uFFFDx"_s));
}

// python3's plistlib as an independent writer and reader of the format.
TEST_F(PropertyListFile, ReadsWhatPlistlibWritesInXmlAndBinary)
{
    // The same value is dumped as XML to the first argument and as binary to the second. "Early"
    // carries 250 ms, and "Far" and "Past" lie far outside 1901 to 2038.
    const QString script = uR"(
import datetime, plistlib, sys
value = {
    'Text': 'caf\u00e9 <&>', 'Negative': -1, 'Big': 1 << 40, 'Real': 0.25,
    'Yes': True, 'No': False, 'Bytes': b'\x00\xff',
    'When': datetime.datetime(2023, 5, 6, 7, 8, 9),
    'Early': datetime.datetime(1999, 12, 31, 23, 59, 58, 250000),
    'Far': datetime.datetime(4001, 1, 1), 'Past': datetime.datetime(1, 1, 1, 0, 0, 1),
    'List': [1, 'two', {'Three': 3}], 'Empty': {},
}
with open(sys.argv[1], 'wb') as f:
    plistlib.dump(value, f, fmt=plistlib.FMT_XML)
with open(sys.argv[2], 'wb') as f:
    plistlib.dump(value, f, fmt=plistlib.FMT_BINARY)
)"_s;
    const QString xml = path(u"python.xml.plist"_s);
    const QString binary = path(u"python.bin.plist"_s);
    const ProcessResult python = PythonSupport::runPython(script, {xml, binary});
    ASSERT_EQ(python.exitCode, 0) << python.err.constData();
    // Checks that the binary file really has the binary magic, so the loop tests both forms.
    ASSERT_TRUE(readAll(binary).startsWith("bplist00"));

    for (const QString &file : {xml, binary}) {
        const QVariantMap map = PropertyList::readFile(file).toMap();
        ASSERT_FALSE(map.isEmpty()) << qPrintable(file);
        EXPECT_EQ(map.value(u"Text"_s), QVariant(u"caf\u00e9 <&>"_s));
        EXPECT_EQ(map.value(u"Negative"_s), QVariant(-1));
        // A small negative number must read as Int, not as a wider integer type.
        EXPECT_EQ(map.value(u"Negative"_s).typeId(), int(QMetaType::Int));
        EXPECT_EQ(map.value(u"Big"_s), QVariant(qlonglong(1) << 40));
        EXPECT_EQ(map.value(u"Real"_s), QVariant(0.25));
        EXPECT_EQ(map.value(u"Yes"_s), QVariant(true));
        EXPECT_EQ(map.value(u"No"_s), QVariant(false));
        EXPECT_EQ(map.value(u"Bytes"_s), QVariant(QByteArray("\x00\xff", 2)));
        EXPECT_EQ(map.value(u"When"_s), QVariant(utc("2023-05-06T07:08:09")));
        // Before the reference date too; only the binary form keeps the fraction.
        EXPECT_EQ(map.value(u"Early"_s),
                  QVariant(utc("1999-12-31T23:59:58").addMSecs(file == binary ? 250 : 0)))
            << qPrintable(file);
        EXPECT_EQ(map.value(u"Far"_s), QVariant(utc("4001-01-01T00:00:00")));
        EXPECT_EQ(map.value(u"Past"_s), QVariant(utc("0001-01-01T00:00:01")));
        EXPECT_EQ(map.value(u"List"_s),
                  QVariant(QVariantList{1, u"two"_s, QVariantMap{{u"Three"_s, 3}}}));
        EXPECT_EQ(map.value(u"Empty"_s), QVariant(QVariantMap{}));
    }
}

TEST_F(PropertyListFile, PlistlibReadsWhatIsWritten)
{
    // Writes through writeFile, then lets plistlib read the file. Any failing assert makes python
    // exit non-zero.
    const QString file = path(u"ours.plist"_s);
    ASSERT_TRUE(PropertyList::writeFile(file, QVariantMap{{u"Text"_s, u"\u4e2d & <x>"_s},
                                                          {u"Negative"_s, -1},
                                                          {u"Big"_s, qlonglong(1) << 40},
                                                          {u"Yes"_s, true},
                                                          {u"Real"_s, 0.5},
                                                          {u"Bytes"_s, QByteArray("\x01\x02", 2)},
                                                          {u"When"_s, utc("2023-05-06T07:08:09")},
                                                          {u"Far"_s, utc("4001-01-01T00:00:00")},
                                                          {u"Past"_s, utc("0001-01-01T00:00:01")},
                                                          {u"List"_s, QVariantList{1, u"a"_s}}}));
    const QString script = uR"(
import datetime, plistlib, sys
with open(sys.argv[1], 'rb') as f:
    v = plistlib.load(f)
assert v['Text'] == '\u4e2d & <x>', v['Text']
assert v['Negative'] == -1 and type(v['Negative']) is int
assert v['Big'] == 1 << 40
assert v['Yes'] is True
assert v['Real'] == 0.5 and type(v['Real']) is float
assert v['Bytes'] == b'\x01\x02'
assert v['When'] == datetime.datetime(2023, 5, 6, 7, 8, 9), v['When']
assert v['Far'] == datetime.datetime(4001, 1, 1), v['Far']
assert v['Past'] == datetime.datetime(1, 1, 1, 0, 0, 1), v['Past']
assert v['List'] == [1, 'a']
)"_s;
    const ProcessResult python = PythonSupport::runPython(script, {file});
    EXPECT_EQ(python.exitCode, 0) << python.err.constData();
}

namespace {

// A binary property list made of `objects` (each its encoded bytes, object 0
// first), with one-byte object references and four-byte offsets.
QByteArray binaryList(const QList<QByteArray> &objects, quint8 top = 0)
{
    // The list starts with the 8-byte magic, so the first object's offset is 8.
    QByteArray list("bplist00");
    QList<quint32> offsets;
    for (const QByteArray &object : objects) {
        // Each offset is where that object starts, counted from the file's first byte.
        offsets.append(quint32(list.size()));
        list += object;
    }
    // The offset table starts right after the last object, and the trailer records this position.
    const quint64 table = quint64(list.size());
    for (quint32 offset : offsets) {
        char bytes[4];
        qToBigEndian(offset, bytes);
        list += QByteArray(bytes, 4);
    }
    // In the 32-byte trailer, byte 6 is the offset size, byte 7 the reference size, and 8-15,
    // 16-23 and 24-31 hold the object count, the top object's index and the table's offset. For
    // example, binaryList({"\xA1\x00"}) puts the object at 8 and the table at 10, for 46 bytes in
    // all.
    char trailer[32] = {};
    trailer[6] = 4; // offset size
    trailer[7] = 1; // reference size
    qToBigEndian(quint64(objects.size()), trailer + 8);
    qToBigEndian(quint64(top), trailer + 16);
    qToBigEndian(table, trailer + 24);
    return list + QByteArray(trailer, 32);
}

QByteArray binaryDate(double secondsSince2001)
{
    // 0x33 marks a date with an 8-byte payload: a big-endian IEEE double.
    char bytes[9] = {0x33};
    quint64 bits = 0;
    // Copies the double's bits into an integer so they can be byte-swapped without reading a
    // double through an integer pointer.
    std::memcpy(&bits, &secondsSince2001, sizeof bits);
    qToBigEndian(bits, bytes + 1);
    return binaryList({QByteArray(bytes, 9)});
}

QByteArray nestedXml(int depth)
{
    // depth opening tags, then depth closing tags. For example, depth 2 gives
    // <array><array></array></array>.
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" +
           QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth) +
           "</plist>";
}

// Files written by plistlib into `folder`, one per name of the script's table.
QMap<QString, QByteArray> plistlibFixtures(const QString &folder, const QString &table)
{
    // Raises Python's recursion limit so plistlib can write 100000 levels. nested(n) wraps an
    // empty list n times, giving n + 1 levels. shared(n) gives 2^n leaves when expanded. The
    // spliced table must define `fixtures`, mapping each file name to a value and a format.
    const QString script = uR"(
import os, plistlib, sys
sys.setrecursionlimit(1000000)
def nested(depth):
    value = []
    for _ in range(depth):
        value = [value]
    return value
def shared(levels):
    value = ['leaf']
    for _ in range(levels):
        value = [value, value]  # the same list twice: written once, referred to twice
    return value
binary = plistlib.FMT_BINARY
)"_s + table + uR"(
for name, (value, fmt) in fixtures.items():
    with open(os.path.join(sys.argv[1], name), 'wb') as f:
        plistlib.dump(value, f, fmt=fmt)
)"_s;
    QDir().mkpath(folder);
    const ProcessResult python = PythonSupport::runPython(script, {folder});
    // EXPECT rather than ASSERT, since gtest's ASSERT can only be used in functions returning
    // void.
    EXPECT_EQ(python.exitCode, 0) << python.err.constData();
    QMap<QString, QByteArray> files;
    // Reads every file in the folder, keyed by file name, so a fresh folder holds only the
    // fixtures.
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        files.insert(name, readAll(folder + QLatin1Char('/') + name));
    return files;
}

} // namespace

// Lists that are too deep, that share containers so that they would multiply
// when read, that refer to themselves or that hold a key with a NUL character
// read as invalid; none may crash or hang the reader.
TEST_F(PropertyListFile, HostileListsReadAsInvalid)
{
    // "too-deep-binary" is nested(MaxDepth), so MaxDepth + 1 levels. "deepest" is MaxDepth levels,
    // the same as nestedXml(MaxDepth). shared(60) would expand to 2^60 leaves.
    QMap<QString, QByteArray> lists = plistlibFixtures(m_folder.path(), uR"(
fixtures = {
    'deep-binary': (nested(100000), binary),
    'too-deep-binary': (nested(%1), binary),
    'shared-binary': ({'FirstName': 'x', 'Shared': shared(60)}, binary),
    'nul-key-binary': ({'a\0b': 'x'}, binary),
    'deepest': (nested(%1 - 1), binary),
    'shared': ({'a': shared(3)}, binary),
}
)"_s.arg(PropertyList::MaxDepth));
    ASSERT_EQ(lists.size(), 6);

    // At the limit, lists read.
    const QVariant deepest = PropertyList::fromData(nestedXml(PropertyList::MaxDepth));
    ASSERT_TRUE(deepest.isValid());
    // take() removes the readable lists, so the final loop sees only those that must fail.
    EXPECT_EQ(PropertyList::fromData(lists.take(u"deepest"_s)), deepest);
    const QVariant shared = PropertyList::fromData(lists.take(u"shared"_s));
    // shared(3) has two references to one list at its top, and both are read.
    EXPECT_EQ(shared.toMap().value(u"a"_s).toList().size(), 2);
    // The expanded tree can be written back.
    EXPECT_FALSE(PropertyList::toXml(shared).isNull());

    lists.insert(u"deep-xml"_s, nestedXml(40000));
    lists.insert(u"deeper-xml"_s, nestedXml(400000));
    lists.insert(u"too-deep-xml"_s, nestedXml(PropertyList::MaxDepth + 1));
    // Closing tags hidden where the reader does not see them do not hide the depth.
    lists.insert(u"hidden-closes-xml"_s,
                 "<plist>" +
                     QByteArray("<array><!-- </array> --><array a=\"</array>\">")
                         .repeated(PropertyList::MaxDepth) +
                     QByteArray("</array>").repeated(2 * PropertyList::MaxDepth) + "</plist>");
    const char nul[] = "<plist><dict><key>a\0b</key><string>x</string></dict></plist>";
    // sizeof - 1 drops only the literal's terminating NUL and keeps the one inside the key.
    lists.insert(u"nul-xml"_s, QByteArray(nul, sizeof nul - 1));
    // 0xA1 is an array of one element, and its reference 0 is itself.
    lists.insert(u"cycle-binary"_s, binaryList({QByteArray("\xA1\x00", 2)}));
    // A dictionary whose key is object 1, the ASCII "k" (0x51), and whose value is object 2, an
    // array that refers back to object 0.
    lists.insert(u"cycle-through-dict-binary"_s,
                 binaryList({QByteArray("\xD1\x01\x02", 3), QByteArray("\x51k", 2),
                             QByteArray("\xA1\x00", 2)}));
    // Every list left must read as invalid.
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_FALSE(PropertyList::fromData(it.value()).isValid());
    }
}

// Values other writers give that the XML form holds, although they are unusual:
// integers from 2^63 on, and texts holding U+0000 (written as U+FFFD).
TEST_F(PropertyListFile, LargeIntegersAndTextsWithNulAreKept)
{
    // "nul.bin" adds a text with é, so plistlib stores it as UTF-16 with a U+0000 inside.
    const QMap<QString, QByteArray> lists = plistlibFixtures(m_folder.path(), uR"(
numbers = {'Max': 2**64 - 1, 'Edge': 2**63, 'Min': -2**63, 'Minus': -1}
fixtures = {
    'numbers.xml': (numbers, plistlib.FMT_XML),
    'numbers.bin': (numbers, binary),
    'nul.bin': (dict(numbers, Nul='\u00e9\0b'), binary),
}
)"_s);
    ASSERT_EQ(lists.size(), 3);
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QVariantMap map = PropertyList::fromData(it.value()).toMap();
        EXPECT_EQ(map.value(u"Max"_s), QVariant(std::numeric_limits<qulonglong>::max()));
        EXPECT_EQ(map.value(u"Edge"_s), QVariant(qulonglong(1) << 63));
        // 2^63 is beyond qlonglong, so it must read as ULongLong.
        EXPECT_EQ(map.value(u"Edge"_s).typeId(), int(QMetaType::ULongLong));
        EXPECT_EQ(map.value(u"Min"_s), QVariant(std::numeric_limits<qlonglong>::min()));
        EXPECT_EQ(map.value(u"Minus"_s), QVariant(-1));
        if (it.key() == u"nul.bin"_s) {
            // Only the binary file holds this text, and there U+0000 is kept.
            EXPECT_EQ(map.value(u"Nul"_s), QVariant(u"\u00e9"_s + QChar(0) + u"b"_s));
        }

        // Each pass overwrites the same file with what it read.
        const QString file = path(u"back.plist"_s);
        ASSERT_TRUE(PropertyList::writeFile(file, map));
        // Without "Nul", get() returns the expected text, so only a written "Nul" can fail the
        // check.
        const QString script = uR"(
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    v = plistlib.load(f)
assert v['Max'] == 2**64 - 1 and v['Edge'] == 2**63, v
assert v['Min'] == -2**63 and v['Minus'] == -1, v
assert v.get('Nul', '\u00e9\ufffdb') == '\u00e9\ufffdb', v
)"_s;
        const ProcessResult python = PythonSupport::runPython(script, {file});
        EXPECT_EQ(python.exitCode, 0) << python.err.constData();
    }
}

// A binary date is a double; those beyond the years 0 to 9999 that XML holds
// read as the nearest date that can be written back.
TEST(PropertyList, DatesBeyondTheWritableYearsReadAsTheNearestWritable)
{
    const QVariant late = PropertyList::fromData(binaryDate(1e12));
    // 1e12 seconds is about 31700 years past the reference date, so it is clamped to the last
    // second of year 9999.
    EXPECT_EQ(late, QVariant(utc("9999-12-31T23:59:59")));
    const QVariant early = PropertyList::fromData(binaryDate(-1e12));
    // Qt's year -1 is the year 0 of the XML form.
    EXPECT_EQ(early, QVariant(QDateTime(QDate(-1, 1, 1), QTime(0, 0), Qt::UTC)));
    for (const QVariant &date : {late, early})
        EXPECT_EQ(roundTrip(date), date);
    // A NaN date has no nearest date and reads as invalid.
    EXPECT_FALSE(PropertyList::fromData(binaryDate(std::nan(""))).isValid());
}

// A keyed archive's UIDs read as the dictionaries XML writes for them, with
// the number typed as XML's integers are, so that they read back the same.
TEST_F(PropertyListFile, UidsReadAsTheirXmlForm)
{
    const QMap<QString, QByteArray> lists = plistlibFixtures(
        m_folder.path(), u"fixtures = {'uids': ({'Small': plistlib.UID(5), 'Large': "
                         "plistlib.UID(2**31 + 5)}, binary)}"_s);
    const QVariantMap value = PropertyList::fromData(lists.value(u"uids"_s)).toMap();
    const QVariant small = value.value(u"Small"_s).toMap().value(u"CF$UID"_s);
    const QVariant large = value.value(u"Large"_s).toMap().value(u"CF$UID"_s);
    EXPECT_EQ(small, QVariant(5));
    EXPECT_EQ(small.typeId(), int(QMetaType::Int));
    // 2^31 + 5 is beyond qint32's maximum of 2^31 - 1, so it is typed LongLong, as an XML integer
    // of that size would be.
    EXPECT_EQ(large, QVariant((qlonglong(1) << 31) + 5));
    EXPECT_EQ(large.typeId(), int(QMetaType::LongLong));
    const QVariantMap back = roundTrip(value).toMap();
    // XML writes each UID as its CF$UID dictionary, so the round trip gives back the same map.
    EXPECT_EQ(back, value);
    EXPECT_EQ(back.value(u"Small"_s).toMap().value(u"CF$UID"_s).typeId(), int(QMetaType::Int));
}
