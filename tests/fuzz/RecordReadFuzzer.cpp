// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
// The record read without the payload against the whole-file reads: both
// must give the same result, reason and container on the same file.
//
// The first byte of the input tells how the rest becomes the file:
//   bit 0     the rest is a plain envelope, enciphered here so that the
//             readers get past the cipher; otherwise it is the file as is
//   bits 1-4  that many bytes (0 to 15) cut from the end of the file
//   bit 5     a bit of the file's last byte flipped (the padding damaged)

#include "EnvelopeReadings.h"
#include "FuzzSupport.h"

#include <QFile>

using namespace Qt::StringLiterals;

using namespace FuzzSupport;

namespace {

const QString kPassphrase = u"fuzz-passphrase"_s;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString envelope = scratchFolder() + u"/envelope"_s;
    static const QString payload = scratchFolder() + u"/payload"_s;
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    QByteArray file = bytes(data + 1, size - 1);
    if ((mode & 1) && !file.isEmpty())
        require(Translator::light_etranslate(file, kPassphrase), "a plain envelope enciphers");
    file.chop(std::min<qsizetype>((mode >> 1) & 15, file.size()));
    if ((mode & 32) && !file.isEmpty())
        file.back() = char(file.back() ^ 1);

    QFile out(envelope);
    require(out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(file) == file.size(),
            "the envelope is written");
    out.close();

    for (const EnvelopeReadings::Comparison &comparison :
         EnvelopeReadings::readBothWays(envelope, kPassphrase, payload)) {
        if (comparison.blockByBlock != comparison.whole) {
            std::fprintf(stderr, "%s:\n  whole file:     %s\n  block by block: %s\n",
                         comparison.what, qPrintable(comparison.whole),
                         qPrintable(comparison.blockByBlock));
            require(false, "reading block by block gives what reading the whole file gives");
        }
    }
    return 0;
}
