// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "DocumentTextBuilder.h"

using namespace Qt::StringLiterals;

qsizetype DocumentTextBuilder::take(qsizetype size)
{
    const qsizetype taken = std::min(size, m_left);
    m_left -= taken;
    if (taken < size && !m_cut) {
        m_cut = true;
        m_cutSection = m_section;
    }
    return taken;
}

void DocumentTextBuilder::startParagraph()
{
    m_frames.append({Frame::Paragraph, QString()});
}

void DocumentTextBuilder::endParagraph()
{
    close(Frame::Paragraph);
}

void DocumentTextBuilder::startRow()
{
    m_frames.append({Frame::Row, QString()});
}

void DocumentTextBuilder::endRow()
{
    close(Frame::Row);
}

void DocumentTextBuilder::startCell()
{
    m_frames.append({Frame::Cell, QString()});
}

void DocumentTextBuilder::endCell()
{
    close(Frame::Cell);
}

void DocumentTextBuilder::append(QStringView text)
{
    const QStringView kept = text.first(take(text.size()));
    if (kept.isEmpty())
        return;
    if (m_frames.isEmpty())
        m_sections[m_section] += kept;
    else
        m_frames.last().text += kept;
}

void DocumentTextBuilder::endLine()
{
    if (m_frames.isEmpty() && take(1) == 1)
        m_sections[m_section] += u'\n';
}

void DocumentTextBuilder::addLine(const QString &line)
{
    // The line's text had its room; its line feed too, but for a line that
    // was open when the text reached its bound (one for each frame open
    // then, at most).
    if (take(1) == 0 && line.isEmpty())
        return;
    QString &section = m_sections[m_section];
    if (!section.isEmpty() && !section.endsWith(u'\n'))
        section += u'\n'; // a line of text at the top level, left open
    section += line;
    section += u'\n';
}

// Ends the innermost frame of `kind` and those inside it; a frame of that
// kind that is not open is no frame to end.
void DocumentTextBuilder::close(Frame::Kind kind)
{
    qsizetype index = m_frames.size() - 1;
    while (index >= 0 && m_frames.at(index).kind != kind)
        --index;
    if (index < 0)
        return;
    while (m_frames.size() > index)
        endFrame();
}

void DocumentTextBuilder::endFrame()
{
    const Frame frame = m_frames.takeLast();
    if (m_frames.isEmpty()) {
        addLine(frame.text);
        return;
    }
    Frame &outer = m_frames.last();
    if (frame.kind == Frame::Cell && outer.kind == Frame::Row) {
        if (!outer.empty && take(1) == 1)
            outer.text += u'\t';
        outer.text += frame.text;
        outer.empty = false;
    } else if (outer.kind == Frame::Cell) {
        // A cell's paragraphs, or a table nested in it, on the row's line.
        if (frame.text.isEmpty())
            return;
        if (!outer.text.isEmpty() && take(1) == 1)
            outer.text += u' ';
        outer.text += frame.text;
    } else {
        // A text box or a note inside a paragraph: a line of its own, before
        // the paragraph's.
        addLine(frame.text);
    }
}

QString DocumentTextBuilder::finish()
{
    while (!m_frames.isEmpty())
        endFrame();
    QString text;
    for (Section section : {Headers, Body, Footers}) {
        QString &lines = m_sections[section];
        if (!lines.isEmpty() && !lines.endsWith(u'\n'))
            lines += u'\n';
        if (m_cut && m_cutSection == section)
            lines += u"…\n"_s;
        text += lines;
    }
    return text;
}
