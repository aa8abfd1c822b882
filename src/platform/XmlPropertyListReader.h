// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <memory>

// Reads the XML form of a property list straight into QVariant values, piece
// by piece as the bytes arrive, with libxml2's push parser: no tree is built
// and the text need not be held whole, so a store costs little more than the
// values it holds. Nothing is fetched (neither the network nor a DTD) and no
// entity is substituted but XML's own (&amp; ...) and character references.
//
// The value is the first one of the document; a <plist> element around it
// is optional. Lists nested deeper than PropertyList::MaxDepth, integers that
// no 64-bit form holds and NUL bytes are refused where they are met.
class XmlPropertyListReader
{
public:
    XmlPropertyListReader();
    ~XmlPropertyListReader();
    XmlPropertyListReader(const XmlPropertyListReader &) = delete;
    XmlPropertyListReader &operator=(const XmlPropertyListReader &) = delete;

    // Takes the next piece of the document; false once it is known not to
    // read (then finish() says why). Pieces may be cut anywhere.
    bool feed(QByteArrayView piece);

    // The value read; an invalid QVariant when the document is not a
    // property list, and then `error` (when given) says why, in one line.
    QVariant finish(QString *error = nullptr);

private:
    class Private;
    std::unique_ptr<Private> d;
};
