// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/Translator.h>

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using TestSupport::patternBytes;

namespace {

// The passphrase encrypted() uses unless it is given another one.
const QString kPassphrase = u"correct horse"_s;

// Padding always adds 1 to 8 bytes to reach a multiple of 8. For example, 7 gives (0+1)*8 = 8, 8
// gives (1+1)*8 = 16, and 9 gives 16.
qsizetype cipherLength(qsizetype plainLength)
{
    return (plainLength / 8 + 1) * 8;
}

// Takes its own copy and encrypts it in place. EXPECT records a failure but lets the test go on
// with whatever the buffer holds.
QByteArray encrypted(QByteArray bytes, const QString &passphrase = kPassphrase)
{
    EXPECT_TRUE(Translator::light_etranslate(bytes, passphrase));
    return bytes;
}

} // namespace

// Lengths around the block size, and buffers large enough to be split across
// threads (the split starts at 1 MiB).
class CipherRoundTrip : public ::testing::TestWithParam<qsizetype>
{
};

TEST_P(CipherRoundTrip, RestoresBytesAndLength)
{
    const qsizetype length = GetParam();
    // The seed is the length, so each size uses a different pattern.
    const QByteArray plain = patternBytes(length, quint32(length));
    QByteArray buffer = plain;

    ASSERT_TRUE(Translator::light_etranslate(buffer, kPassphrase));
    EXPECT_EQ(buffer.size(), cipherLength(length));
    // Only the first length bytes are compared, the part that still lines up with the plain text.
    EXPECT_NE(buffer.left(length), plain);

    ASSERT_TRUE(Translator::light_dtranslate(buffer, kPassphrase));
    EXPECT_EQ(buffer.size(), length);
    EXPECT_EQ(buffer, plain);
}

// The lengths sit just below, at and above each 8-byte boundary, and on both sides of 1 MiB and
// well above it.
INSTANTIATE_TEST_SUITE_P(Lengths, CipherRoundTrip,
                         ::testing::Values(1, 2, 7, 8, 9, 15, 16, 17, 63, 64, 65, 1000, 4096,
                                           1024 * 1024 - 1, 1024 * 1024 + 3, 3 * 1024 * 1024 + 5));

TEST(Cipher, EmptyBufferIsRefusedAndLeftEmpty)
{
    QByteArray buffer;
    EXPECT_FALSE(Translator::light_etranslate(buffer, kPassphrase));
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_FALSE(Translator::light_dtranslate(buffer, kPassphrase));
    EXPECT_TRUE(buffer.isEmpty());
}

// "Quarvel" under the key 5e be 22 94 ec d0 e0 f0 (the MD5 digest of "secret"),
// as the openssl command computes it.
TEST(Cipher, KnownAnswer)
{
    QByteArray buffer("Quarvel");
    // Seven bytes pad to a single 8-byte block, which gives 16 hex digits.
    ASSERT_TRUE(Translator::light_etranslate(buffer, u"secret"_s));
    EXPECT_EQ(buffer.toHex(), QByteArray("74bd178865337fb6"));
}

TEST(Cipher, WholeBlockGetsAFullPaddingBlock)
{
    // Eight bytes of value 8, the padding an 8-byte input receives; its first cipher block is that
    // padding block encrypted on its own.
    const QByteArray padding(8, '\x08');
    const QByteArray paddingBlock = encrypted(padding).left(8);
    const QByteArray cipher = encrypted(QByteArray("12345678"));
    ASSERT_EQ(cipher.size(), 16);
    EXPECT_EQ(cipher.mid(8), paddingBlock);
}

TEST(Cipher, EqualBlocksGiveEqualCiphertextWhereverTheyStand)
{
    // Large enough to be split across threads: every block must still be the
    // encryption of that block alone.
    const QByteArray block("ABCDEFGH");
    const QByteArray single = encrypted(block).left(8);
    // 3*1024*1024/8+3 = 393219 blocks. The loop stops before the final block, which holds the
    // padding and not a copy of ABCDEFGH.
    const QByteArray cipher = encrypted(block.repeated(3 * 1024 * 1024 / 8 + 3));
    for (qsizetype offset = 0; offset + 8 < cipher.size(); offset += 8)
        ASSERT_EQ(cipher.mid(offset, 8), single) << "at offset " << offset;
}

TEST(Cipher, SplitBuffersMatchBlockByBlockEncryption)
{
    // 2 MiB plus one block. The offsets probe the start, the middle of the first MiB, the blocks
    // on either side of the 1 MiB split and the last data block.
    const QByteArray plain = patternBytes(2 * 1024 * 1024 + 8);
    const QByteArray cipher = encrypted(plain);
    for (qsizetype offset : {qsizetype(0), qsizetype(512 * 1024), qsizetype(1024 * 1024 - 8),
                             qsizetype(1024 * 1024), plain.size() - 8}) {
        // Encrypting the 8-byte piece alone yields two blocks; left(8) drops its padding block.
        EXPECT_EQ(cipher.mid(offset, 8), encrypted(plain.mid(offset, 8)).left(8))
            << "at offset " << offset;
    }
}

TEST(Cipher, WrongPassphraseDoesNotGiveThePlainText)
{
    const QByteArray plain = patternBytes(100);
    const QByteArray cipher = encrypted(plain);
    // Covers a changed last letter, an empty passphrase, a changed case and an unrelated one.
    // Either failure or a wrong result passes; only recovering the plain text fails.
    for (const QString &wrong : {u"correct horsf"_s, u""_s, u"Correct horse"_s, u"x"_s}) {
        QByteArray buffer = cipher;
        const bool ok = Translator::light_dtranslate(buffer, wrong);
        EXPECT_FALSE(ok && buffer == plain) << wrong.toStdString();
    }
}

TEST(Cipher, DecryptionRefusesMalformedCiphertext)
{
    const QByteArray cipher = encrypted(patternBytes(20));
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // Each buffer is either the wrong length or a correct length whose content must still be
    // refused. The padding-only case would decrypt to nothing.
    const Case cases[] = {
        {"length not a multiple of 8", cipher.left(cipher.size() - 1)},
        {"one extra byte", cipher + 'x'},
        {"a single padding block", encrypted(QByteArray("12345678")).mid(8)},
        {"last block damaged", cipher.left(cipher.size() - 1) + char(cipher.back() ^ 0x5a)},
    };
    for (const Case &c : cases) {
        QByteArray buffer = c.bytes;
        EXPECT_FALSE(Translator::light_dtranslate(buffer, kPassphrase)) << c.name;
    }
}

TEST(Cipher, PassphraseOutsideAsciiIsRefused)
{
    for (const QString &passphrase :
         {u"caf\u00e9"_s, u"\u4e2d"_s, QString::fromUtf16(u"\U0001F600")}) {
        QByteArray buffer("plain text");
        EXPECT_FALSE(Translator::light_etranslate(buffer, passphrase));
        // A refused encryption leaves the buffer untouched; after a refused decryption, only the
        // result is checked.
        EXPECT_EQ(buffer, QByteArray("plain text"));
        QByteArray cipher = encrypted(QByteArray("plain text"));
        EXPECT_FALSE(Translator::light_dtranslate(cipher, passphrase));
    }
}

TEST(Cipher, EmptyPassphraseIsAKeyLikeAnyOther)
{
    QByteArray buffer("data");
    // A null and an empty QString must give the same key, one that differs from kPassphrase, and
    // it must round-trip.
    ASSERT_TRUE(Translator::light_etranslate(buffer, QString()));
    QByteArray other("data");
    ASSERT_TRUE(Translator::light_etranslate(other, u""_s));
    EXPECT_EQ(buffer, other);
    EXPECT_NE(buffer, encrypted(QByteArray("data")));
    ASSERT_TRUE(Translator::light_dtranslate(buffer, u""_s));
    EXPECT_EQ(buffer, QByteArray("data"));
}
