// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "TemplatePreview.h"

#include <QHash>
#include <QSet>
#include <QTextCharFormat>
#include <QTextCursor>

using namespace Qt::StringLiterals;

namespace {

// The longest bracketed placeholder the library recognises, brackets included.
constexpr qsizetype kLongestPlaceholder = 102;
// The most of a template's text the preview shows: the document is laid
// out on the window's thread, and a template of megabytes with a mark at
// every other word (one that others wrote, say) would hold the window for
// minutes. A person reads the beginning; the fill form has every placeholder.
constexpr qsizetype kMostShown = 64 * 1024;

// Translucent marks keep the palette's text readable on light and dark bases.
QTextCharFormat markFormat(const QColor &colour, const QString &tip)
{
    QTextCharFormat format;
    QColor background = colour;
    background.setAlpha(90);
    format.setBackground(background);
    format.setFontWeight(QFont::DemiBold);
    format.setToolTip(tip);
    return format;
}

} // namespace

TemplatePreview::TemplatePreview(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setReadOnly(true);
    setUndoRedoEnabled(false);
    // Reached with Tab, read with the keyboard, never taken for an editor.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TemplatePreview::showDocument(const TemplateDocument &document,
                                   const TemplateFiller::Replacements &values)
{
    m_filled.clear();
    m_empty.clear();
    QHash<QString, QString> valueOf;
    for (const TemplateFiller::Replacement &replacement : values) {
        if (!valueOf.contains(replacement.placeholder))
            valueOf.insert(replacement.placeholder, replacement.value);
    }
    QSet<QString> placeholders(document.placeholders.cbegin(), document.placeholders.cend());

    clear();
    QTextCursor cursor(this->document());
    // One edit: the document is laid out once, not after every run of text.
    cursor.beginEditBlock();
    const QTextCharFormat plain;
    const QTextCharFormat filled = markFormat(QColor(0x2e, 0x9e, 0x6a), tr("From your profile"));
    const QTextCharFormat empty = markFormat(QColor(0xe0, 0x8a, 0x1e), tr("Still to be filled"));
    const bool cut = document.text.size() > kMostShown;
    const QString text = cut ? document.text.left(kMostShown) : document.text;
    qsizetype written = 0;
    for (qsizetype open = text.indexOf(u'['); open >= 0; open = text.indexOf(u'[', open + 1)) {
        const qsizetype close = text.indexOf(u']', open + 1);
        if (close < 0)
            break;
        if (close - open + 1 > kLongestPlaceholder)
            continue;
        const QString candidate = text.mid(open, close - open + 1);
        if (!placeholders.contains(candidate) && !valueOf.contains(candidate))
            continue;
        cursor.insertText(text.mid(written, open - written), plain);
        // A profile value of spaces alone (a name with no first or last
        // name) fills nothing.
        const QString value = valueOf.value(candidate);
        if (!value.trimmed().isEmpty()) {
            // What the template will say, marked as the profile's.
            QTextCharFormat format = filled;
            format.setToolTip(tr("%1, from your profile").arg(candidate));
            cursor.insertText(value, format);
            if (!m_filled.contains(candidate))
                m_filled.append(candidate);
        } else {
            cursor.insertText(candidate, empty);
            if (!m_empty.contains(candidate))
                m_empty.append(candidate);
        }
        written = close + 1;
        open = close;
    }
    cursor.insertText(text.mid(written), plain);
    if (cut) {
        QTextCharFormat note;
        note.setFontItalic(true);
        cursor.insertText(u"\n…\n"_s + tr("The preview shows the beginning of this template."),
                          note);
    }
    cursor.endEditBlock();
    moveCursor(QTextCursor::Start);
}

void TemplatePreview::showMessage(const QString &message)
{
    m_filled.clear();
    m_empty.clear();
    setPlainText(message);
}
