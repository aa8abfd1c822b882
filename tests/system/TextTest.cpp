#include <Quarvel/System.h>

#include <QRandomGenerator>
#include <QUrl>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The 21 characters that are escaped although they are printable ASCII.
const QString kEscapeSet = QStringLiteral("\"<>%\\^[]'+$,@:;/!#?=&");

// The same escapes from Qt: everything but letters, digits, "-._~" and the
// four characters excluded here.
QString qtPercentEncoding(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "()*`"));
}

// The repeated search from the front, one replacement at a time; no value when
// it takes more than `limit` replacements.
std::optional<QString> repeatedSearch(QString text, const QString &target,
                                      const QString &replacement, qsizetype limit)
{
    for (qsizetype made = 0;; ++made) {
        const qsizetype position = text.indexOf(target);
        if (position < 0)
            return text;
        if (made == limit)
            return std::nullopt;
        text = text.left(position) + replacement + text.mid(position + target.size());
    }
}

QString randomWord(QRandomGenerator &random, int maxLength, const char *alphabet = "ab")
{
    const int length = random.bounded(maxLength + 1);
    const int letters = int(qstrlen(alphabet));
    QString word;
    for (int i = 0; i < length; ++i)
        word += QLatin1Char(alphabet[random.bounded(letters)]);
    return word;
}

} // namespace

TEST(Text, EMailShape)
{
    const QList<std::pair<QString, bool>> cases = {
        {QStringLiteral("user@example.com"), true},
        {QStringLiteral("first.last@example.com"), true},
        {QStringLiteral("a@b.cc"), true},                 // exactly 6 characters
        {QStringLiteral("a b!@c.de"), true},              // no character is tested
        {QStringLiteral("a@b.z"), false},                 // 5 characters
        {QStringLiteral("ab@c.z"), false},                // suffix of one character
        {QStringLiteral("user@mail.example.com"), false}, // two dots after the '@'
        {QStringLiteral("a@@b.zzz"), false},
        {QStringLiteral("a@b@c.zzz"), false},
        {QStringLiteral("@abc.zz"), false},   // empty local part
        {QStringLiteral("abc@.zz"), false},   // empty name
        {QStringLiteral("abc@defzz"), false}, // no dot
        {QStringLiteral("user@example."), false},
        {QStringLiteral("user.example.com"), false},
        {QStringLiteral(""), false},
        {QString(), false},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(System::isEMail(text), expected);
    }
}

TEST(Text, UrlEncodeTable)
{
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("a b&c"), QStringLiteral("a%20b%26c")},
        {QStringLiteral("Test-file_1.txt"), QStringLiteral("Test-file_1.txt")},
        {QStringLiteral("/"), QStringLiteral("%2F")},
        {QStringLiteral("?"), QStringLiteral("%3F")},
        {QStringLiteral("é"), QStringLiteral("%C3%A9")},
        {QStringLiteral("~"), QStringLiteral("~")},
        {QStringLiteral("()*`"), QStringLiteral("()*`")},
        {QStringLiteral("{|}"), QStringLiteral("%7B%7C%7D")},
        {QStringLiteral("\t\n\x7f"), QStringLiteral("%09%0A%7F")},
        {QString(QChar(0)), QStringLiteral("%00")},
        {QStringLiteral("€"), QStringLiteral("%E2%82%AC")},
        {QStringLiteral("ß\u07FF\u0800"), QStringLiteral("%C3%9F%DF%BF%E0%A0%80")},
        {QStringLiteral("\U0001F600"), QStringLiteral("%F0%9F%98%80")}, // a surrogate pair
        {QString(QChar(0xD83D)), QStringLiteral("%EF%BF%BD")},          // a lone high surrogate
        {QString(QChar(0xDE00)) + QLatin1Char('x'), QStringLiteral("%EF%BF%BDx")},
        {QString(QChar(0xD83D)) + QString(QChar(0xD83D)) + QStringLiteral("\U0001F600"),
         QStringLiteral("%EF%BF%BD%EF%BF%BD%F0%9F%98%80")},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(System::URLEncode(text), expected);
    }
    const QString empty = System::URLEncode(QStringLiteral(""));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
}

TEST(Text, UrlEncodeEscapesTheWholeSetInUpperCaseHex)
{
    ASSERT_EQ(kEscapeSet.size(), 21);
    for (const QChar c : kEscapeSet) {
        SCOPED_TRACE(QString(c).toStdString());
        EXPECT_EQ(System::URLEncode(QString(c)),
                  QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper());
    }
}

// Every character of the Basic Multilingual Plane (surrogates aside) as Qt's
// own percent-encoding gives it with the same escape set.
TEST(Text, UrlEncodeAgreesWithQtOnEveryCharacter)
{
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        if (QChar::isSurrogate(unit))
            continue;
        const QString text = QChar(char16_t(unit));
        ASSERT_EQ(System::URLEncode(text), qtPercentEncoding(text))
            << "U+" << std::hex << quint32(unit);
    }
    const QString mixed =
        QStringLiteral("Offre spéciale: 50% de rabais! → café & crème 😀 [YOUR NAME]");
    EXPECT_EQ(System::URLEncode(mixed), qtPercentEncoding(mixed));
}

TEST(Text, ModifyStringUnscramblesWithTheKey)
{
    const QByteArray plain("Quarvel key 2009\0!", 18);
    QByteArray scrambled = plain;
    for (char &byte : scrambled)
        byte = char(byte ^ 0x3D);
    EXPECT_EQ(System::modifyString(scrambled.constData(), qint32(scrambled.size())),
              QString::fromLatin1(plain));
    EXPECT_EQ(System::modifyString(scrambled.constData(), 5), QStringLiteral("Quarv"));

    // Bytes above 127 come out as the Latin-1 character of the same code.
    const char high[] = {char(0xFF ^ 0x3D), char(0xE9 ^ 0x3D)};
    EXPECT_EQ(System::modifyString(high, 2), QStringLiteral("ÿé"));

    for (const QString &empty :
         {System::modifyString(scrambled.constData(), 0),
          System::modifyString(scrambled.constData(), -4), System::modifyString(nullptr, 3)}) {
        EXPECT_TRUE(empty.isEmpty());
        EXPECT_FALSE(empty.isNull());
    }
}

TEST(Text, ReplaceOccurrencesTable)
{
    struct Case
    {
        QString target;
        QString replacement;
        QString text;
        QString expected;
    };
    const QList<Case> cases = {
        {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("xax"), QStringLiteral("yay")},
        // Occurrences that a replacement forms with its surroundings are replaced too.
        {QStringLiteral("ab"), QStringLiteral("a"), QStringLiteral("abb"), QStringLiteral("a")},
        {QStringLiteral("ab"), QStringLiteral("a"), QStringLiteral("abbbbx"), QStringLiteral("ax")},
        {QStringLiteral("ab"), QStringLiteral(""), QStringLiteral("aaabbb"), QStringLiteral("")},
        {QStringLiteral("ab"), QStringLiteral("b"), QStringLiteral("aaab"), QStringLiteral("b")},
        {QStringLiteral("ba"), QStringLiteral("ab"), QStringLiteral("bbbaaa"),
         QStringLiteral("aaabbb")},
        {QStringLiteral("[NAME]"), QStringLiteral("Ann"), QStringLiteral("[NAME], [NAME]!"),
         QStringLiteral("Ann, Ann!")},
        {QStringLiteral("[[NAME]]"), QStringLiteral("[NAME]"), QStringLiteral("[[[NAME]]]"),
         QStringLiteral("[NAME]")},
        {QStringLiteral("aa"), QStringLiteral("b"), QStringLiteral("aaaaa"), QStringLiteral("bba")},
        {QStringLiteral("abc"), QStringLiteral("x"), QStringLiteral("ab"), QStringLiteral("ab")},
        // The replacement contains the target: one left-to-right pass.
        {QStringLiteral("a"), QStringLiteral("aa"), QStringLiteral("banana"),
         QStringLiteral("baanaanaa")},
        {QStringLiteral("ab"), QStringLiteral("aab"), QStringLiteral("abab"),
         QStringLiteral("aabaab")},
        // Never settles although the replacement does not contain the target.
        {QStringLiteral("aba"), QStringLiteral("baab"), QStringLiteral("aaba"),
         QStringLiteral("abaab")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.target + QLatin1Char('>') + c.replacement + QLatin1Char('|') + c.text)
                         .toStdString());
        const QString result = System::replaceOccurrencesOfString(c.target, c.replacement, c.text);
        EXPECT_EQ(result, c.expected);
        EXPECT_FALSE(result.isNull());
    }
}

TEST(Text, ReplaceOccurrencesReturnsTheSameTextWhenNothingMatches)
{
    const QString text = QStringLiteral("Dear [YOUR NAME],");
    for (const QString &target :
         {QStringLiteral("[NAME]"), QStringLiteral("[your name]"), QStringLiteral(""), QString(),
          QStringLiteral("Dear [YOUR NAME], and more")}) {
        const QString result =
            System::replaceOccurrencesOfString(target, QStringLiteral("x"), text);
        EXPECT_EQ(result.constData(), text.constData()) << target.toStdString();
    }
    const QString replaced =
        System::replaceOccurrencesOfString(QStringLiteral("Dear"), QStringLiteral("Dear"), text);
    EXPECT_EQ(replaced, text);
}

// Small random cases against the repeated search itself: equal wherever that
// settles within the text's length plus 1000 replacements, a single pass elsewhere.
TEST(Text, ReplaceOccurrencesMatchesTheRepeatedSearch)
{
    QRandomGenerator random(20090314);
    int settled = 0;
    for (int round = 0; round < 20000; ++round) {
        const QString text = randomWord(random, 14);
        QString target = randomWord(random, 3);
        if (target.isEmpty())
            target = QStringLiteral("a");
        const QString replacement = randomWord(random, 4);
        const QString result = System::replaceOccurrencesOfString(target, replacement, text);
        const std::optional<QString> expected =
            replacement.contains(target)
                ? std::nullopt
                : repeatedSearch(text, target, replacement, text.size() + 1000);
        if (expected)
            ++settled;
        ASSERT_EQ(result, expected ? *expected : QString(text).replace(target, replacement))
            << text.toStdString() << " " << target.toStdString() << ">"
            << replacement.toStdString();
    }
    EXPECT_GT(settled, 10000); // the comparison mostly ran against the repeated search
}

TEST(Text, ReplaceOccurrencesInALongTemplate)
{
    QString text;
    QString expected;
    for (int i = 0; i < 20000; ++i) {
        text += QStringLiteral("line %1 [YOUR NAME] at [COMPANY]; ").arg(i);
        expected += QStringLiteral("line %1 Ann Lee at [COMPANY]; ").arg(i);
    }
    EXPECT_EQ(System::replaceOccurrencesOfString(QStringLiteral("[YOUR NAME]"),
                                                 QStringLiteral("Ann Lee"), text),
              expected);
    // A long cascade: every "ab" that the removal brings together goes too.
    const QString nested = QString(50000, QLatin1Char('a')) + QString(50000, QLatin1Char('b'));
    EXPECT_EQ(System::replaceOccurrencesOfString(QStringLiteral("ab"), QString(), nested),
              QStringLiteral(""));
}

TEST(Text, ReplaceCharactersInRange)
{
    struct Case
    {
        quint32 location;
        quint32 length;
        QString replacement;
        QString text;
        QString expected; // null: the range is not within the text
    };
    const QList<Case> cases = {
        {2, 3, QStringLiteral("Z"), QStringLiteral("abcdefg"), QStringLiteral("abZfg")},
        {2, 0, QStringLiteral("Z"), QStringLiteral("abc"), QStringLiteral("abZc")},
        {3, 0, QStringLiteral("Z"), QStringLiteral("abc"), QStringLiteral("abcZ")},
        {0, 3, QStringLiteral(""), QStringLiteral("abc"), QStringLiteral("")},
        {0, 0, QStringLiteral(""), QStringLiteral(""), QStringLiteral("")},
        {4, 0, QStringLiteral("Z"), QStringLiteral("abc"), QString()},
        {2, 2, QStringLiteral("Z"), QStringLiteral("abc"), QString()},
        {1, 0xFFFFFFFFu, QStringLiteral("Z"), QStringLiteral("abc"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.location) + "," +
                     std::to_string(c.length));
        const QString result =
            System::replaceCharactersInRange(c.location, c.length, c.replacement, c.text);
        EXPECT_EQ(result.isNull(), c.expected.isNull());
        EXPECT_EQ(result, c.expected);
    }
}
