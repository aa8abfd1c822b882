// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/private/MachineFacts.h>
#include <Quarvel/private/SystemInfoRules.h>
#include <Quarvel/SystemInfo.h>

#include "TestSupport.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace TestSupport;

namespace {

using VolumeDate = MachineFacts::VolumeDate;

// Facts that a test hands in; every query is unanswered unless set.
class GivenFacts : public MachineFacts
{
public:
    // Each optional left unset makes the matching query unanswered.
    std::optional<QByteArray> givenModel;
    std::optional<qint64> givenClock;
    std::optional<VolumeDate> givenDate;
    std::optional<SystemVersion> givenVersion;
    std::optional<QByteArray> givenSerial;

    // The overrides return the given values as set, so the rules see exactly the bytes a test
    // hands in, embedded zero bytes included.
    std::optional<QByteArray> model() const override { return givenModel; }
    std::optional<qint64> clockHertz() const override { return givenClock; }
    std::optional<VolumeDate> systemDiskCreationDate() const override { return givenDate; }
    std::optional<SystemVersion> systemVersion() const override { return givenVersion; }
    std::optional<QByteArray> serialNumber() const override { return givenSerial; }
};

// A machine's files laid out under a temporary root.
class FakeRoot : public ::testing::Test
{
protected:
    void put(const QString &relative, const QByteArray &contents)
    {
        // The path is taken relative to the temporary root; for example, "proc/cpuinfo" lands
        // under it.
        ASSERT_TRUE(writeFile(m_root.filePath(relative), contents));
    }
    // A new MachineFacts rooted at the temporary folder on each call, so each check sees every
    // file put before it.
    MachineFacts facts() const { return MachineFacts(m_root.path()); }

    // Removed with the fixture, along with every file put into it.
    QTemporaryDir m_root;
};

} // namespace

TEST(SystemInfoFormat, SerialNumberSplitsIntoTwoPartsAndSwapsThem)
{
    // 255 bytes cycling through 1 to 127: no zero byte and no byte of 0x80 or above, so nothing
    // splits it.
    const QByteArray printable = [] {
        QByteArray bytes;
        for (int i = 0; i < 255; ++i)
            bytes.append(char(1 + i % 127));
        return bytes;
    }();
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString expected;
    };
    // "1234", two zero bytes, "ABCD" splits into part A "1234" and part B "ABCD", which are
    // printed as B then A; trailing zeros leave B empty. Bytes 0x80 and 0xFF also separate the
    // parts and are dropped. Part A holds at most 255 bytes and the byte after it is not kept, so
    // 300 'X's give 255 + 44 = 299. B is capped at 255 as well, as the case with a leading zero
    // shows.
    const QList<Case> cases = {
        {"two parts", QByteArray("1234\0\0ABCD\0", 11), u"ABCD1234"_s},
        {"trailing zeros", QByteArray("ABC123\0\0\0\0\0\0", 12), u"ABC123"_s},
        {"no separator", printable, QString::fromLatin1(printable)},
        {"leading zero", QByteArray("\0XY7", 4), u"XY7"_s},
        {"high bytes separate",
         QByteArray("AB\x80"
                    "CD\xff"
                    "EF"),
         u"CDEFAB"_s},
        {"300 bytes", QByteArray(300, 'X'), QString(299, QLatin1Char('X'))},
        {"B is full too", QByteArray(1, '\0') + QByteArray(300, 'Y'),
         QString(255, QLatin1Char('Y'))},
        {"empty", QByteArray(""), u""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SystemInfoRules::serialNumberText(c.bytes), c.expected);
    }
    // The 300 bytes: B's 44 come before A's 255.
    QByteArray marked(300, 'X');
    marked[0] = 'a';
    marked[256] = 'b';
    const QString result = SystemInfoRules::serialNumberText(marked);
    EXPECT_EQ(result.indexOf(QLatin1Char('b')), 0);
    EXPECT_EQ(result.indexOf(QLatin1Char('a')), 44);
}

TEST(SystemInfoFormat, ClockSpeedIsScaledBy2ToTheMinus30InSinglePrecision)
{
    // Hertz times 2^-30, printed with one decimal: 2000000000 gives 1.86, shown as "1.9";
    // 1830000000 and 1833000000 both give 1.70; 3000000000, which needs more than 32 bits, gives
    // 2.79, shown as "2.8".
    const QList<std::pair<qint64, QString>> cases = {
        {1073741824, u"1.0 GHz"_s}, {2000000000, u"1.9 GHz"_s}, {1830000000, u"1.7 GHz"_s},
        {1833000000, u"1.7 GHz"_s}, {3000000000, u"2.8 GHz"_s}, // beyond 32 bits
        {0, u"0.0 GHz"_s},
    };
    for (const auto &[hertz, expected] : cases) {
        SCOPED_TRACE(hertz);
        EXPECT_EQ(SystemInfoRules::clockSpeedText(hertz), expected);
    }
}

TEST(SystemInfoFormat, VolumeDateCountsFrom1904)
{
    const QTimeZone utc = QTimeZone::utc();
    struct Case
    {
        VolumeDate date;
        QTimeZone zone;
        QString expected;
    };
    // Seconds since 1904-01-01 UTC, with each highSeconds worth 2^32 seconds. A fraction of 65535
    // does not round the second up. 3000000000 seconds is 1999-01-24 05:20:00, and 2082844800
    // lands on the Unix epoch. Only the all-zero date prints nothing, while a fraction of 1 alone
    // still prints 1904. The zone shifts both the clock and the offset: 05:20 UTC is 10:50 at
    // +0530 and 01:50 at -0330.
    const QList<Case> cases = {
        {{0, 0, 0}, utc, u""_s},
        {{0, 0, 1}, utc, u"1904-01-01 00:00:00 +0000"_s},
        {{0, 3000000000u, 0}, utc, u"1999-01-24 05:20:00 +0000"_s},
        {{0, 3000000000u, 65535}, utc, u"1999-01-24 05:20:00 +0000"_s},
        {{1, 0, 0}, utc, u"2040-02-06 06:28:16 +0000"_s},
        {{1, 12345678u, 0}, utc, u"2040-06-28 03:49:34 +0000"_s},
        {{0, 2082844800u, 0}, utc, u"1970-01-01 00:00:00 +0000"_s},
        {{0, 3000000000u, 0}, QTimeZone(5 * 3600 + 1800), u"1999-01-24 10:50:00 +0530"_s},
        {{0, 3000000000u, 0}, QTimeZone(-(3 * 3600 + 1800)), u"1999-01-24 01:50:00 -0330"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(SystemInfoRules::volumeDateText(c.date, c.zone), c.expected);
    }
}

TEST(SystemInfoFormat, ModelAndVersionTexts)
{
    // modelText stops at the first zero byte and keeps at most 255 bytes.
    EXPECT_EQ(SystemInfoRules::modelText("MacBookPro5,1"), u"MacBookPro5,1"_s);
    EXPECT_EQ(SystemInfoRules::modelText(QByteArray("Pi 4\0junk", 9)), u"Pi 4"_s);
    EXPECT_EQ(SystemInfoRules::modelText(QByteArray(300, 'M')), QString(255, QLatin1Char('M')));
    EXPECT_EQ(SystemInfoRules::modelText(""), u""_s);
    // Name, then version, then the build in parentheses.
    EXPECT_EQ(SystemInfoRules::versionText({u"Mac OS X"_s, u"10.4.11"_s, u"8S165"_s}),
              u"Mac OS X 10.4.11 (8S165)"_s);
}

TEST(SystemInfo, EachFactGoesThroughItsRule)
{
    GivenFacts facts;
    // With nothing answered, every rule yields an empty string.
    EXPECT_EQ(SystemInfoRules::cpuInfo(facts), u""_s);
    EXPECT_EQ(SystemInfoRules::cpuSpeed(facts), u""_s);
    EXPECT_EQ(SystemInfoRules::hdCreationDate(facts), u""_s);
    EXPECT_EQ(SystemInfoRules::osVersion(facts), u""_s);
    EXPECT_EQ(SystemInfoRules::serialNumber(facts), u""_s);
    // The empty serial is not a null QString.
    EXPECT_FALSE(SystemInfoRules::serialNumber(facts).isNull());

    // The model's trailing zero byte is dropped, and the serial swaps its parts as in the format
    // test.
    facts.givenModel = QByteArray("iMac8,1\0", 8);
    facts.givenClock = 2000000000;
    facts.givenDate = VolumeDate{0, 3000000000u, 0};
    facts.givenVersion = {u"Fedora Linux"_s, u"39"_s, u"6.5.6"_s};
    facts.givenSerial = QByteArray("1234\0\0ABCD\0", 11);
    EXPECT_EQ(SystemInfoRules::cpuInfo(facts), u"iMac8,1"_s);
    EXPECT_EQ(SystemInfoRules::cpuSpeed(facts), u"1.9 GHz"_s);
    // The zone is passed explicitly here; the zero-date check below uses the default, since it
    // must print nothing in any zone.
    EXPECT_EQ(SystemInfoRules::hdCreationDate(facts, QTimeZone::utc()),
              u"1999-01-24 05:20:00 +0000"_s);
    EXPECT_EQ(SystemInfoRules::osVersion(facts), u"Fedora Linux 39 (6.5.6)"_s);
    EXPECT_EQ(SystemInfoRules::serialNumber(facts), u"ABCD1234"_s);

    facts.givenDate = VolumeDate{0, 0, 0};
    EXPECT_EQ(SystemInfoRules::hdCreationDate(facts), u""_s);
}

TEST(MachineFacts, UnixTimeBecomesAVolumeDate)
{
    // 500000000 nanoseconds is half a second, which is 32768 of the 65536 fraction units; Unix
    // time 0 lies 2082844800 seconds after 1904.
    const auto date = MachineFacts::volumeDateFromUnixTime(0, 500000000);
    ASSERT_TRUE(date);
    EXPECT_EQ(date->highSeconds, 0);
    EXPECT_EQ(date->lowSeconds, 2082844800u);
    EXPECT_EQ(date->fraction, 32768);

    // 2^32 seconds after 1904 carries into highSeconds and leaves lowSeconds at 0.
    const auto late = MachineFacts::volumeDateFromUnixTime(4294967296LL - 2082844800LL, 0);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->highSeconds, 1);
    EXPECT_EQ(late->lowSeconds, 0u);

    // One second before 1904 and a time too large to represent both give no date; 1904 itself is
    // accepted.
    EXPECT_FALSE(MachineFacts::volumeDateFromUnixTime(-2082844801LL, 0));
    EXPECT_FALSE(MachineFacts::volumeDateFromUnixTime(std::numeric_limits<qint64>::max(), 0));
    EXPECT_TRUE(MachineFacts::volumeDateFromUnixTime(-2082844800LL, 0));
}

TEST_F(FakeRoot, NothingThereAnswersNothing)
{
    // An empty root answers none of these four queries, and osVersion is then an empty string.
    const MachineFacts empty = facts();
    EXPECT_FALSE(empty.model());
    EXPECT_FALSE(empty.clockHertz());
    EXPECT_FALSE(empty.systemVersion());
    EXPECT_FALSE(empty.serialNumber());
    EXPECT_EQ(SystemInfoRules::osVersion(empty), u""_s);
}

TEST_F(FakeRoot, ModelPrefersDmiThenDeviceTreeThenProcessor)
{
    // Only the first processor's "model name" counts; the second block's "other" is ignored.
    put(u"proc/cpuinfo"_s,
        "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i7-8565U\n"
        "cpu MHz\t\t: 1992.004\n\nprocessor\t: 1\nmodel name\t: other\n");
    EXPECT_EQ(SystemInfoRules::cpuInfo(facts()), u"Intel(R) Core(TM) i7-8565U"_s);

    // A device-tree model outranks /proc/cpuinfo, and its trailing zero byte is not part of the
    // text.
    put(u"sys/firmware/devicetree/base/model"_s,
        QByteArray("Raspberry Pi 4 Model B Rev 1.4\0", 31));
    EXPECT_EQ(SystemInfoRules::cpuInfo(facts()), u"Raspberry Pi 4 Model B Rev 1.4"_s);

    // An empty DMI product name is passed over; a non-empty one wins, with its newline trimmed.
    put(u"sys/class/dmi/id/product_name"_s, "");
    EXPECT_EQ(SystemInfoRules::cpuInfo(facts()), u"Raspberry Pi 4 Model B Rev 1.4"_s);
    put(u"sys/class/dmi/id/product_name"_s, "20QDCTO1WW\n");
    EXPECT_EQ(SystemInfoRules::cpuInfo(facts()), u"20QDCTO1WW"_s);
}

TEST_F(FakeRoot, ClockPrefersCpufreqThenCpuinfo)
{
    // A "clock" line with an "MHz" suffix is read as well as "cpu MHz": 1833.000000 becomes
    // 1833000000 Hz, shown as 1.7 GHz.
    put(u"proc/cpuinfo"_s, "cpu\t\t: 7447A, altivec supported\nclock\t\t: 1833.000000MHz\n");
    EXPECT_EQ(facts().clockHertz(), 1833000000);
    EXPECT_EQ(SystemInfoRules::cpuSpeed(facts()), u"1.7 GHz"_s);

    // "cpu MHz" keeps its fraction: 2096.015 becomes 2096015000 Hz.
    put(u"proc/cpuinfo"_s, "model name\t: AMD EPYC\ncpu MHz\t\t: 2096.015\n");
    EXPECT_EQ(facts().clockHertz(), 2096015000);

    // cpuinfo_max_freq counts in kHz: 3600000 becomes 3600000000 Hz, which outranks /proc/cpuinfo
    // and shows as 3.4 GHz (3.35 rounded).
    put(u"sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"_s, "3600000\n");
    EXPECT_EQ(facts().clockHertz(), 3600000000LL);
    EXPECT_EQ(SystemInfoRules::cpuSpeed(facts()), u"3.4 GHz"_s);
}

TEST_F(FakeRoot, OsVersionFromOsRelease)
{
    // The kernel release fills the parentheses unless os-release gives a BUILD_ID;
    // /usr/lib/os-release is used only while /etc/os-release is absent.
    put(u"proc/sys/kernel/osrelease"_s, "6.1.0-18-amd64\n");
    put(u"usr/lib/os-release"_s, "NAME=\"Fallback\"\nVERSION_ID=1\n");
    EXPECT_EQ(SystemInfoRules::osVersion(facts()), u"Fallback 1 (6.1.0-18-amd64)"_s);

    // NAME and VERSION_ID are used: VERSION_ID wins over VERSION, PRETTY_NAME is ignored, and
    // comment lines are skipped.
    put(u"etc/os-release"_s,
        "# comment\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
        "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\nID=debian\n");
    EXPECT_EQ(SystemInfoRules::osVersion(facts()), u"Debian GNU/Linux 12 (6.1.0-18-amd64)"_s);

    // With no VERSION_ID, VERSION is used. Single quotes keep inner double quotes literally,
    // backslash escapes inside double quotes are undone, a trailing comment after an unquoted
    // value is dropped, and BUILD_ID replaces the kernel release.
    put(u"etc/os-release"_s,
        "NAME='Quoted \"Name\"'\nVERSION=\"rolling \\\"edge\\\"\"\nBUILD_ID=20240101 # nightly\n");
    EXPECT_EQ(SystemInfoRules::osVersion(facts()),
              u"Quoted \"Name\" rolling \"edge\" (20240101)"_s);

    // With no NAME the name falls back to "Linux", and the missing version leaves an empty field
    // between two spaces.
    put(u"etc/os-release"_s, "ID=unknown\n");
    EXPECT_EQ(SystemInfoRules::osVersion(facts()), u"Linux  (6.1.0-18-amd64)"_s);
}

TEST_F(FakeRoot, SerialFromDmiOrDeviceTree)
{
    // The device-tree serial loses its trailing zero byte; once a DMI product_serial exists, it
    // takes over.
    put(u"sys/firmware/devicetree/base/serial-number"_s, QByteArray("10000000a3b1c2d4\0", 17));
    EXPECT_EQ(SystemInfoRules::serialNumber(facts()), u"10000000a3b1c2d4"_s);
    put(u"sys/class/dmi/id/product_serial"_s, "PF1XYZ42\n");
    EXPECT_EQ(SystemInfoRules::serialNumber(facts()), u"PF1XYZ42"_s);
}

TEST_F(FakeRoot, DiskDateIsTheRootsBirthTimeWhereRecorded)
{
    // Asked of the fake root, the query reports the temporary folder's own creation time where the
    // file system keeps one.
    const std::optional<VolumeDate> date = facts().systemDiskCreationDate();
    if (!date)
        GTEST_SKIP() << "this file system does not record birth times";
    // The folder was made moments ago.
    const QString text = SystemInfoRules::volumeDateText(*date, QTimeZone::utc());
    // Only the first 19 characters, the date and time, are parsed; the offset is +0000 because UTC
    // was asked for.
    QDateTime made = QDateTime::fromString(text.left(19), u"yyyy-MM-dd HH:mm:ss"_s);
    made.setTimeZone(QTimeZone::utc());
    // Ten minutes of slack either way.
    EXPECT_LE(qAbs(made.secsTo(QDateTime::currentDateTimeUtc())), 600) << text.toStdString();
}

TEST(SystemInfo, ThisMachinesFactsHaveTheirForms)
{
    // Whatever this machine reports, each fact is either empty or in the form its rule produces.
    const QString speed = SystemInfo::cpuSpeed();
    EXPECT_TRUE(speed.isEmpty() ||
                QRegularExpression(u"^\\d+\\.\\d GHz$"_s).match(speed).hasMatch())
        << speed.toStdString();
    const QString date = SystemInfo::hdCreationDate();
    EXPECT_TRUE(date.isEmpty() ||
                QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}$"_s)
                    .match(date)
                    .hasMatch())
        << date.toStdString();
    const QString version = SystemInfo::osVersion();
    // A non-empty version ends with the build in parentheses.
    EXPECT_TRUE(version.isEmpty() || version.endsWith(QLatin1Char(')'))) << version.toStdString();
}
