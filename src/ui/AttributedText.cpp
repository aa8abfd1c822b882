// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/AttributedText.h>

#include <algorithm>

// The text and its formatted ranges, shared between copies.
class AttributedText::Private : public QSharedData
{
public:
    // The plain text; every range in `formats` indexes into it in UTF-16 code units.
    QString text;
    // Kept sorted by start. setFormat() cuts away any overlap before adding a range, so ranges
    // never overlap unless they overlapped before.
    QList<QTextLayout::FormatRange> formats;
};

AttributedText::AttributedText() : d(new Private) {}

AttributedText::AttributedText(const QString &text) : d(new Private)
{
    d->text = text;
}

AttributedText::AttributedText(const AttributedText &other) = default;

AttributedText &AttributedText::operator=(const AttributedText &other) = default;

AttributedText::~AttributedText() = default;

QString AttributedText::text() const
{
    return d->text;
}

qsizetype AttributedText::length() const
{
    return d->text.size();
}

bool AttributedText::isEmpty() const
{
    return d->text.isEmpty();
}

QList<QTextLayout::FormatRange> AttributedText::formats() const
{
    return d->formats;
}

bool AttributedText::operator==(const AttributedText &other) const
{
    return d->text == other.d->text && d->formats == other.d->formats;
}

void AttributedText::setFormat(qsizetype start, qsizetype length, const QTextCharFormat &format)
{
    // Both ends are clamped into the text. For a 10-unit text, start −3 with length 5 gives [0,
    // 2), and start 8 with length 5 gives [8, 10). A negative length makes end equal begin, so
    // nothing changes.
    const qsizetype begin = std::clamp<qsizetype>(start, 0, d->text.size());
    const qsizetype end =
        std::clamp<qsizetype>(start + std::max<qsizetype>(length, 0), begin, d->text.size());
    if (begin == end)
        return;

    // Keep what lies outside [begin, end) of the ranges already set.
    QList<QTextLayout::FormatRange> kept;
    // Each old range may leave a piece before `begin`, a piece after `end`, both or neither. With
    // [2, 8) already set, setting [4, 6) keeps [2, 4) and [6, 8).
    for (const QTextLayout::FormatRange &range : std::as_const(d->formats)) {
        const qsizetype rangeEnd = range.start + range.length;
        if (range.start < begin)
            kept.append({range.start, int(std::min(rangeEnd, begin) - range.start), range.format});
        if (rangeEnd > end) {
            const qsizetype from = std::max<qsizetype>(range.start, end);
            kept.append({int(from), int(rangeEnd - from), range.format});
        }
    }
    // The new range goes in whole after the pieces, then the list is sorted so formats() returns
    // text order.
    kept.append({int(begin), int(end - begin), format});
    std::sort(kept.begin(), kept.end(),
              [](const QTextLayout::FormatRange &a, const QTextLayout::FormatRange &b) {
                  return a.start < b.start;
              });
    d->formats = kept;
}

QTextCharFormat AttributedText::formatAt(qsizetype position) const
{
    // This is a linear scan that returns the first range covering `position`. Positions outside
    // every range, including negative ones or ones past the end, fall through to the empty format.
    for (const QTextLayout::FormatRange &range : d->formats) {
        if (position >= range.start && position < range.start + range.length)
            return range.format;
    }
    return QTextCharFormat();
}

Qt::CursorShape AttributedText::cursorShape(qsizetype position) const
{
    // An unset property gives an invalid QVariant, which selects the arrow.
    const QVariant shape = formatAt(position).property(CursorProperty);
    return shape.isValid() ? Qt::CursorShape(shape.toInt()) : Qt::ArrowCursor;
}

QVariant AttributedText::link(qsizetype position) const
{
    return formatAt(position).property(LinkProperty);
}
