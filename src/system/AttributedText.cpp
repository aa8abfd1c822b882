/*
 * Keeps a text together with character formats over ranges that setFormat leaves sorted by start
 * and non-overlapping. Each setFormat call cuts the existing ranges around the new span, so
 * formatAt's linear search finds at most one match. cursorShape and link read custom properties
 * from that format, with defaults when a position is unformatted.
 */
#include <Quarvel/AttributedText.h>

#include <algorithm>

void AttributedText::setFormat(qsizetype start, qsizetype length, const QTextCharFormat &format)
{
    // Both ends are clamped to the text. With size 10: start 8 and length 5 give [8,10); start -3
    // and length 5 give [0,2). A negative length makes end equal begin, so the call changes
    // nothing.
    const qsizetype begin = std::clamp<qsizetype>(start, 0, m_text.size());
    const qsizetype end =
        std::clamp<qsizetype>(start + std::max<qsizetype>(length, 0), begin, m_text.size());
    if (begin == end)
        return;

    // Keep what lies outside [begin, end) of the ranges already set.
    QList<QTextLayout::FormatRange> kept;
    for (const QTextLayout::FormatRange &range : std::as_const(m_formats)) {
        // An old range that straddles the new span is split in two. For example, [2,8) with a new
        // span [4,6) keeps [2,4) and [6,8), while a range wholly inside the span is dropped.
        const qsizetype rangeEnd = range.start + range.length;
        if (range.start < begin)
            kept.append({range.start, int(std::min(rangeEnd, begin) - range.start), range.format});
        if (rangeEnd > end) {
            const qsizetype from = std::max<qsizetype>(range.start, end);
            kept.append({int(from), int(rangeEnd - from), range.format});
        }
    }
    kept.append({int(begin), int(end - begin), format});
    // The pieces are appended out of order, so sorting by start restores the order that formatAt
    // relies on.
    std::sort(kept.begin(), kept.end(),
              [](const QTextLayout::FormatRange &a, const QTextLayout::FormatRange &b) {
                  return a.start < b.start;
              });
    m_formats = kept;
}

QTextCharFormat AttributedText::formatAt(qsizetype position) const
{
    for (const QTextLayout::FormatRange &range : m_formats) {
        if (position >= range.start && position < range.start + range.length)
            return range.format;
    }
    return QTextCharFormat();
}

Qt::CursorShape AttributedText::cursorShape(qsizetype position) const
{
    const QVariant shape = formatAt(position).property(CursorProperty);
    // With no cursor property at the position, the result is the arrow cursor.
    return shape.isValid() ? Qt::CursorShape(shape.toInt()) : Qt::ArrowCursor;
}

QVariant AttributedText::link(qsizetype position) const
{
    // An unformatted position gives an invalid QVariant.
    return formatAt(position).property(LinkProperty);
}
