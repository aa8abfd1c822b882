// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

// Protected values: texts enciphered with the document cipher and written in
// upper-case hexadecimal.

#include <Quarvel/PManager.h>

#include "PManagerPrivate.h"
#include <Quarvel/Translator.h>

#include <QStringDecoder>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// One character of a pair as strtol() sees it; anything outside ASCII stops
// the conversion, as a character that is not a digit does.
char asciiOrStop(QChar character)
{
    const char16_t code = character.unicode();
    return code > 0 && code < 0x80 ? char(code) : '#';
}

// The pair read as strtol() reads a base-16 number: leading white space and a
// sign are taken, the conversion stops at the first non-digit, no digit gives
// 0; the byte is the low 8 bits.
char pairByte(QChar high, QChar low)
{
    const char digits[3] = {asciiOrStop(high), asciiOrStop(low), '\0'};
    return char(std::strtol(digits, nullptr, 16) & 0xFF);
}

} // namespace

QString PManager::defaultProtectionPassphrase()
{
    return u"{5E8A31C2-0F47-4ab3-9D26-C71E04B85A69}"_s;
}

QString PManager::protectionPassphrase() const
{
    return d->protectionPassphrase;
}

void PManager::setProtectionPassphrase(const QString &passphrase)
{
    d->protectionPassphrase = passphrase;
}

QString PManager::encodeData(const QByteArray &data) const
{
    QByteArray buffer = data;
    if (!Translator::light_etranslate(buffer, d->protectionPassphrase))
        return u""_s;
    return QString::fromLatin1(buffer.toHex().toUpper());
}

QByteArray PManager::decodeData(const QString &text) const
{
    QByteArray buffer(text.size() / 2, '\0');
    for (qsizetype i = 0; i < buffer.size(); ++i)
        buffer[i] = pairByte(text.at(2 * i), text.at(2 * i + 1));
    if (!Translator::light_dtranslate(buffer, d->protectionPassphrase))
        return QByteArray("");
    return buffer;
}

QString PManager::encodeString(const QString &text) const
{
    if (text.isNull())
        return u""_s;
    return encodeData(text.toUtf8());
}

QString PManager::decodeString(const QString &text) const
{
    const QByteArray bytes = decodeData(text);
    if (bytes.isEmpty())
        return u""_s;
    // QString::fromUtf8() drops a leading byte-order mark; a text that began
    // with U+FEFF must come back as it was protected.
    QStringDecoder toText(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return toText(bytes);
}
