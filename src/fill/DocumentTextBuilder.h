// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Builds the text of a document as a person reads it, from what a reader of
// its format meets: paragraphs, table rows and cells, characters. Each
// paragraph and row ends as a line of its own; a row's cells are separated
// by tabs, and a cell's paragraphs by spaces. A paragraph that ends inside
// another (a text box, a note) comes as a line before the one that holds it.
//
// The text goes into one of three sections, given back in order: the page
// headers, the body, the page footers.
//
// The text is bounded: past kLongestText characters, all it had (and the
// line feeds of the lines then open) and an ellipsis line ("…"), whatever
// the document still holds. A hostile
// document therefore costs no more memory here than that, and a reader may
// stop once isFull().
class DocumentTextBuilder
{
public:
    static constexpr qsizetype kLongestText = 4 * 1024 * 1024;

    enum Section
    {
        Headers,
        Body,
        Footers,
    };

    void setSection(Section section) { m_section = section; }

    void startParagraph();
    void endParagraph();
    void startRow();
    void endRow();
    void startCell();
    void endCell();

    // Text of the paragraph (or cell, or line) being read; at the top level,
    // of the current line.
    void append(QStringView text);
    void append(QChar character) { append(QStringView(&character, 1)); }
    // Ends the current line at the top level (a text format's line break).
    void endLine();

    // Whether the text reached its bound and dropped some of the document's:
    // what comes now is dropped too.
    bool isFull() const { return m_cut; }

    // The text: headers, body and footers, each line ending with a line
    // feed; open paragraphs, rows and cells are ended first.
    QString finish();

private:
    struct Frame
    {
        enum Kind
        {
            Paragraph,
            Row,
            Cell,
        };
        Kind kind;
        QString text;
        bool empty = true; // for a row: no cell yet
    };

    // Takes room for up to `size` characters: how many there is room for.
    qsizetype take(qsizetype size);
    void addLine(const QString &line);
    void close(Frame::Kind kind);
    void endFrame();

    QList<Frame> m_frames;
    QString m_sections[3];
    Section m_section = Body;
    qsizetype m_left = kLongestText;
    bool m_cut = false;
    Section m_cutSection = Body; // where the ellipsis goes
};
