#include <Quarvel/PropertyList.h>

#include "PythonSupport.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QPoint>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    const QVariant refused[] = {
        QVariant(),
        QString(QStringLiteral("nul") + QChar(0) + QStringLiteral("inside")),
        QVariant(std::numeric_limits<qulonglong>::max()),
        QPoint(1, 2),
        QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC),
        QVariantList{1, QPoint(1, 2)},
    };
    for (const QVariant &value : refused)
        EXPECT_TRUE(PropertyList::toXml(value).isNull()) << value.typeName();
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
