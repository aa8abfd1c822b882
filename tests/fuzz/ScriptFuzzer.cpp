// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
// Scripts, through the script host: whatever the text, a call returns, and
// gives either no value or a list of texts and lists no deeper than 100; a
// precompiled chunk never loads.
//
// The fuzzed text runs after `host = nil`: the host table starts programs
// and sends signals by design. Everything else is there, pattern matches
// included: the runner process is killed at the time bound.

#include <Quarvel/private/ScriptHost.h>

#include "FuzzSupport.h"

#include <QFile>

using namespace FuzzSupport;
using namespace std::chrono_literals;

namespace {

const QByteArray prelude = "host = nil; ";

bool wellFormed(const QVariantList &list, int depth)
{
    if (depth > 100)
        return false;
    for (const QVariant &item : list) {
        if (item.typeId() == QMetaType::QString)
            continue;
        if (item.typeId() != QMetaType::QVariantList || !wellFormed(item.toList(), depth + 1))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = scratchFolder() + u"/script.lua"_s;
    const QByteArray text = bytes(data, size);
    const bool precompiled = text.startsWith('\x1b');
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the script can be written");
    if (!precompiled)
        file.write(prelude);
    file.write(text);
    file.close();

    ScriptHost::Limits limits;
    limits.time = 100ms;
    limits.memory = 8 * 1024 * 1024;
    const std::optional<QVariantList> result =
        ScriptHost::call(path, u"f"_s, {u"x"_s, u"2"_s}, limits);
    require(!precompiled || !result, "a precompiled chunk never loads");
    require(!result || wellFormed(*result, 1), "a result is texts and lists");
    return 0;
}
