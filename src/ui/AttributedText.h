// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/quarvelwidgets_export.h>

#include <QList>
#include <QSharedDataPointer>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QVariant>

/// A text with display attributes over ranges of it, as QTextLayout takes them.
/// The font, colour, underline and link target live in each range's
/// QTextCharFormat; the mouse cursor and the link's value, which
/// QTextCharFormat has no place for, in the two properties below.
class QUARVELWIDGETS_EXPORT AttributedText
{
public:
    /// What a range's QTextCharFormat carries besides Qt's own properties.
    enum Property
    {
        CursorProperty = QTextFormat::UserProperty + 1, ///< int, a Qt::CursorShape
        LinkProperty = QTextFormat::UserProperty + 2,   ///< QVariant, the link's value
    };

    /// An empty text.
    AttributedText();
    /// `text` without attributes.
    explicit AttributedText(const QString &text);
    ///@{

    /// Attributed texts are values.
    AttributedText(const AttributedText &other);
    AttributedText &operator=(const AttributedText &other);
    ///@}
    ~AttributedText();

    ///@{

    /// The plain text, its length in UTF-16 code units, and whether it is empty.
    QString text() const;
    qsizetype length() const;
    bool isEmpty() const;
    ///@}

    /// The formatted ranges in text order; parts of the text outside them have
    /// no attributes.
    QList<QTextLayout::FormatRange> formats() const;
    /// Sets `format` over [start, start + length), replacing whatever was set
    /// there; a range not within the text is cut to it.
    void setFormat(qsizetype start, qsizetype length, const QTextCharFormat &format);
    /// The format at `position`: an empty format where none is set.
    QTextCharFormat formatAt(qsizetype position) const;

    /// The mouse cursor over `position` (CursorProperty): Qt::ArrowCursor
    /// where none is set.
    Qt::CursorShape cursorShape(qsizetype position) const;
    /// The link's value at `position` (LinkProperty); invalid where none is set.
    QVariant link(qsizetype position) const;

    ///@{

    /// Equal when the texts and their formatted ranges are.
    bool operator==(const AttributedText &other) const;
    bool operator!=(const AttributedText &other) const { return !(*this == other); }
    ///@}

private:
    class Private;
    QSharedDataPointer<Private> d;
};
