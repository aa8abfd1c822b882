// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
// Protected values: hexadecimal decoding of any text. What decodes encodes
// into upper-case hexadecimal that decodes to the same bytes; the input's
// bytes and its text go through encoding and decoding unchanged.

#include <Quarvel/PManager.h>

#include "FuzzSupport.h"

using namespace Qt::StringLiterals;

using namespace FuzzSupport;

namespace {

bool isProtectedForm(const QString &text)
{
    if (text.size() % 16 != 0)
        return false;
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

const PManager &manager()
{
    // Stores that do not exist: only the protection passphrase matters here.
    static const PManager prefs(scratchFolder() + u"/user.plist"_s,
                                scratchFolder() + u"/system.plist"_s);
    return prefs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const PManager &prefs = manager();
    const QByteArray input = bytes(data, size);
    const QString text = QString::fromUtf8(input);

    const QByteArray decoded = prefs.decodeData(text);
    require(!decoded.isNull(), "decoding never gives a null buffer");
    if (!decoded.isEmpty()) {
        const QString encoded = prefs.encodeData(decoded);
        require(isProtectedForm(encoded), "a protected value is upper-case hexadecimal blocks");
        require(prefs.decodeData(encoded) == decoded, "re-encoded bytes decode the same");
    }
    if (!input.isEmpty()) {
        const QString encoded = prefs.encodeData(input);
        require(isProtectedForm(encoded), "a protected value is upper-case hexadecimal blocks");
        require(prefs.decodeData(encoded) == input, "bytes come back from their protected form");
        require(prefs.decodeString(prefs.encodeString(text)) == text,
                "a text comes back from its protected form");
    }
    return 0;
}
