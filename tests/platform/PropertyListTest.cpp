#include <Quarvel/PropertyList.h>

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

using namespace TestSupport;

namespace {

QDateTime utc(const char *iso)
{
    QDateTime date = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    date.setTimeSpec(Qt::UTC);
    return date;
}

QVariant roundTrip(const QVariant &value)
{
    return PropertyList::fromData(PropertyList::toXml(value));
}

} // namespace

TEST(PropertyList, ScalarsKeepTheirValuesAndTypes)
{
    struct Case
    {
        QVariant value;
        QMetaType::Type type;
    };
    const Case cases[] = {
        {QStringLiteral("a <b> & \"c\" \u00e9\u4e2d"), QMetaType::QString},
        {QStringLiteral(""), QMetaType::QString},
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
    for (const Case &c : cases) {
        const QVariant back = roundTrip(QVariantMap{{QStringLiteral("k"), c.value}})
                                  .toMap()
                                  .value(QStringLiteral("k"));
        EXPECT_EQ(back.typeId(), int(c.type)) << qPrintable(c.value.toString());
        EXPECT_EQ(back, c.value) << qPrintable(c.value.toString());
    }
}

TEST(PropertyList, NestedArraysAndDictionaries)
{
    const QVariantMap value{
        {QStringLiteral("list"), QVariantList{1, QStringLiteral("two"), QVariantList{},
                                              QVariantMap{{QStringLiteral("x"), false}}}},
        {QStringLiteral("empty"), QVariantMap{}},
        {QStringLiteral("\u00e9t\u00e9"), QStringList{QStringLiteral("a"), QStringLiteral("b")}},
    };
    const QVariant back = roundTrip(value);
    ASSERT_EQ(back.typeId(), int(QMetaType::QVariantMap));
    const QVariantMap map = back.toMap();
    EXPECT_EQ(map.value(QStringLiteral("list")), value.value(QStringLiteral("list")));
    EXPECT_EQ(map.value(QStringLiteral("empty")).typeId(), int(QMetaType::QVariantMap));
    EXPECT_EQ(map.value(QStringLiteral("\u00e9t\u00e9")),
              QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(PropertyList, DatesAreWrittenToTheSecond)
{
    const QDateTime precise = utc("2024-01-02T03:04:05").addMSecs(678);
    EXPECT_EQ(roundTrip(precise).toDateTime(), utc("2024-01-02T03:04:05"));
    // Before the format's reference date, seconds still round down.
    const QDateTime early = utc("1999-12-31T23:59:59").addMSecs(500);
    EXPECT_EQ(roundTrip(early).toDateTime(), utc("1999-12-31T23:59:59"));
}

TEST(PropertyList, RefusesWhatAPropertyListCannotHold)
{
    QVariant tooDeep = QVariantList{};
    for (int level = 1; level <= PropertyList::MaxDepth; ++level)
        tooDeep = QVariantList{tooDeep};
    const QVariant refused[] = {
        QVariant(),
        tooDeep,
        QPoint(1, 2),
        QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC),
        QVariantList{1, QPoint(1, 2)},
    };
    for (const QVariant &value : refused)
        EXPECT_TRUE(PropertyList::toXml(value).isNull()) << value.typeName();
}

// XML 1.0 cannot carry U+0000, most other control characters, U+FFFE or
// U+FFFF, nor a lone surrogate; they are written as U+FFFD, in texts and keys,
// so that the rest of the list stays readable.
TEST(PropertyList, CharactersXmlCannotCarryAreWrittenAsReplacementCharacters)
{
    const QChar nul(0);
    const QString lone = QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00);
    const QString kept = QStringLiteral("tab\t line\n \u00e9 \U0001F600 \uFFFD end");
    const QVariantMap value{
        {QStringLiteral("Nul"), QString(QStringLiteral("a") + nul + QStringLiteral("b"))},
        {QStringLiteral("Controls"), QStringLiteral("\u0001\u0008\u000B\u000C\u001F\uFFFE\uFFFF")},
        {QStringLiteral("Lone"), lone},
        {QStringLiteral("Kept"), kept},
        {QStringLiteral("Key") + nul, QVariantList{QStringLiteral("\u0002")}},
        {QStringLiteral("\u0001First"), 1},
    };
    const QVariantMap back = roundTrip(value).toMap();
    const QString r(QChar(0xFFFD));
    EXPECT_EQ(back.value(QStringLiteral("Nul")),
              QVariant(QStringLiteral("a") + r + QStringLiteral("b")));
    EXPECT_EQ(back.value(QStringLiteral("Controls")), QVariant(r.repeated(7)));
    EXPECT_EQ(back.value(QStringLiteral("Lone")), QVariant(r + QStringLiteral("x") + r));
    EXPECT_EQ(back.value(QStringLiteral("Kept")), QVariant(kept));
    EXPECT_EQ(back.value(QStringLiteral("Key") + r), QVariant(QVariantList{r}));
    EXPECT_EQ(back.value(r + QStringLiteral("First")), QVariant(1));
    EXPECT_EQ(back.size(), value.size());
    // Keys are written in the order of their written form: what reads back
    // writes the same XML again.
    EXPECT_EQ(PropertyList::toXml(back), PropertyList::toXml(value));
}

TEST(PropertyList, NotAPropertyListReadsAsInvalid)
{
    for (const QByteArray &data :
         {QByteArray(), QByteArray("garbage"), QByteArray("<plist><dict><key>a</key>"),
          QByteArray("bplist00\x01\x02")}) {
        EXPECT_FALSE(PropertyList::fromData(data).isValid()) << data.constData();
    }
    EXPECT_FALSE(PropertyList::readFile(QStringLiteral("/nonexistent/file.plist")).isValid());
}

class PropertyListFile : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_folder.filePath(name); }
    QTemporaryDir m_folder;
};

TEST_F(PropertyListFile, WritesWithTheGivenPermissionsOrKeepsTheOldOnes)
{
    const QString fresh = path(QStringLiteral("fresh.plist"));
    ASSERT_TRUE(PropertyList::writeFile(fresh, QVariantMap{{QStringLiteral("a"), 1}},
                                        QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(permissionBits(fresh), 0600);

    const QString existing = path(QStringLiteral("existing.plist"));
    ASSERT_TRUE(writeAll(existing, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0640), 0);
    ASSERT_TRUE(PropertyList::writeFile(existing, QVariantMap{{QStringLiteral("a"), 2}}));
    EXPECT_EQ(permissionBits(existing), 0640);
    EXPECT_EQ(PropertyList::readFile(existing).toMap().value(QStringLiteral("a")), QVariant(2));

    // Tightened when asked, although the file existed.
    ASSERT_TRUE(PropertyList::writeFile(existing, QVariantMap{},
                                        QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(permissionBits(existing), 0600);
}

TEST_F(PropertyListFile, AFailedWriteLeavesTheOldFileWhole)
{
    const QString file = path(QStringLiteral("store.plist"));
    ASSERT_TRUE(PropertyList::writeFile(file, QVariantMap{{QStringLiteral("kept"), true}}));
    const QByteArray before = readAll(file);

    QString error;
    EXPECT_FALSE(PropertyList::writeFile(file, QVariantMap{{QStringLiteral("p"), QPoint()}},
                                         std::nullopt, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(file), before);
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("store.plist")});

    const QString unreachable = path(QStringLiteral("missing-folder/store.plist"));
    EXPECT_FALSE(PropertyList::writeFile(unreachable, QVariantMap{}, std::nullopt, &error));
    EXPECT_TRUE(error.startsWith(unreachable)) << qPrintable(error);
}

// python3's plistlib as an independent writer and reader of the format.
TEST_F(PropertyListFile, ReadsWhatPlistlibWritesInXmlAndBinary)
{
    const QString script = QStringLiteral(R"(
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
)");
    const QString xml = path(QStringLiteral("python.xml.plist"));
    const QString binary = path(QStringLiteral("python.bin.plist"));
    const ProcessResult python = PythonSupport::runPython(script, {xml, binary});
    ASSERT_EQ(python.exitCode, 0) << python.err.constData();
    ASSERT_TRUE(readAll(binary).startsWith("bplist00"));

    for (const QString &file : {xml, binary}) {
        const QVariantMap map = PropertyList::readFile(file).toMap();
        ASSERT_FALSE(map.isEmpty()) << qPrintable(file);
        EXPECT_EQ(map.value(QStringLiteral("Text")), QVariant(QStringLiteral("caf\u00e9 <&>")));
        EXPECT_EQ(map.value(QStringLiteral("Negative")), QVariant(-1));
        EXPECT_EQ(map.value(QStringLiteral("Negative")).typeId(), int(QMetaType::Int));
        EXPECT_EQ(map.value(QStringLiteral("Big")), QVariant(qlonglong(1) << 40));
        EXPECT_EQ(map.value(QStringLiteral("Real")), QVariant(0.25));
        EXPECT_EQ(map.value(QStringLiteral("Yes")), QVariant(true));
        EXPECT_EQ(map.value(QStringLiteral("No")), QVariant(false));
        EXPECT_EQ(map.value(QStringLiteral("Bytes")), QVariant(QByteArray("\x00\xff", 2)));
        EXPECT_EQ(map.value(QStringLiteral("When")), QVariant(utc("2023-05-06T07:08:09")));
        // Before the reference date too; only the binary form keeps the fraction.
        EXPECT_EQ(map.value(QStringLiteral("Early")),
                  QVariant(utc("1999-12-31T23:59:58").addMSecs(file == binary ? 250 : 0)))
            << qPrintable(file);
        EXPECT_EQ(map.value(QStringLiteral("Far")), QVariant(utc("4001-01-01T00:00:00")));
        EXPECT_EQ(map.value(QStringLiteral("Past")), QVariant(utc("0001-01-01T00:00:01")));
        EXPECT_EQ(map.value(QStringLiteral("List")),
                  QVariant(QVariantList{1, QStringLiteral("two"),
                                        QVariantMap{{QStringLiteral("Three"), 3}}}));
        EXPECT_EQ(map.value(QStringLiteral("Empty")), QVariant(QVariantMap{}));
    }
}

TEST_F(PropertyListFile, PlistlibReadsWhatIsWritten)
{
    const QString file = path(QStringLiteral("ours.plist"));
    ASSERT_TRUE(PropertyList::writeFile(
        file, QVariantMap{{QStringLiteral("Text"), QStringLiteral("\u4e2d & <x>")},
                          {QStringLiteral("Negative"), -1},
                          {QStringLiteral("Big"), qlonglong(1) << 40},
                          {QStringLiteral("Yes"), true},
                          {QStringLiteral("Real"), 0.5},
                          {QStringLiteral("Bytes"), QByteArray("\x01\x02", 2)},
                          {QStringLiteral("When"), utc("2023-05-06T07:08:09")},
                          {QStringLiteral("Far"), utc("4001-01-01T00:00:00")},
                          {QStringLiteral("Past"), utc("0001-01-01T00:00:01")},
                          {QStringLiteral("List"), QVariantList{1, QStringLiteral("a")}}}));
    const QString script = QStringLiteral(R"(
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
)");
    const ProcessResult python = PythonSupport::runPython(script, {file});
    EXPECT_EQ(python.exitCode, 0) << python.err.constData();
}

namespace {

// A binary property list made of `objects` (each its encoded bytes, object 0
// first), with one-byte object references and four-byte offsets.
QByteArray binaryList(const QList<QByteArray> &objects, quint8 top = 0)
{
    QByteArray list("bplist00");
    QList<quint32> offsets;
    for (const QByteArray &object : objects) {
        offsets.append(quint32(list.size()));
        list += object;
    }
    const quint64 table = quint64(list.size());
    for (quint32 offset : offsets) {
        char bytes[4];
        qToBigEndian(offset, bytes);
        list += QByteArray(bytes, 4);
    }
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
    char bytes[9] = {0x33};
    quint64 bits = 0;
    std::memcpy(&bits, &secondsSince2001, sizeof bits);
    qToBigEndian(bits, bytes + 1);
    return binaryList({QByteArray(bytes, 9)});
}

QByteArray nestedXml(int depth)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" +
           QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth) +
           "</plist>";
}

// Files written by plistlib into `folder`, one per name of the script's table.
QMap<QString, QByteArray> plistlibFixtures(const QString &folder, const QString &table)
{
    const QString script = QStringLiteral(R"(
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
)") + table + QStringLiteral(R"(
for name, (value, fmt) in fixtures.items():
    with open(os.path.join(sys.argv[1], name), 'wb') as f:
        plistlib.dump(value, f, fmt=fmt)
)");
    QDir().mkpath(folder);
    const ProcessResult python = PythonSupport::runPython(script, {folder});
    EXPECT_EQ(python.exitCode, 0) << python.err.constData();
    QMap<QString, QByteArray> files;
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
    QMap<QString, QByteArray> lists =
        plistlibFixtures(m_folder.path(), QStringLiteral(R"(
fixtures = {
    'deep-binary': (nested(100000), binary),
    'too-deep-binary': (nested(%1), binary),
    'shared-binary': ({'FirstName': 'x', 'Shared': shared(60)}, binary),
    'nul-key-binary': ({'a\0b': 'x'}, binary),
    'deepest': (nested(%1 - 1), binary),
    'shared': ({'a': shared(3)}, binary),
}
)")
                                              .arg(PropertyList::MaxDepth));
    ASSERT_EQ(lists.size(), 6);

    // At the limit, lists read.
    const QVariant deepest = PropertyList::fromData(nestedXml(PropertyList::MaxDepth));
    ASSERT_TRUE(deepest.isValid());
    EXPECT_EQ(PropertyList::fromData(lists.take(QStringLiteral("deepest"))), deepest);
    const QVariant shared = PropertyList::fromData(lists.take(QStringLiteral("shared")));
    EXPECT_EQ(shared.toMap().value(QStringLiteral("a")).toList().size(), 2);
    EXPECT_FALSE(PropertyList::toXml(shared).isNull());

    lists.insert(QStringLiteral("deep-xml"), nestedXml(40000));
    lists.insert(QStringLiteral("deeper-xml"), nestedXml(400000));
    lists.insert(QStringLiteral("too-deep-xml"), nestedXml(PropertyList::MaxDepth + 1));
    // Closing tags hidden where the reader does not see them do not hide the depth.
    lists.insert(QStringLiteral("hidden-closes-xml"),
                 "<plist>" +
                     QByteArray("<array><!-- </array> --><array a=\"</array>\">")
                         .repeated(PropertyList::MaxDepth) +
                     QByteArray("</array>").repeated(2 * PropertyList::MaxDepth) + "</plist>");
    const char nul[] = "<plist><dict><key>a\0b</key><string>x</string></dict></plist>";
    lists.insert(QStringLiteral("nul-xml"), QByteArray(nul, sizeof nul - 1));
    lists.insert(QStringLiteral("cycle-binary"), binaryList({QByteArray("\xA1\x00", 2)}));
    lists.insert(QStringLiteral("cycle-through-dict-binary"),
                 binaryList({QByteArray("\xD1\x01\x02", 3), QByteArray("\x51k", 2),
                             QByteArray("\xA1\x00", 2)}));
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_FALSE(PropertyList::fromData(it.value()).isValid());
    }
}

// Values other writers give that the XML form holds, although they are unusual:
// integers from 2^63 on, and texts holding U+0000 (written as U+FFFD).
TEST_F(PropertyListFile, LargeIntegersAndTextsWithNulAreKept)
{
    const QMap<QString, QByteArray> lists = plistlibFixtures(m_folder.path(), QStringLiteral(R"(
numbers = {'Max': 2**64 - 1, 'Edge': 2**63, 'Min': -2**63, 'Minus': -1}
fixtures = {
    'numbers.xml': (numbers, plistlib.FMT_XML),
    'numbers.bin': (numbers, binary),
    'nul.bin': (dict(numbers, Nul='\u00e9\0b'), binary),
}
)"));
    ASSERT_EQ(lists.size(), 3);
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QVariantMap map = PropertyList::fromData(it.value()).toMap();
        EXPECT_EQ(map.value(QStringLiteral("Max")),
                  QVariant(std::numeric_limits<qulonglong>::max()));
        EXPECT_EQ(map.value(QStringLiteral("Edge")), QVariant(qulonglong(1) << 63));
        EXPECT_EQ(map.value(QStringLiteral("Edge")).typeId(), int(QMetaType::ULongLong));
        EXPECT_EQ(map.value(QStringLiteral("Min")),
                  QVariant(std::numeric_limits<qlonglong>::min()));
        EXPECT_EQ(map.value(QStringLiteral("Minus")), QVariant(-1));
        if (it.key() == QStringLiteral("nul.bin")) {
            EXPECT_EQ(map.value(QStringLiteral("Nul")),
                      QVariant(QStringLiteral("\u00e9") + QChar(0) + QStringLiteral("b")));
        }

        const QString file = path(QStringLiteral("back.plist"));
        ASSERT_TRUE(PropertyList::writeFile(file, map));
        const QString script = QStringLiteral(R"(
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    v = plistlib.load(f)
assert v['Max'] == 2**64 - 1 and v['Edge'] == 2**63, v
assert v['Min'] == -2**63 and v['Minus'] == -1, v
assert v.get('Nul', '\u00e9\ufffdb') == '\u00e9\ufffdb', v
)");
        const ProcessResult python = PythonSupport::runPython(script, {file});
        EXPECT_EQ(python.exitCode, 0) << python.err.constData();
    }
}

// A binary date is a double; those beyond the years 0 to 9999 that XML holds
// read as the nearest date that can be written back.
TEST(PropertyList, DatesBeyondTheWritableYearsReadAsTheNearestWritable)
{
    const QVariant late = PropertyList::fromData(binaryDate(1e12));
    EXPECT_EQ(late, QVariant(utc("9999-12-31T23:59:59")));
    const QVariant early = PropertyList::fromData(binaryDate(-1e12));
    // Qt's year -1 is the year 0 of the XML form.
    EXPECT_EQ(early, QVariant(QDateTime(QDate(-1, 1, 1), QTime(0, 0), Qt::UTC)));
    for (const QVariant &date : {late, early})
        EXPECT_EQ(roundTrip(date), date);
    EXPECT_FALSE(PropertyList::fromData(binaryDate(std::nan(""))).isValid());
}

// A keyed archive's UIDs read as the dictionaries XML writes for them, with
// the number typed as XML's integers are, so that they read back the same.
TEST_F(PropertyListFile, UidsReadAsTheirXmlForm)
{
    const QMap<QString, QByteArray> lists = plistlibFixtures(
        m_folder.path(), QStringLiteral("fixtures = {'uids': ({'Small': plistlib.UID(5), 'Large': "
                                        "plistlib.UID(2**31 + 5)}, binary)}"));
    const QVariantMap value = PropertyList::fromData(lists.value(QStringLiteral("uids"))).toMap();
    const QVariant small =
        value.value(QStringLiteral("Small")).toMap().value(QStringLiteral("CF$UID"));
    const QVariant large =
        value.value(QStringLiteral("Large")).toMap().value(QStringLiteral("CF$UID"));
    EXPECT_EQ(small, QVariant(5));
    EXPECT_EQ(small.typeId(), int(QMetaType::Int));
    EXPECT_EQ(large, QVariant((qlonglong(1) << 31) + 5));
    EXPECT_EQ(large.typeId(), int(QMetaType::LongLong));
    const QVariantMap back = roundTrip(value).toMap();
    EXPECT_EQ(back, value);
    EXPECT_EQ(back.value(QStringLiteral("Small")).toMap().value(QStringLiteral("CF$UID")).typeId(),
              int(QMetaType::Int));
}
