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

using namespace TestSupport;

namespace {

QByteArray xmlPlist(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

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

class BundleFolder : public ::testing::Test
{
protected:
    QString path(const QString &relative) const { return m_folder.filePath(relative); }

    QString make(const QString &relative, const QByteArray &contents = QByteArray("x"))
    {
        const QString file = path(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        EXPECT_TRUE(writeAll(file, contents));
        return file;
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(BundleFolder, ContentsLayoutGivesInfoExecutableAndResources)
{
    make(QStringLiteral("Paperlyn.app/Contents/Info.plist"), kApplicationInfo);
    const QString executable = make(QStringLiteral("Paperlyn.app/Contents/MacOS/Paperlyn"));
    const QString icon = make(QStringLiteral("Paperlyn.app/Contents/Resources/Paperlyn.icns"));
    make(QStringLiteral("Paperlyn.app/Contents/Resources/Scripts/System.scpt"));

    const Bundle bundle = Bundle::atPath(path(QStringLiteral("Paperlyn.app/")));
    ASSERT_TRUE(bundle.isValid());
    EXPECT_EQ(bundle.path(), path(QStringLiteral("Paperlyn.app")));
    EXPECT_EQ(bundle.resourcePath(), path(QStringLiteral("Paperlyn.app/Contents/Resources")));
    ASSERT_TRUE(bundle.hasInfoDictionary());
    EXPECT_EQ(bundle.executablePath(), executable);
    EXPECT_EQ(bundle.pathForResource(QStringLiteral("Paperlyn"), QStringLiteral("icns")), icon);
    EXPECT_EQ(bundle.pathForResource(QStringLiteral("System"), QStringLiteral("scpt"),
                                     QStringLiteral("Scripts")),
              path(QStringLiteral("Paperlyn.app/Contents/Resources/Scripts/System.scpt")));
    EXPECT_TRUE(bundle.pathForResource(QStringLiteral("Missing"), QString()).isNull());
    EXPECT_TRUE(
        bundle.pathForResource(QStringLiteral("../Info"), QStringLiteral("plist")).isNull());
    EXPECT_EQ(System::appVersion(bundle.path()), QStringLiteral("2.5.1"));
}

TEST_F(BundleFolder, InformationDictionaryValuesKeepTheirTypes)
{
    make(QStringLiteral("Paperlyn.app/Contents/Info.plist"), kApplicationInfo);
    const QVariantMap info = Bundle::atPath(path(QStringLiteral("Paperlyn.app"))).infoDictionary();

    EXPECT_EQ(info.value(QStringLiteral("CFBundleIdentifier")),
              QVariant(QStringLiteral("com.Quarvel.Paperlyn")));
    EXPECT_EQ(info.value(QStringLiteral("LSRequiresNativeExecution")), QVariant(true));
    EXPECT_EQ(info.value(QStringLiteral("NSHighResolutionCapable")), QVariant(false));
    EXPECT_EQ(info.value(QStringLiteral("BuildNumber")).toLongLong(), 1207);
    EXPECT_DOUBLE_EQ(info.value(QStringLiteral("Scale")).toDouble(), 1.5);
    EXPECT_EQ(info.value(QStringLiteral("Released")).toDateTime(),
              QDateTime(QDate(2009, 3, 14), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(info.value(QStringLiteral("Blob")).toByteArray(), QByteArray("\x00\x01\x02", 3));
    const QVariantList types = info.value(QStringLiteral("CFBundleDocumentTypes")).toList();
    ASSERT_EQ(types.size(), 1);
    EXPECT_EQ(types.first().toMap().value(QStringLiteral("CFBundleTypeExtensions")).toList(),
              QVariantList{QStringLiteral("qvd")});
}

TEST_F(BundleFolder, FlatLayoutHasEverythingAtItsTop)
{
    make(QStringLiteral("Tool/Info.plist"), xmlPlist(R"(<dict>
        <key>CFBundleExecutable</key><string>tool</string>
        <key>CFBundleShortVersionString</key><string>0.9</string></dict>)"));
    const QString executable = make(QStringLiteral("Tool/tool"));
    const QString strings = make(QStringLiteral("Tool/Localizable.strings"));

    const Bundle bundle = Bundle::atPath(path(QStringLiteral("Tool")));
    EXPECT_EQ(bundle.resourcePath(), path(QStringLiteral("Tool")));
    EXPECT_EQ(bundle.executablePath(), executable);
    EXPECT_EQ(bundle.pathForResource(QStringLiteral("Localizable"), QStringLiteral("strings")),
              strings);
    EXPECT_EQ(System::appVersion(path(QStringLiteral("Tool"))), QStringLiteral("0.9"));
}

TEST_F(BundleFolder, BinaryInformationDictionaryIsRead)
{
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "CFBundleShortVersionString", plist_new_string("3.0 (beta)"));
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    make(QStringLiteral("Binary.app/Contents/Info.plist"), QByteArray(bytes, length));
    plist_to_bin_free(bytes);
    plist_free(root);

    EXPECT_EQ(System::appVersion(path(QStringLiteral("Binary.app"))), QStringLiteral("3.0 (beta)"));
}

// appVersion tells "no bundle or no dictionary" ("") from "no version" (null).
TEST_F(BundleFolder, AppVersionSeparatesMissingDictionaryFromMissingKey)
{
    make(QStringLiteral("NoKey.app/Contents/Info.plist"),
         xmlPlist("<dict><key>CFBundleVersion</key><string>12</string></dict>"));
    make(QStringLiteral("Number.app/Contents/Info.plist"),
         xmlPlist("<dict><key>CFBundleShortVersionString</key><integer>2</integer></dict>"));
    make(QStringLiteral("Empty.app/Contents/Info.plist"),
         xmlPlist("<dict><key>CFBundleShortVersionString</key><string></string></dict>"));
    make(QStringLiteral("Damaged.app/Contents/Info.plist"), "<plist><dict><key>x</ke");
    make(QStringLiteral("Array.app/Info.plist"), xmlPlist("<array><string>1.0</string></array>"));
    make(QStringLiteral("Plain/readme.txt"));
    const QString file = make(QStringLiteral("file.txt"));

    struct Case
    {
        QString bundle;
        bool null;
        QString version;
    };
    const QList<Case> cases = {
        {QStringLiteral("NoKey.app"), true, QString()},
        {QStringLiteral("Number.app"), true, QString()},
        {QStringLiteral("Empty.app"), false, QStringLiteral("")},
        {QStringLiteral("Damaged.app"), false, QStringLiteral("")},
        {QStringLiteral("Array.app"), false, QStringLiteral("")},
        {QStringLiteral("Plain"), false, QStringLiteral("")},
        {QStringLiteral("Missing.app"), false, QStringLiteral("")},
        {QStringLiteral("file.txt"), false, QStringLiteral("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bundle.toStdString());
        const QString version = System::appVersion(path(c.bundle));
        EXPECT_EQ(version.isNull(), c.null);
        EXPECT_EQ(version, c.version);
    }
    EXPECT_EQ(System::appVersion(QString()), QStringLiteral(""));
    EXPECT_FALSE(System::appVersion(QString()).isNull());
}

TEST_F(BundleFolder, ExecutableMustBeAFileInsideTheBundle)
{
    make(QStringLiteral("outside"));
    make(QStringLiteral("Escape.app/Contents/Info.plist"),
         xmlPlist("<dict><key>CFBundleExecutable</key><string>../../../outside</string></dict>"));
    make(QStringLiteral("Missing.app/Contents/Info.plist"),
         xmlPlist("<dict><key>CFBundleExecutable</key><string>Gone</string></dict>"));
    make(QStringLiteral("Unnamed.app/Contents/Info.plist"), xmlPlist("<dict/>"));

    for (const char *name : {"Escape.app", "Missing.app", "Unnamed.app", "Nothing.app"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Bundle::atPath(path(QLatin1String(name))).executablePath().isNull());
    }
}

TEST(Bundle, MainBundleIsTheRunningProgramsFolder)
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const Bundle bundle = Bundle::main();
    ASSERT_TRUE(bundle.isValid());
    EXPECT_EQ(bundle.path(), QFileInfo(program).path());
    EXPECT_EQ(bundle.executablePath(), program);
    EXPECT_EQ(System::appPath(), QFileInfo(QFileInfo(program).path()).path());
}

TEST(Bundle, LibraryBundleHoldsTheShippedResources)
{
    const Bundle bundle = Bundle::library();
    ASSERT_TRUE(bundle.isValid());
    EXPECT_TRUE(bundle.resourcePath().endsWith(QStringLiteral("/share/quarvel")));
    const QString sample = bundle.pathForResource(QStringLiteral("business-letter"),
                                                  QStringLiteral("txt"), QStringLiteral("samples"));
    EXPECT_TRUE(QFileInfo(sample).isFile());
}
