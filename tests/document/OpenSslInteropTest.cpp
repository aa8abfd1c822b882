// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// The openssl command is an independent implementation of DES-ECB: it must
// decrypt what the library writes, and the library must open what it writes.

#include <Quarvel/QVContainer.h>
#include <Quarvel/Translator.h>

#include "TestSupport.h"

#include <QCryptographicHash>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace TestSupport;

namespace {

// The DES key: the first 8 bytes of the MD5 digest of the passphrase.
QString keyHex(const QByteArray &passphrase)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(passphrase, QCryptographicHash::Md5).left(8).toHex());
}

// Each test is skipped when no openssl executable is on the PATH.
class OpenSslInterop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_openssl = QStandardPaths::findExecutable(u"openssl"_s);
        if (m_openssl.isEmpty())
            GTEST_SKIP() << "the openssl command is not installed";
    }

    // Runs `openssl enc` on `input` under the passphrase's key.
    ProcessResult enc(bool encrypt, const QByteArray &passphrase, const QByteArray &input) const
    {
        const QString in = m_folder.filePath(u"openssl-in"_s);
        EXPECT_TRUE(writeAll(in, input));
        // Passing the raw key with -K avoids openssl's own key derivation. ECB needs no IV. DES
        // lives in OpenSSL's legacy provider, and the default provider is named as well because
        // naming any provider stops it loading by default.
        return run(m_openssl, {u"enc"_s, encrypt ? u"-e"_s : u"-d"_s, u"-des-ecb"_s, u"-provider"_s,
                               u"legacy"_s, u"-provider"_s, u"default"_s, u"-K"_s,
                               keyHex(passphrase), u"-in"_s, in});
    }

    QString m_openssl;
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(OpenSslInterop, OpenSslDecryptsTheCipher)
{
    for (const QByteArray &passphrase :
         {QByteArray("secret"), QByteArray(""), QByteArray("a much longer passphrase, 42!")}) {
        // The lengths sit on either side of the 8-byte block size, and the largest passes 2 MiB.
        for (const qsizetype length : {1, 7, 8, 9, 4099, 2 * 1024 * 1024 + 3}) {
            SCOPED_TRACE(length);
            const QByteArray plain = patternBytes(length, quint32(length));
            QByteArray cipher = plain;
            ASSERT_TRUE(Translator::light_etranslate(cipher, QString::fromLatin1(passphrase)));
            const ProcessResult decrypted = enc(false, passphrase, cipher);
            ASSERT_EQ(decrypted.exitCode, 0) << decrypted.err.constData();
            // openssl enc strips its padding on decryption, so an exact match also shows that the
            // library pads the way openssl expects.
            EXPECT_EQ(decrypted.out, plain);
        }
    }
}

TEST_F(OpenSslInterop, LibraryDecryptsOpenSsl)
{
    const QByteArray plain = patternBytes(1024 * 1024 + 13);
    const ProcessResult encrypted = enc(true, "interop", plain);
    ASSERT_EQ(encrypted.exitCode, 0) << encrypted.err.constData();
    QByteArray buffer = encrypted.out;
    // This is the reverse direction: the library must remove the padding that openssl added.
    ASSERT_TRUE(Translator::light_dtranslate(buffer, u"interop"_s));
    EXPECT_EQ(buffer, plain);
}

TEST_F(OpenSslInterop, OpenSslReadsAnEnvelope)
{
    QVContainer record;
    record.setType(3);
    record.setFileExtension(u"doc"_s);
    const QByteArray payload = patternBytes(1000);
    const QString envelope = m_folder.filePath(u"e.qvd"_s);
    ASSERT_TRUE(Translator::etranslateData(payload, envelope, u"pw"_s, &record));

    const ProcessResult decrypted = enc(false, "pw", readAll(envelope));
    ASSERT_EQ(decrypted.exitCode, 0) << decrypted.err.constData();
    // The header is the magic followed by the payload length 1000 in little-endian byte order.
    EXPECT_EQ(decrypted.out.left(13), QByteArray("QVDHEADER\xe8\x03\x00\x00", 13));
    EXPECT_EQ(decrypted.out.mid(13, 1000), payload);
    // The record is version 2: version, type 3, a length of 6 followed by "doc" in UTF-16LE, then
    // three empty strings.
    EXPECT_EQ(decrypted.out.mid(1013).toHex(' '),
              QByteArray("02 00 00 00 03 00 00 00 06 00 00 00 64 00 6f 00 63 00 "
                         "00 00 00 00 00 00 00 00 00 00 00 00"));
}

TEST_F(OpenSslInterop, LibraryOpensAnEnvelopeAssembledByHand)
{
    QByteArray plain("QVDHEADER");
    plain += QByteArray("\x05\x00\x00\x00", 4);
    plain += "Hello";
    // A version 3 record: type 9, ID 0x01020304, extension "tx", name "A",
    // empty keywords, category "B".
    plain += QByteArray("\x03\x00\x00\x00"
                        "\x09\x00\x00\x00"
                        "\x04\x03\x02\x01"
                        "\x04\x00\x00\x00t\x00x\x00"
                        "\x02\x00\x00\x00"
                        "A\x00"
                        "\x00\x00\x00\x00"
                        "\x02\x00\x00\x00"
                        "B\x00",
                        36);
    // The hand-built plain text is encrypted by openssl, so the library has to open an envelope it
    // did not write.
    const ProcessResult encrypted = enc(true, "by hand", plain);
    ASSERT_EQ(encrypted.exitCode, 0) << encrypted.err.constData();
    const QString envelope = m_folder.filePath(u"hand.qvd"_s);
    ASSERT_TRUE(writeAll(envelope, encrypted.out));

    QVContainer container;
    QVContainer *reference = &container;
    EXPECT_EQ(Translator::dtranslateData(envelope, u"by hand"_s, &reference), QByteArray("Hello"));
    // The version is read from the record itself, so this container reports 3, not the 2 the
    // library writes.
    EXPECT_EQ(container.getVersion(), 3);
    EXPECT_EQ(container.type(), 9);
    EXPECT_EQ(container.documentID(), 0x01020304u);
    EXPECT_EQ(container.fileExtension(), u"tx"_s);
    EXPECT_EQ(container.documentFileName(), u"A"_s);
    EXPECT_EQ(container.keyWords(), QString());
    EXPECT_EQ(container.documentCategory(), u"B"_s);
}
