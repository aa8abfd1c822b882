// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/private/PropertyList.h>
#include <Quarvel/private/XmlPropertyListReader.h>

#include "TestSupport.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace TestSupport;

namespace {

QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

QByteArray plist(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
           "\n</plist>\n";
}

// The value of `xml` fed to a reader in pieces of `pieceSize` bytes.
QVariant readInPieces(const QByteArray &xml, qsizetype pieceSize, QString *error = nullptr)
{
    XmlPropertyListReader reader;
    for (qsizetype at = 0; at < xml.size(); at += pieceSize) {
        if (!reader.feed(QByteArrayView(xml).sliced(at, std::min(pieceSize, xml.size() - at))))
            break;
    }
    return reader.finish(error);
}

} // namespace

// The parser takes its input in pieces cut anywhere: inside a tag, an entity,
// a multi-byte character or a CDATA section.
TEST(XmlPropertyListReader, PiecesCutAnywhereReadTheSame)
{
    const QByteArray xml = plist(R"(<dict>
	<key>Text</key>
	<string>caf&#xE9; &lt;&amp;&gt; 中文 <![CDATA[<raw>]]> end</string>
	<key>List</key>
	<array><integer>-12</integer><real>2.5</real><true/><false/></array>
	<key>When</key>
	<date>2024-02-29T13:14:15Z</date>
	<key>Bytes</key>
	<data>AAH/
	Zm9v</data>
</dict>)");
    const QVariantMap expected{
        {u"Text"_s, u"caf\u00e9 <&> \u4e2d\u6587 <raw> end"_s},
        {u"List"_s, QVariantList{-12, 2.5, true, false}},
        {u"When"_s, utc(2024, 2, 29, 13, 14, 15)},
        {u"Bytes"_s, QByteArray("\x00\x01\xff"
                                "foo",
                                6)},
    };
    ASSERT_EQ(PropertyList::fromData(xml), QVariant(expected));
    for (qsizetype pieceSize = 1; pieceSize <= 17; ++pieceSize)
        EXPECT_EQ(readInPieces(xml, pieceSize), QVariant(expected)) << pieceSize;
}

// What property lists have always read as, kept for the stores written
// before: other writers' liberties and damage that leaves the value whole.
TEST(XmlPropertyListReader, ReadsWhatPropertyListsAlwaysReadAs)
{
    struct Case
    {
        const char *xml;
        QVariant value; // invalid: the document is refused
    };
    const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    const Case cases[] = {
        // The <plist> element is optional, and only the first value counts.
        {"<dict><key>a</key><string>x</string></dict>", QVariantMap{{u"a"_s, u"x"_s}}},
        {"<plist><string>a</string><string>b</string></plist>", u"a"_s},
        {"<plist><string>a</string></plist>trailing", u"a"_s},
        {"<plist><array><plist><string>x</string></plist></array></plist>", QVariantList{u"x"_s}},
        {"<plist></plist>", QVariant()},
        // Keys: the last of the same name wins, one without a value is
        // dropped, outside a dictionary one is a text.
        {"<dict><key>a</key><string>1</string><key>a</key><string>2</string></dict>",
         QVariantMap{{u"a"_s, u"2"_s}}},
        {"<dict><key>a</key></dict>", QVariantMap{}},
        {"<array><key>a</key></array>", QVariantList{u"a"_s}},
        {"<dict><key></key><string/></dict>", QVariantMap{{u""_s, u""_s}}},
        {"<dict><string>x</string></dict>", QVariant()},
        {"<dict><key>a</key><key>b</key><string>x</string></dict>", QVariant()},
        // Only property-list elements, and only spaces between them.
        {"<dict><key>a</key><foo>1</foo></dict>", QVariant()},
        {"<string>a<b/>c</string>", QVariant()},
        {"<dict>junk<key>a</key><string>x</string></dict>", QVariant()},
        {"<x:string xmlns:x=\"urn:x\">a</x:string>", QVariant()},
        {"<dict a=\"1\"><key>k</key><string b=\"2\">v</string></dict>",
         QVariantMap{{u"k"_s, u"v"_s}}},
        {"<string>a<!-- b -->c</string>", u"ac"_s},
        // Numbers as C reads them: base prefixes, what follows ignored.
        {"<array><integer> -5 </integer><integer>0x10</integer><integer>010</integer>"
         "<integer>+7</integer><integer>abc</integer><integer/></array>",
         QVariantList{-5, 16, 8, 7, 0, 0}},
        {"<array><real> 2.5 </real><real>1.5x</real><real>+3</real><real>1e999</real>"
         "<real>abc</real><real>-inf</real></array>",
         QVariantList{2.5, 1.5, 3.0, qInf(), 0.0, -qInf()}},
        // Dates: a day beyond the month carries, no 'Z' or a fraction is
        // taken, garbage reads as 1970, beyond the year 9999 the last date.
        {"<array><date>2024-02-30T00:00:00Z</date><date>2024-01-01T01:02:03</date>"
         "<date>2024-01-01T00:00:00.5Z</date><date> 0001-01-01T00:00:01Z</date>"
         "<date>garbage</date><date>9999-12-31T23:59:60Z</date></array>",
         QVariantList{utc(2024, 3, 1), utc(2024, 1, 1, 1, 2, 3), utc(2024, 1, 1),
                      utc(1, 1, 1, 0, 0, 1), epoch, utc(9999, 12, 31, 23, 59, 59)}},
        // Data skips what is not Base64; booleans ignore their text.
        {"<array><data>!!!</data><data/><true>x</true></array>",
         QVariantList{QByteArray(""), QByteArray(""), true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml);
        QString error;
        const QVariant read = PropertyList::fromData(QByteArray(c.xml), &error);
        if (!c.value.isValid()) {
            EXPECT_FALSE(read.isValid());
            EXPECT_EQ(error, u"not a property list"_s);
            continue;
        }
        EXPECT_EQ(read, c.value) << qPrintable(error);
        EXPECT_EQ(read.typeId(), c.value.typeId());
    }
}

// The declared encoding is honoured; bytes that are not UTF-8 in a document
// that declares none are damage.
TEST(XmlPropertyListReader, HonoursTheDeclaredEncoding)
{
    EXPECT_EQ(PropertyList::fromData("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                     "<plist><string>caf\xe9</string></plist>"),
              QVariant(u"caf\u00e9"_s));
    QString error;
    EXPECT_FALSE(
        PropertyList::fromData("<plist><string>caf\xe9</string></plist>", &error).isValid());
    EXPECT_TRUE(error.startsWith(u"XML syntax error at line 1: "_s)) << qPrintable(error);
    EXPECT_FALSE(error.contains(u'\n')) << qPrintable(error);
}

// Bytes that do not convert from the declared encoding are damage, told in
// the reason: libxml2 would also print them to the standard error.
TEST(XmlPropertyListReader, BytesThatDoNotConvertAreDamageWithoutPrinting)
{
    QString error;
    testing::internal::CaptureStderr();
    const QVariant value = PropertyList::fromData(
        "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n"
        "<plist><dict><key>FirstName</key><string>\xc3\xab\xff\xfe</string></dict></plist>\n",
        &error);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(value.isValid());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(printed, "");
}

// Neither a DTD nor an entity other than XML's own is read or substituted:
// not a file, not the network, not a text that would grow without bound.
TEST(XmlPropertyListReader, NoEntityOrDtdIsFetchedOrSubstituted)
{
    QTemporaryDir folder;
    const QString secret = folder.filePath(u"secret"_s);
    ASSERT_TRUE(writeAll(secret, "SECRET"));
    const QByteArray secretUrl = "file://" + QFile::encodeName(secret);
    const QByteArray laughs =
        "<!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c "
        "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e "
        "\"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g "
        "\"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
        "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]><plist><string>&h;</string></plist>";
    const QByteArray documents[] = {
        "<!DOCTYPE plist [<!ENTITY x SYSTEM \"" + secretUrl +
            "\">]><plist><string>&x;</string></plist>",
        // With an external DTD, libxml2 reports an unknown entity as an error,
        // not a fatal one.
        "<!DOCTYPE plist SYSTEM \"" + secretUrl + "\"><plist><string>&x;</string></plist>",
        "<!DOCTYPE plist [<!ENTITY % p SYSTEM \"" + secretUrl +
            "\"> %p;]><plist><string>&x;</string></plist>",
        "<!DOCTYPE plist [<!ENTITY x \"inner\">]><plist><string>&x;</string></plist>",
        laughs,
    };
    for (const QByteArray &xml : documents) {
        SCOPED_TRACE(xml.constData());
        QString error;
        const QVariant read = PropertyList::fromData(xml, &error);
        EXPECT_FALSE(read.isValid()) << qPrintable(read.toString());
        EXPECT_FALSE(error.isEmpty());
    }
    // A document type that names a DTD is not read, and does not stop the list.
    EXPECT_EQ(PropertyList::fromData("<!DOCTYPE plist SYSTEM \"" + secretUrl +
                                     "\"><plist><string>x</string></plist>"),
              QVariant(u"x"_s));
}

// <plist> elements, read through wherever they are, count toward the depth
// as arrays and dictionaries do: libxml2 keeps every open element.
TEST(XmlPropertyListReader, PlistElementsCountTowardTheDepth)
{
    const auto nested = [](int wrappers, int arrays) {
        return QByteArray("<plist>").repeated(wrappers) + QByteArray("<array>").repeated(arrays) +
               QByteArray("</array>").repeated(arrays) + QByteArray("</plist>").repeated(wrappers);
    };
    EXPECT_TRUE(PropertyList::fromData(nested(1, PropertyList::MaxDepth)).isValid());
    EXPECT_TRUE(PropertyList::fromData(nested(PropertyList::MaxDepth, 1)).isValid());
    for (const QByteArray &xml : {nested(2, PropertyList::MaxDepth), nested(400000, 1)}) {
        QString error;
        EXPECT_FALSE(PropertyList::fromData(xml, &error).isValid());
        EXPECT_EQ(error, u"the property list is nested more than %1 levels deep"_s.arg(
                             PropertyList::MaxDepth));
    }
}

class XmlPropertyListFile : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_folder.filePath(name); }
    QTemporaryDir m_folder;
};

// readFile() parses a file as it reads it; a usage log of thousands of
// records reads as from memory, and a fault deep inside it is found with
// its line.
TEST_F(XmlPropertyListFile, ALargeFileReadsInPiecesWithItsLines)
{
    QVariantList events;
    for (int i = 0; i < 5000; ++i)
        events.append(QVariantMap{{u"Name"_s, u"DocSearch"_s},
                                  {u"Date"_s, utc(2024, 5, 6, 7, 8, 9).addSecs(i)},
                                  {u"SearchQuery"_s, u"invoice \u00e9 %1"_s.arg(i)},
                                  {u"SearchResult"_s, i}});
    const QVariantMap store{{u"FirstName"_s, u"Sample"_s}, {u"Events"_s, events}};
    const QString file = path(u"store.plist"_s);
    ASSERT_TRUE(PropertyList::writeFile(file, store));
    ASSERT_GT(QFileInfo(file).size(), 4 * 64 * 1024);
    QString error;
    EXPECT_EQ(PropertyList::readFile(file, &error), QVariant(store)) << qPrintable(error);

    // An integer beyond 64 bits three quarters in.
    QByteArray xml = readAll(file);
    const QByteArray last = "<integer>3749</integer>";
    const qsizetype at = xml.indexOf(last);
    ASSERT_GT(at, 0);
    xml.replace(at, last.size(), "<integer>18446744073709551616</integer>");
    const int line = int(xml.first(at).count('\n')) + 1;
    ASSERT_TRUE(writeAll(file, xml));
    EXPECT_FALSE(PropertyList::readFile(file, &error).isValid());
    EXPECT_EQ(error, u"an integer beyond 64 bits at line %1"_s.arg(line));
}

// Files that are not regular ones: a NUL byte ends the reading at once, and
// a pipe that gives its first bytes in small writes has them gathered before
// the form (binary or XML) is told.
TEST_F(XmlPropertyListFile, DevicesAndPipesEndInAValueOrAReason)
{
    QString error;
    EXPECT_FALSE(PropertyList::readFile(u"/dev/zero"_s, &error).isValid());
    EXPECT_EQ(error, u"the XML holds a NUL byte"_s);

    EXPECT_FALSE(PropertyList::readFile(m_folder.path(), &error).isValid());
    EXPECT_FALSE(error.isEmpty());

    // A binary list of one text, "x".
    QByteArray binary("bplist00\x51x\x08", 11);
    char trailer[32] = {};
    trailer[6] = 1;                          // offset size
    trailer[7] = 1;                          // reference size
    qToBigEndian(quint64(1), trailer + 8);   // objects
    qToBigEndian(quint64(10), trailer + 24); // where the offset table is
    binary += QByteArray(trailer, 32);
    ASSERT_EQ(PropertyList::fromData(binary), QVariant(u"x"_s));

    const QString fifo = path(u"fifo"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::thread writer([&] {
        QFile out(fifo);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        for (const char c : binary) {
            out.write(&c, 1);
            ::usleep(200);
        }
    });
    EXPECT_EQ(PropertyList::readFile(fifo, &error), QVariant(u"x"_s)) << qPrintable(error);
    writer.join();
}
