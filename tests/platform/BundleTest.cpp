// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/Bundle.h>
#include <Quarvel/System.h>

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <plist/plist.h>

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace TestSupport;

namespace {

// Wraps one plist value, given as XML text, in the XML declaration, the plist DOCTYPE and the
// plist element, giving a complete XML property list.
QByteArray xmlPlist(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

// One dictionary with every plist value type (string, both booleans, integer, real, date, base64
// data, an array holding a nested dictionary), so typing can be checked value by value.
const QByteArray kApplicationInfo = xmlPlist(R"(<dict>
    <key>CFBundleExecutable</key><string>Paperlyn</string>
    <key>CFBundleIdentifier</key><string>com.Quarvel.Paperlyn</string>
    <key>CFBundleShortVersionString</key><string>2.5.1</string>
    <key>LSRequiresNativeExecution</key><true/>
    <key>NSHighResolutionCapable</key><false/>
    <key>BuildNumber</key><integer>1207</integer>
    <key>Scale</key><real>1.5</real>
    <key>Released</key><date>2009-03-14T10:00:00Z</date>
    <key>Blob</key><data>AAEC</data>
    <key>CFBundleDocumentTypes</key>
    <array><dict><key>CFBundleTypeExtensions</key><array><string>qvd</string></array></dict></array>
</dict>)");

// Each test gets a fresh temporary folder, which QTemporaryDir removes when the fixture is
// destroyed.
class BundleFolder : public ::testing::Test
{
protected:
    QString path(const QString &relative) const { return m_folder.filePath(relative); }

    // Uses EXPECT, not ASSERT, so a failed write is reported while the test goes on and the path
    // is still returned.
    QString make(const QString &relative, const QByteArray &contents = QByteArray("x"))
    {
        const QString file = path(relative);
        EXPECT_TRUE(writeFile(file, contents));
        return file;
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(BundleFolder, ContentsLayoutGivesInfoExecutableAndResources)
{
    make(u"Paperlyn.app/Contents/Info.plist"_s, kApplicationInfo);
    const QString executable = make(u"Paperlyn.app/Contents/MacOS/Paperlyn"_s);
    const QString icon = make(u"Paperlyn.app/Contents/Resources/Paperlyn.icns"_s);
    make(u"Paperlyn.app/Contents/Resources/Scripts/System.scpt"_s);

    // Given with a trailing slash, yet path() below is expected without it.
    const Bundle bundle = Bundle::atPath(path(u"Paperlyn.app/"_s));
    ASSERT_TRUE(bundle.isValid());
    EXPECT_EQ(bundle.path(), path(u"Paperlyn.app"_s));
    EXPECT_EQ(bundle.resourcePath(), path(u"Paperlyn.app/Contents/Resources"_s));
    ASSERT_TRUE(bundle.hasInfoDictionary());
    EXPECT_EQ(bundle.executablePath(), executable);
    EXPECT_EQ(bundle.pathForResource(u"Paperlyn"_s, u"icns"_s), icon);
    EXPECT_EQ(bundle.pathForResource(u"System"_s, u"scpt"_s, u"Scripts"_s),
              path(u"Paperlyn.app/Contents/Resources/Scripts/System.scpt"_s));
    EXPECT_TRUE(bundle.pathForResource(u"Missing"_s, QString()).isNull());
    // From Contents/Resources, "../Info.plist" would reach the bundle's real Info.plist. A null
    // result shows that a resource name cannot climb out of the resource folder.
    EXPECT_TRUE(bundle.pathForResource(u"../Info"_s, u"plist"_s).isNull());
    EXPECT_EQ(System::appVersion(bundle.path()), u"2.5.1"_s);
}

TEST_F(BundleFolder, InformationDictionaryValuesKeepTheirTypes)
{
    make(u"Paperlyn.app/Contents/Info.plist"_s, kApplicationInfo);
    const QVariantMap info = Bundle::atPath(path(u"Paperlyn.app"_s)).infoDictionary();

    EXPECT_EQ(info.value(u"CFBundleIdentifier"_s), QVariant(u"com.Quarvel.Paperlyn"_s));
    EXPECT_EQ(info.value(u"LSRequiresNativeExecution"_s), QVariant(true));
    EXPECT_EQ(info.value(u"NSHighResolutionCapable"_s), QVariant(false));
    EXPECT_EQ(info.value(u"BuildNumber"_s).toLongLong(), 1207);
    EXPECT_DOUBLE_EQ(info.value(u"Scale"_s).toDouble(), 1.5);
    // The plist date ends in Z, so it must compare equal to a UTC QDateTime at 10:00.
    EXPECT_EQ(info.value(u"Released"_s).toDateTime(),
              QDateTime(QDate(2009, 3, 14), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(info.value(u"Blob"_s).toByteArray(), QByteArray("\x00\x01\x02", 3));
    const QVariantList types = info.value(u"CFBundleDocumentTypes"_s).toList();
    ASSERT_EQ(types.size(), 1);
    EXPECT_EQ(types.first().toMap().value(u"CFBundleTypeExtensions"_s).toList(),
              QVariantList{u"qvd"_s});
}

// Without a Contents folder, Info.plist, the executable and the resources all sit directly in the
// bundle folder, and resourcePath is that folder.
TEST_F(BundleFolder, FlatLayoutHasEverythingAtItsTop)
{
    make(u"Tool/Info.plist"_s, xmlPlist(R"(<dict>
        <key>CFBundleExecutable</key><string>tool</string>
        <key>CFBundleShortVersionString</key><string>0.9</string></dict>)"));
    const QString executable = make(u"Tool/tool"_s);
    const QString strings = make(u"Tool/Localizable.strings"_s);

    const Bundle bundle = Bundle::atPath(path(u"Tool"_s));
    EXPECT_EQ(bundle.resourcePath(), path(u"Tool"_s));
    EXPECT_EQ(bundle.executablePath(), executable);
    EXPECT_EQ(bundle.pathForResource(u"Localizable"_s, u"strings"_s), strings);
    EXPECT_EQ(System::appVersion(path(u"Tool"_s)), u"0.9"_s);
}

TEST_F(BundleFolder, BinaryInformationDictionaryIsRead)
{
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "CFBundleShortVersionString", plist_new_string("3.0 (beta)"));
    char *bytes = nullptr;
    uint32_t length = 0;
    // libplist allocates the output buffer. The QByteArray built on the next line copies it, so
    // freeing it with plist_to_bin_free afterwards leaves the file contents intact.
    plist_to_bin(root, &bytes, &length);
    make(u"Binary.app/Contents/Info.plist"_s, QByteArray(bytes, length));
    plist_to_bin_free(bytes);
    plist_free(root);

    EXPECT_EQ(System::appVersion(path(u"Binary.app"_s)), u"3.0 (beta)"_s);
}

// appVersion tells "no bundle or no dictionary" ("") from "no version" (null).
TEST_F(BundleFolder, AppVersionSeparatesMissingDictionaryFromMissingKey)
{
    make(u"NoKey.app/Contents/Info.plist"_s,
         xmlPlist("<dict><key>CFBundleVersion</key><string>12</string></dict>"));
    make(u"Number.app/Contents/Info.plist"_s,
         xmlPlist("<dict><key>CFBundleShortVersionString</key><integer>2</integer></dict>"));
    make(u"Empty.app/Contents/Info.plist"_s,
         xmlPlist("<dict><key>CFBundleShortVersionString</key><string></string></dict>"));
    make(u"Damaged.app/Contents/Info.plist"_s, "<plist><dict><key>x</ke");
    make(u"Array.app/Info.plist"_s, xmlPlist("<array><string>1.0</string></array>"));
    make(u"Plain/readme.txt"_s);
    const QString file = make(u"file.txt"_s);

    // null is whether the result must be a null QString; version is the exact text expected.
    struct Case
    {
        QString bundle;
        bool null;
        QString version;
    };
    // A key that is missing or not a string (NoKey, Number) gives null. An empty string value
    // gives "", the same as a damaged file, a root that is not a dictionary, a folder without
    // Info.plist, a missing path or a plain file.
    const QList<Case> cases = {
        {u"NoKey.app"_s, true, QString()}, {u"Number.app"_s, true, QString()},
        {u"Empty.app"_s, false, u""_s},    {u"Damaged.app"_s, false, u""_s},
        {u"Array.app"_s, false, u""_s},    {u"Plain"_s, false, u""_s},
        {u"Missing.app"_s, false, u""_s},  {u"file.txt"_s, false, u""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bundle.toStdString());
        const QString version = System::appVersion(path(c.bundle));
        EXPECT_EQ(version.isNull(), c.null);
        EXPECT_EQ(version, c.version);
    }
    // An empty path counts as no bundle, so it gives "" and not null.
    EXPECT_EQ(System::appVersion(QString()), u""_s);
    EXPECT_FALSE(System::appVersion(QString()).isNull());
}

TEST_F(BundleFolder, ExecutableMustBeAFileInsideTheBundle)
{
    make(u"outside"_s);
    // From Escape.app/Contents/MacOS, "../../../outside" names the file made above in the
    // temporary folder. It exists, yet it must be refused because it lies outside the bundle.
    make(u"Escape.app/Contents/Info.plist"_s,
         xmlPlist("<dict><key>CFBundleExecutable</key><string>../../../outside</string></dict>"));
    make(u"Missing.app/Contents/Info.plist"_s,
         xmlPlist("<dict><key>CFBundleExecutable</key><string>Gone</string></dict>"));
    make(u"Unnamed.app/Contents/Info.plist"_s, xmlPlist("<dict/>"));

    // The cases are a name leaving the bundle, a named file that is missing, no CFBundleExecutable
    // key, and no bundle folder at all.
    for (const char *name : {"Escape.app", "Missing.app", "Unnamed.app", "Nothing.app"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Bundle::atPath(path(QLatin1String(name))).executablePath().isNull());
    }
}

TEST(Bundle, MainBundleIsTheRunningProgramsFolder)
{
    // Canonical, so links in the test program's path are resolved before comparing.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const Bundle bundle = Bundle::main();
    ASSERT_TRUE(bundle.isValid());
    EXPECT_EQ(bundle.path(), QFileInfo(program).path());
    EXPECT_EQ(bundle.executablePath(), program);
    // appPath is the folder above the one holding the program.
    EXPECT_EQ(System::appPath(), QFileInfo(QFileInfo(program).path()).path());
}

TEST(Bundle, LibraryBundleHoldsTheShippedResources)
{
    const Bundle bundle = Bundle::library();
    ASSERT_TRUE(bundle.isValid());
    // Depends on the built or installed tree: the library bundle's resources must sit in a
    // share/quarvel folder with the samples below it.
    EXPECT_TRUE(bundle.resourcePath().endsWith(u"/share/quarvel"_s));
    const QString sample = bundle.pathForResource(u"business-letter"_s, u"txt"_s, u"samples"_s);
    EXPECT_TRUE(QFileInfo(sample).isFile());
}
