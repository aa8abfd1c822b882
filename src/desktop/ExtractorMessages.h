// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// What the extractor writes on its standard error, read as it comes and kept
// small however much it writes (a hostile archive can make it skip a million
// members): only its first message, and its first message that is not about
// a member skipped as unsafe, each cut at kLongestLine bytes.
class ExtractorMessages
{
public:
    // The most kept of one message: a path can be this long.
    static constexpr qsizetype kLongestLine = 4096;
    // The most characters detail() gives.
    static constexpr qsizetype kLongestDetail = 200;

    // Takes the next piece of what the extractor writes.
    void append(QByteArrayView piece);

    // The message that says most about a failure with the extractor's exit
    // status `status`: when it only skipped members (status 1), its first
    // message; otherwise its first message about anything else, since a
    // damaged archive may skip many members before it says what is wrong.
    // One line for a person to read: without the "unrar: " its messages
    // start with, control and format characters (which could pass for
    // another line, or turn text around) as U+FFFD, at most kLongestDetail
    // characters. Empty when it said nothing.
    QString detail(int status) const;

private:
    void endLine();

    QByteArray m_line; // the message being read, its first kLongestLine bytes
    QByteArray m_first;
    QByteArray m_firstNotSkipped;
};
