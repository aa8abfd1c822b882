// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
// Property lists, XML and binary: whatever reads can be written as XML, and
// that XML reads back equal, up to what the XML form keeps (dates to the
// second, U+FFFD for characters XML 1.0 cannot carry).

#include <Quarvel/private/PropertyList.h>

#include "FuzzSupport.h"

#include <QDateTime>

#include <cmath>

using namespace FuzzSupport;

namespace {

// The text as the XML form keeps it, worked out here from the XML 1.0
// definition of a character.
QString asCarried(const QString &text)
{
    QList<uint> characters = text.toUcs4(); // lone surrogates become U+FFFD
    for (uint &c : characters) {
        const bool carried = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                             (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (!carried)
            c = 0xFFFD;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()),
                             characters.size());
}

bool sameAsWritten(const QVariant &read, const QVariant &back);

bool sameMap(const QVariantMap &read, const QVariantMap &back)
{
    // Keys that become the same once written keep the last value, as the
    // writer takes them in order.
    QVariantMap carried;
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        carried.insert(asCarried(it.key()), it.value());
    if (carried.keys() != back.keys())
        return false;
    for (auto it = carried.cbegin(); it != carried.cend(); ++it) {
        if (!sameAsWritten(it.value(), back.value(it.key())))
            return false;
    }
    return true;
}

bool sameAsWritten(const QVariant &read, const QVariant &back)
{
    if (read.typeId() != back.typeId())
        return false;
    switch (read.typeId()) {
    case QMetaType::QString:
        return asCarried(read.toString()) == back.toString();
    case QMetaType::QDateTime: {
        const qint64 milliseconds = read.toDateTime().toMSecsSinceEpoch();
        const qint64 second = milliseconds - ((milliseconds % 1000) + 1000) % 1000;
        return back.toDateTime().toMSecsSinceEpoch() == second;
    }
    case QMetaType::Double: {
        const double a = read.toDouble();
        const double b = back.toDouble();
        return a == b || (std::isnan(a) && std::isnan(b));
    }
    case QMetaType::QVariantList: {
        const QVariantList a = read.toList();
        const QVariantList b = back.toList();
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!sameAsWritten(a.at(i), b.at(i)))
                return false;
        }
        return true;
    }
    case QMetaType::QVariantMap:
        return sameMap(read.toMap(), back.toMap());
    default:
        return read == back;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QVariant value = PropertyList::fromData(bytes(data, size));
    if (!value.isValid())
        return 0;
    const QByteArray xml = PropertyList::toXml(value);
    require(!xml.isNull(), "what reads can be written");
    const QVariant back = PropertyList::fromData(xml);
    const QByteArray again = PropertyList::toXml(back);
    if (!back.isValid() || !sameAsWritten(value, back) || again != xml)
        std::fprintf(stderr, "written:\n%s\nwritten again:\n%s\n", xml.constData(),
                     again.constData());
    require(back.isValid(), "what is written reads");
    require(sameAsWritten(value, back), "what is written reads back equal");
    require(again == xml, "writing again gives the same XML");
    return 0;
}
