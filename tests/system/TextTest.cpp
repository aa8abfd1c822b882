// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/System.h>

#include <QRandomGenerator>
#include <QUrl>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The 21 characters that are escaped although they are printable ASCII.
const QString kEscapeSet = u"\"<>%\\^[]'+$,@:;/!#?=&"_s;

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
        {u"user@example.com"_s, true},
        {u"first.last@example.com"_s, true},
        {u"a@b.cc"_s, true},                 // exactly 6 characters
        {u"a b!@c.de"_s, true},              // no character is tested
        {u"a@b.z"_s, false},                 // 5 characters
        {u"ab@c.z"_s, false},                // suffix of one character
        {u"user@mail.example.com"_s, false}, // two dots after the '@'
        {u"a@@b.zzz"_s, false},
        {u"a@b@c.zzz"_s, false},
        {u"@abc.zz"_s, false},   // empty local part
        {u"abc@.zz"_s, false},   // empty name
        {u"abc@defzz"_s, false}, // no dot
        {u"user@example."_s, false},
        {u"user.example.com"_s, false},
        {u""_s, false},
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
        {u"a b&c"_s, u"a%20b%26c"_s},
        {u"Test-file_1.txt"_s, u"Test-file_1.txt"_s},
        {u"/"_s, u"%2F"_s},
        {u"?"_s, u"%3F"_s},
        {u"é"_s, u"%C3%A9"_s},
        {u"~"_s, u"~"_s},
        {u"()*`"_s, u"()*`"_s},
        {u"{|}"_s, u"%7B%7C%7D"_s},
        {u"\t\n\x7f"_s, u"%09%0A%7F"_s},
        {QString(QChar(0)), u"%00"_s},
        {u"€"_s, u"%E2%82%AC"_s},
        {u"ß\u07FF\u0800"_s, u"%C3%9F%DF%BF%E0%A0%80"_s},
        {u"\U0001F600"_s, u"%F0%9F%98%80"_s},     // a surrogate pair
        {QString(QChar(0xD83D)), u"%EF%BF%BD"_s}, // a lone high surrogate
        {QString(QChar(0xDE00)) + QLatin1Char('x'), u"%EF%BF%BDx"_s},
        {QString(QChar(0xD83D)) + QString(QChar(0xD83D)) + u"\U0001F600"_s,
         u"%EF%BF%BD%EF%BF%BD%F0%9F%98%80"_s},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(System::URLEncode(text), expected);
    }
    const QString empty = System::URLEncode(u""_s);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
}

TEST(Text, UrlEncodeEscapesTheWholeSetInUpperCaseHex)
{
    ASSERT_EQ(kEscapeSet.size(), 21);
    for (const QChar c : kEscapeSet) {
        SCOPED_TRACE(QString(c).toStdString());
        EXPECT_EQ(System::URLEncode(QString(c)),
                  u"%%1"_s.arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper());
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
    const QString mixed = u"Offre spéciale: 50% de rabais! → café & crème 😀 [YOUR NAME]"_s;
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
    EXPECT_EQ(System::modifyString(scrambled.constData(), 5), u"Quarv"_s);

    // Bytes above 127 come out as the Latin-1 character of the same code.
    const char high[] = {char(0xFF ^ 0x3D), char(0xE9 ^ 0x3D)};
    EXPECT_EQ(System::modifyString(high, 2), u"ÿé"_s);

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
        {u"x"_s, u"y"_s, u"xax"_s, u"yay"_s},
        // Occurrences that a replacement forms with its surroundings are replaced too.
        {u"ab"_s, u"a"_s, u"abb"_s, u"a"_s},
        {u"ab"_s, u"a"_s, u"abbbbx"_s, u"ax"_s},
        {u"ab"_s, u""_s, u"aaabbb"_s, u""_s},
        {u"ab"_s, u"b"_s, u"aaab"_s, u"b"_s},
        {u"ba"_s, u"ab"_s, u"bbbaaa"_s, u"aaabbb"_s},
        {u"[NAME]"_s, u"Ann"_s, u"[NAME], [NAME]!"_s, u"Ann, Ann!"_s},
        {u"[[NAME]]"_s, u"[NAME]"_s, u"[[[NAME]]]"_s, u"[NAME]"_s},
        {u"aa"_s, u"b"_s, u"aaaaa"_s, u"bba"_s},
        {u"abc"_s, u"x"_s, u"ab"_s, u"ab"_s},
        // The replacement contains the target: one left-to-right pass.
        {u"a"_s, u"aa"_s, u"banana"_s, u"baanaanaa"_s},
        {u"ab"_s, u"aab"_s, u"abab"_s, u"aabaab"_s},
        // Never settles although the replacement does not contain the target.
        {u"aba"_s, u"baab"_s, u"aaba"_s, u"abaab"_s},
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
    const QString text = u"Dear [YOUR NAME],"_s;
    for (const QString &target :
         {u"[NAME]"_s, u"[your name]"_s, u""_s, QString(), u"Dear [YOUR NAME], and more"_s}) {
        const QString result = System::replaceOccurrencesOfString(target, u"x"_s, text);
        EXPECT_EQ(result.constData(), text.constData()) << target.toStdString();
    }
    const QString replaced = System::replaceOccurrencesOfString(u"Dear"_s, u"Dear"_s, text);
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
            target = u"a"_s;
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
        text += u"line %1 [YOUR NAME] at [COMPANY]; "_s.arg(i);
        expected += u"line %1 Ann Lee at [COMPANY]; "_s.arg(i);
    }
    EXPECT_EQ(System::replaceOccurrencesOfString(u"[YOUR NAME]"_s, u"Ann Lee"_s, text), expected);
    // A long cascade: every "ab" that the removal brings together goes too.
    const QString nested = QString(50000, QLatin1Char('a')) + QString(50000, QLatin1Char('b'));
    EXPECT_EQ(System::replaceOccurrencesOfString(u"ab"_s, QString(), nested), u""_s);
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
        {2, 3, u"Z"_s, u"abcdefg"_s, u"abZfg"_s},
        {2, 0, u"Z"_s, u"abc"_s, u"abZc"_s},
        {3, 0, u"Z"_s, u"abc"_s, u"abcZ"_s},
        {0, 3, u""_s, u"abc"_s, u""_s},
        {0, 0, u""_s, u""_s, u""_s},
        {4, 0, u"Z"_s, u"abc"_s, QString()},
        {2, 2, u"Z"_s, u"abc"_s, QString()},
        {1, 0xFFFFFFFFu, u"Z"_s, u"abc"_s, QString()},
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
