// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/Translator.h>

#include "PrefsFixture.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The whole text must be one or more groups of 16 upper-case hexadecimal digits, that is, whole
// 8-byte blocks at two digits per byte. An empty text does not match.
bool isProtectedForm(const QString &text)
{
    static const QRegularExpression form(u"^([0-9A-F]{16})+$"_s);
    return form.match(text).hasMatch();
}

} // namespace

using ProtectedValue = Prefs;

TEST_F(ProtectedValue, TextsRoundTripThroughUpperCaseHexadecimal)
{
    const auto prefs = manager();
    // The inputs cover one byte, exactly one block, multi-byte UTF-8 and a long text. The block
    // count follows from the UTF-8 byte length, not from the character count.
    for (const QString &text : {u"ABC-123"_s, u"x"_s, u"exactly8"_s, u"Zo\u00eb \u4e2d\u6587"_s,
                                QString(200, QLatin1Char('z')),
                                // A leading U+FEFF is text, not a byte-order mark to drop.
                                u"\ufeffID"_s}) {
        const QString encoded = prefs->encodeString(text);
        EXPECT_TRUE(isProtectedForm(encoded)) << qPrintable(encoded);
        // n bytes encipher to whole 8-byte blocks: (n / 8 + 1) * 8.
        EXPECT_EQ(encoded.size(), (text.toUtf8().size() / 8 + 1) * 16) << qPrintable(text);
        EXPECT_EQ(prefs->decodeString(encoded), text);
    }
}

TEST_F(ProtectedValue, EveryByteValueRoundTrips)
{
    const auto prefs = manager();
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    // encodeData must equal the hexadecimal form of the bytes that light_etranslate enciphers in
    // place with the default passphrase. This also shows that a fresh manager starts with that
    // passphrase.
    const QString encoded = prefs->encodeData(all);
    ASSERT_TRUE(isProtectedForm(encoded));
    // Each enciphered byte is exactly two digits, high digit first.
    QByteArray enciphered = all;
    // light_etranslate rewrites the buffer in place and reports success through its return value.
    ASSERT_TRUE(Translator::light_etranslate(enciphered, PManager::defaultProtectionPassphrase()));
    EXPECT_EQ(QByteArray::fromHex(encoded.toLatin1()), enciphered);
    EXPECT_EQ(prefs->decodeData(encoded), all);
}

TEST_F(ProtectedValue, NothingGivesTheEmptyText)
{
    const auto prefs = manager();
    // Empty input gives an empty, non-null text. This is unlike the length rule above, which would
    // give 16 digits for zero bytes.
    EXPECT_EQ(prefs->encodeString(QString()), u""_s);
    EXPECT_FALSE(prefs->encodeString(QString()).isNull());
    EXPECT_EQ(prefs->encodeString(u""_s), u""_s);
    EXPECT_EQ(prefs->encodeData(QByteArray()), u""_s);
    EXPECT_EQ(prefs->decodeString(u""_s), u""_s);
}

TEST_F(ProtectedValue, DecodingFailsToAnEmptyNonNullBuffer)
{
    const auto prefs = manager();
    const QString valid = prefs->encodeString(u"ID-0001"_s);
    // Each entry must fail as a whole. The failures are: no digits, bad digits, an odd single
    // character, a partial block, one pair that is not hexadecimal, and one pair past the last
    // whole block.
    const QString failing[] = {
        u""_s,
        u"zz"_s,
        u"z"_s,
        valid.left(valid.size() - 2),          // a block cut short
        QString(valid).replace(4, 2, u"zz"_s), // a byte that is not hexadecimal
        valid + u"00"_s,                       // a byte too many
    };
    for (const QString &text : failing) {
        const QByteArray bytes = prefs->decodeData(text);
        // A failed decode gives an empty but non-null QByteArray, and decodeString then gives "".
        EXPECT_TRUE(bytes.isEmpty()) << qPrintable(text);
        EXPECT_FALSE(bytes.isNull()) << qPrintable(text);
        EXPECT_EQ(prefs->decodeString(text), u""_s);
    }
}

TEST_F(ProtectedValue, PairsAreReadAsStrtolReadsThem)
{
    const auto prefs = manager();
    const QByteArray plain("ID-0001");
    const QString encoded = prefs->encodeData(plain);
    // A last odd character is ignored; lower-case digits are digits.
    EXPECT_EQ(prefs->decodeData(encoded + QLatin1Char('7')), plain);
    EXPECT_EQ(prefs->decodeData(encoded.toLower()), plain);

    // Other spellings of the same byte: leading space or sign, "-1" for FF.
    QByteArray enciphered;
    QString spelled;
    // Tries up to 200 seeds until one encoding contains a pair that starts with '0' or equals
    // "FF", because only such pairs have another spelling.
    for (int seed = 0; seed < 200 && spelled.isEmpty(); ++seed) {
        QByteArray candidate = QByteArray("seed-") + QByteArray::number(seed);
        const QString text = prefs->encodeData(candidate);
        QString respelled;
        bool changed = false;
        for (qsizetype i = 0; i < text.size(); i += 2) {
            const QString pair = text.mid(i, 2);
            if (pair.startsWith(QLatin1Char('0'))) {
                // A pair such as "0A" becomes " A" the first time and "+A" after that. Both parse,
                // as strtol in base 16 would, to the same byte value 10.
                respelled += (changed ? QLatin1Char('+') : QLatin1Char(' ')) + pair.mid(1);
                changed = true;
            } else if (pair == QLatin1String("FF")) {
                // "-1" parses to -1, whose low byte is 0xFF, so it stands in for "FF".
                respelled += u"-1"_s;
                changed = true;
            } else {
                respelled += pair;
            }
        }
        if (changed) {
            enciphered = candidate;
            spelled = respelled;
        }
    }
    ASSERT_FALSE(spelled.isEmpty());
    // The respelled text has to decode to the same plain bytes as the ordinary spelling.
    EXPECT_EQ(prefs->decodeData(spelled), enciphered) << qPrintable(spelled);
}

TEST_F(ProtectedValue, ThePassphraseIsASetting)
{
    const auto prefs = manager();
    EXPECT_EQ(prefs->protectionPassphrase(), u"{5E8A31C2-0F47-4ab3-9D26-C71E04B85A69}"_s);
    // Only the default's length is checked here; its content is compared as a whole on the line
    // above.
    EXPECT_EQ(PManager::defaultProtectionPassphrase().size(), 38);
    const QString underDefault = prefs->encodeString(u"ID-0001"_s);

    prefs->setProtectionPassphrase(u"another passphrase"_s);
    const QString underOther = prefs->encodeString(u"ID-0001"_s);
    // A different passphrase must give a different ciphertext for the same text.
    EXPECT_NE(underOther, underDefault);
    EXPECT_EQ(prefs->decodeString(underOther), u"ID-0001"_s);
    // Text enciphered under the old passphrase no longer decodes to the original.
    EXPECT_NE(prefs->decodeString(underDefault), u"ID-0001"_s);

    prefs->setStringID(u"ID-0002"_s);
    EXPECT_EQ(prefs->stringID(), u"ID-0002"_s);
    prefs->setProtectionPassphrase(PManager::defaultProtectionPassphrase());
    // The stored UserID is not re-enciphered when the passphrase changes, so it now reads as
    // something else.
    EXPECT_NE(prefs->stringID(), u"ID-0002"_s);
}
