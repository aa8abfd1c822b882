// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// Single DES in ECB mode with PKCS#5 padding, keyed from the MD5 digest of a
// passphrase, with libcrypto's DES. Both operations work in place.
namespace DesCipher {

using Key = std::array<unsigned char, 8>;

// The first 8 bytes of the MD5 digest of the passphrase's ASCII bytes; no key
// for a passphrase holding any other character, or when OpenSSL cannot give
// MD5 or DES.
std::optional<Key> keyForPassphrase(const QString &passphrase);

// Encrypts the n bytes of `buffer` into (n / 8 + 1) * 8 bytes; false for an
// empty buffer or a cipher failure.
bool encrypt(QByteArray &buffer, const Key &key);

// Decrypts `buffer` and strips its padding; false for an empty buffer, a length
// that is not a multiple of 8, bad padding, or a plain text of no bytes.
bool decrypt(QByteArray &buffer, const Key &key);

// Decrypts `length` bytes, a multiple of 8, in place and looks at no padding.
// ECB blocks are independent: any run of a ciphertext's blocks decrypts on
// its own to the same bytes as in a pass over the whole.
void decryptBlocks(char *data, size_t length, const Key &key);

// The plain length of a ciphertext of `length` bytes (a multiple of 8, at
// least 8) whose last block decrypts to `lastBlock`: `length` less its
// PKCS#5 padding. 0 when the padding is bad or no plain byte is left, which
// decrypt() refuses.
size_t plainLength(const char *lastBlock, size_t length);

} // namespace DesCipher
