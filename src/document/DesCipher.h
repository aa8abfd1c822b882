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

} // namespace DesCipher
