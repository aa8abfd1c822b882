// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/QVContainer.h>

#include <QtEndian>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds records field by field, little-endian.
class Record
{
public:
    // Appends four bytes little-endian and returns itself so that fields can be chained.
    Record &u32(quint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, 4);
        return *this;
    }
    // The length prefix counts bytes, two per UTF-16 code unit, and each unit follows as a u16.
    // For example, "doc" gets a prefix of 6 and then three units.
    Record &string(const QString &text)
    {
        u32(quint32(text.size() * 2));
        for (QChar c : text)
            u16(c.unicode());
        return *this;
    }
    Record &u16(quint16 value)
    {
        char bytes[2];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, 2);
        return *this;
    }
    // For fields with no length prefix and for deliberately broken tails.
    Record &raw(const QByteArray &bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A container whose every field differs from a new container's.
QVContainer filled()
{
    // Every field differs from a new container's, so a test can see which fields a load overwrote
    // and which it left alone.
    QVContainer container;
    container.setType(-5);
    container.setDocumentID(77);
    container.setFileExtension(u"old-ext"_s);
    container.setDocumentFileName(u"old-name"_s);
    container.setKeyWords(u"old-keys"_s);
    container.setDocumentCategory(u"old-cat"_s);
    return container;
}

struct Fields
{
    // Compared with getVersion(), the version of the last record read or the version of a new
    // container.
    qint32 version;
    qint32 type;
    quint32 id;
    QString extension, name, keywords, category;
};

void expectFields(const QVContainer &c, const Fields &f)
{
    EXPECT_EQ(c.getVersion(), f.version);
    EXPECT_EQ(c.type(), f.type);
    EXPECT_EQ(c.documentID(), f.id);
    EXPECT_EQ(c.fileExtension(), f.extension);
    EXPECT_EQ(c.documentFileName(), f.name);
    EXPECT_EQ(c.keyWords(), f.keywords);
    EXPECT_EQ(c.documentCategory(), f.category);
}

} // namespace

// getVersion() reports 3, yet the saved record starts with version 2: version, type and four zero
// string lengths, 24 bytes in all, with no identifier.
TEST(Container, NewContainerAndItsRecord)
{
    const QVContainer container;
    expectFields(container, {3, 1, 0, {}, {}, {}, {}});
    EXPECT_FALSE(container.fileExtension().isNull());
    EXPECT_FALSE(container.documentCategory().isNull());
    EXPECT_EQ(container.saveToData().toHex(' '),
              QByteArray("02 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 "
                         "00 00 00 00 00 00 00 00"));
}

TEST(Container, StringFieldLayout)
{
    QVContainer container;
    container.setFileExtension(u"doc"_s);
    // Skips the 8 bytes of version and type; the extension's byte length 6 is followed by its
    // three code units.
    EXPECT_EQ(container.saveToData().mid(8, 10).toHex(' '),
              QByteArray("06 00 00 00 64 00 6f 00 63 00"));
}

TEST(Container, SettingANullTextStoresAnEmptyOne)
{
    QVContainer container = filled();
    // A null text is stored as empty but non-null.
    container.setKeyWords(QString());
    EXPECT_FALSE(container.keyWords().isNull());
    EXPECT_TRUE(container.keyWords().isEmpty());
}

TEST(Container, SaveAndLoadKeepsTypeAndStringsButNotTheIdentifier)
{
    QVContainer source;
    source.setType(-42);
    source.setDocumentID(99);
    source.setFileExtension(u"xls"_s);
    source.setDocumentFileName(u"Facture \u00e9t\u00e9 \u4e2d\u6587.xls"_s);
    source.setKeyWords(QString::fromUtf16(u"emoji \U0001F600 and \U00010348"));
    source.setDocumentCategory(u"Invoices"_s);

    QVContainer target;
    target.setDocumentID(12345);
    // The saved record is version 2, which has no identifier, so the target keeps 12345 and its
    // version becomes 2.
    ASSERT_TRUE(target.loadFromData(source.saveToData()));
    expectFields(target, {2, -42, 12345, source.fileExtension(), source.documentFileName(),
                          source.keyWords(), source.documentCategory()});
    // Surrogate pairs are stored as their two code units.
    EXPECT_EQ(source.saveToData().size(),
              24 + 2 * (3 + source.documentFileName().size() + source.keyWords().size() + 8));
}

TEST(Container, ReadsEachVersion)
{
    struct Case
    {
        const char *name;
        QByteArray record;
        bool ok;
        Fields expected;
    };
    // Every case starts from filled(): version 3, type -5, id 77. Fields read before a failure
    // keep their new values, and the version and type are updated even when a later field is cut
    // short.
    const Case cases[] = {
        {"version 1 resets the three strings it does not carry",
         Record().u32(1).u32(9).u32(3).raw("doc").bytes(),
         true,
         {1, 9, 77, u"doc"_s, {}, {}, {}}},
        {"version 1 bytes of 0 and above 127 read as Latin-1",
         Record().u32(1).u32(9).u32(3).raw(QByteArray("a\0\xe9", 3)).bytes(),
         true,
         {1, 9, 77, QString::fromUtf16(u"a\u0000\u00e9", 3), {}, {}, {}}},
        {"version 2 leaves the identifier alone",
         Record().u32(2).u32(4).string(u"e"_s).string(u"n"_s).string(u"k"_s).string(u"c"_s).bytes(),
         true,
         {2, 4, 77, u"e"_s, u"n"_s, u"k"_s, u"c"_s}},
        {"version 3 sets the identifier",
         Record()
             .u32(3)
             .u32(4)
             .u32(0xfffffffe)
             .string(u"e"_s)
             .string(u"n"_s)
             .string(u"k"_s)
             .string(u"c"_s)
             .bytes(),
         true,
         {3, 4, 0xfffffffe, u"e"_s, u"n"_s, u"k"_s, u"c"_s}},
        {"bytes after the last field are ignored",
         Record().u32(2).u32(4).string({}).string({}).string({}).string({}).raw("tail").bytes(),
         true,
         {2, 4, 77, {}, {}, {}, {}}},
        {"version 7 is unknown: only the version changes",
         Record().u32(7).u32(4).string(u"x"_s).bytes(),
         false,
         {7, -5, 77, u"old-ext"_s, u"old-name"_s, u"old-keys"_s, u"old-cat"_s}},
        {"fewer than 4 bytes change nothing",
         QByteArray("\x02\x00", 2),
         false,
         {3, -5, 77, u"old-ext"_s, u"old-name"_s, u"old-keys"_s, u"old-cat"_s}},
        {"an empty record changes nothing",
         QByteArray(),
         false,
         {3, -5, 77, u"old-ext"_s, u"old-name"_s, u"old-keys"_s, u"old-cat"_s}},
        {"a record ending inside the third string keeps the first ones",
         Record().u32(2).u32(8).string(u"ext"_s).string(u"name"_s).u32(10).raw("ab").bytes(),
         false,
         {2, 8, 77, u"ext"_s, u"name"_s, u"old-keys"_s, u"old-cat"_s}},
        {"a record ending inside the type",
         Record().u32(2).raw("\x01\x00").bytes(),
         false,
         {2, -5, 77, u"old-ext"_s, u"old-name"_s, u"old-keys"_s, u"old-cat"_s}},
        {"a version 3 record ending inside the identifier",
         Record().u32(3).u32(6).raw("\x01").bytes(),
         false,
         {3, 6, 77, u"old-ext"_s, u"old-name"_s, u"old-keys"_s, u"old-cat"_s}},
        {"a version 1 extension longer than the record",
         Record().u32(1).u32(6).u32(5).raw("doc").bytes(),
         false,
         {1, 6, 77, u"old-ext"_s, u"old-name"_s, u"old-keys"_s, u"old-cat"_s}},
        {"a huge string length does not read past the end",
         Record().u32(2).u32(6).u32(0xffffffff).raw("abcd").bytes(),
         false,
         {2, 6, 77, u"old-ext"_s, u"old-name"_s, u"old-keys"_s, u"old-cat"_s}},
    };
    // A fresh filled() container for each case keeps one case's partial load from leaking into the
    // next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVContainer container = filled();
        EXPECT_EQ(container.loadFromData(c.record), c.ok);
        expectFields(container, c.expected);
        // The reason of a failed load; a later load that succeeds clears it.
        const QString reason = c.ok                      ? QString()
                               : c.expected.version == 7 ? u"unknown version 7"_s
                                                         : u"it ends early"_s;
        EXPECT_EQ(container.errorString(),
                  reason.isEmpty() ? reason : u"the metadata record is damaged: "_s + reason);
        // A successful load must also clear the error string the failed load left behind.
        ASSERT_TRUE(container.loadFromData(QVContainer().saveToData()));
        EXPECT_EQ(container.errorString(), QString());
    }
}

TEST(Container, OddStringLengthLeavesItsLastByteToTheNextField)
{
    // Extension length 1: no code unit is read and the byte is not skipped, so
    // the file name's length 02 00 00 00 starts on it.
    const QByteArray record = Record()
                                  .u32(2)
                                  .u32(1)
                                  .u32(1)      // extension: 1 byte, no unit
                                  .raw("\x02") // the extension's byte, and the name's length
                                  .raw(QByteArray("\x00\x00\x00", 3))
                                  .u16('N') // name: 2 bytes, "N"
                                  .u32(0)
                                  .u32(0)
                                  .bytes();
    QVContainer container = filled();
    // The odd-length extension does not make the load fail; one byte floors to zero code units,
    // and the record ends exactly after the category's length.
    ASSERT_TRUE(container.loadFromData(record));
    EXPECT_EQ(container.fileExtension(), QString());
    EXPECT_FALSE(container.fileExtension().isNull());
    EXPECT_EQ(container.documentFileName(), u"N"_s);
    EXPECT_EQ(container.keyWords(), QString());
    EXPECT_EQ(container.documentCategory(), QString());
}

TEST(Container, SurrogatePairsRoundTripIncludingALoneHalf)
{
    QVContainer source;
    // A lone high surrogate followed by x, which is not a valid pair; code units are stored as
    // they are, so it comes back unchanged.
    const QString lone = QString(QChar(0xd800)) + u"x"_s;
    source.setDocumentCategory(QString::fromUtf16(u"\U0001F4C4 file") + lone);
    QVContainer target;
    ASSERT_TRUE(target.loadFromData(source.saveToData()));
    EXPECT_EQ(target.documentCategory(), source.documentCategory());
}

TEST(Container, LoadingIsRepeatable)
{
    QVContainer container;
    QVContainer fresh;
    ASSERT_TRUE(container.loadFromData(
        Record().u32(3).u32(2).u32(55).string({}).string({}).string({}).string({}).bytes()));
    // A version 3 record sets the identifier.
    EXPECT_EQ(container.documentID(), 55u);
    ASSERT_TRUE(container.loadFromData(fresh.saveToData()));
    EXPECT_EQ(container.getVersion(), 2);
    // The version 2 record that follows leaves the identifier alone and only changes the version.
    EXPECT_EQ(container.documentID(), 55u);
}
