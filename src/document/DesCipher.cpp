// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "DesCipher.h"

#include <Quarvel/private/DocumentLogging.h>

#include <QCryptographicHash>
#include <QThread>

// The block functions of libcrypto's DES, without the EVP layer: in OpenSSL 3
// EVP finds single DES only in the legacy provider, and loading that provider
// and fetching the cipher costs about as much as decrypting a 100 KB
// document, on every start of a program that opens one. The cipher is the
// same code either way (the provider calls these functions).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace DesCipher {

namespace {

constexpr size_t kBlock = 8;

// Transforms whole blocks in place, without padding.
void transformRange(unsigned char *data, size_t length, const Key &key, bool encrypting)
{
    DES_cblock keyBlock;
    std::memcpy(keyBlock, key.data(), kBlock);
    DES_key_schedule schedule;
    // The key is the digest's bytes as they are: neither parity nor weak keys
    // are checked, as EVP's DES-ECB does not check them either.
    DES_set_key_unchecked(&keyBlock, &schedule);
    const int mode = encrypting ? DES_ENCRYPT : DES_DECRYPT;
    for (size_t offset = 0; offset < length; offset += kBlock) {
        auto *block = reinterpret_cast<DES_cblock *>(data + offset);
        DES_ecb_encrypt(block, block, &schedule, mode);
    }
}

// ECB blocks are independent, so a large buffer is split into block-aligned
// ranges, one thread each; the output is byte for byte the same as one pass
// over the whole buffer.
void transformBlocks(unsigned char *data, size_t length, const Key &key, bool encrypting)
{
    constexpr size_t kMinimumRange = 512 * 1024;
    const size_t cores = size_t(std::max(1, QThread::idealThreadCount()));
    const size_t ranges = length >= 2 * kMinimumRange ? std::min(cores, length / kMinimumRange) : 1;
    if (ranges <= 1) {
        transformRange(data, length, key, encrypting);
        return;
    }

    const size_t blocks = length / 8;
    std::vector<std::thread> threads;
    size_t offset = 0;
    for (size_t i = 0; i < ranges; ++i) {
        const size_t rangeLength = (blocks / ranges + (i < blocks % ranges ? 1 : 0)) * kBlock;
        if (i + 1 == ranges) {
            transformRange(data + offset, rangeLength, key, encrypting);
        } else {
            threads.emplace_back([data, offset, rangeLength, &key, encrypting] {
                transformRange(data + offset, rangeLength, key, encrypting);
            });
        }
        offset += rangeLength;
    }
    for (std::thread &thread : threads)
        thread.join();
}

} // namespace

std::optional<Key> keyForPassphrase(const QString &passphrase)
{
    QByteArray bytes(passphrase.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < passphrase.size(); ++i) {
        const char16_t unit = passphrase.at(i).unicode();
        if (unit > 0x7f) {
            qCDebug(lcDocument) << "a passphrase with a character outside ASCII is refused";
            return std::nullopt;
        }
        bytes[i] = char(unit);
    }
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    Key key;
    std::copy_n(digest.constData(), key.size(), key.begin());
    return key;
}

bool encrypt(QByteArray &buffer, const Key &key)
{
    const size_t length = size_t(buffer.size());
    if (length == 0)
        return false;
    // PKCS#5: 1 to 8 bytes, each holding their count, fill the last block.
    const size_t padding = kBlock - length % kBlock;
    buffer.append(qsizetype(padding), char(padding));
    transformBlocks(reinterpret_cast<unsigned char *>(buffer.data()), size_t(buffer.size()), key,
                    true);
    return true;
}

bool decrypt(QByteArray &buffer, const Key &key)
{
    const size_t length = size_t(buffer.size());
    if (length == 0 || length % kBlock != 0)
        return false;
    decryptBlocks(buffer.data(), length, key);
    const size_t plain = plainLength(buffer.constData() + length - kBlock, length);
    if (plain == 0)
        return false;
    buffer.resize(qsizetype(plain));
    return true;
}

void decryptBlocks(char *data, size_t length, const Key &key)
{
    transformBlocks(reinterpret_cast<unsigned char *>(data), length, key, false);
}

size_t plainLength(const char *lastBlock, size_t length)
{
    // Every padding byte must hold the padding's length, 1 to 8.
    const auto *block = reinterpret_cast<const unsigned char *>(lastBlock);
    const size_t padding = block[kBlock - 1];
    if (padding == 0 || padding > kBlock ||
        !std::all_of(block + kBlock - padding, block + kBlock,
                     [padding](unsigned char byte) { return byte == padding; }))
        return 0;
    return length - padding;
}

} // namespace DesCipher
