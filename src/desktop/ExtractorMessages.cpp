// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/ExtractorMessages.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The extractor's status when it skipped members and nothing worse happened.
constexpr int kSkippedOnly = 1;

// How the extractor says that it skipped an unsafe member: "NAME: skipped: WHY".
bool isAboutASkippedMember(const QByteArray &message)
{
    return message.contains(": skipped: ");
}

QString shown(const QByteArray &message)
{
    QString text = QString::fromUtf8(message);
    if (text.startsWith(u"unrar: "_s))
        text.remove(0, 7);
    for (QChar &character : text) {
        const QChar::Category category = character.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            character = QChar::ReplacementCharacter;
    }
    text = text.trimmed();
    if (text.size() > ExtractorMessages::kLongestDetail) {
        qsizetype kept = ExtractorMessages::kLongestDetail - 1;
        if (text.at(kept - 1).isHighSurrogate())
            --kept; // never half a character
        text = text.left(kept) + u'…';
    }
    return text;
}

} // namespace

void ExtractorMessages::append(QByteArrayView piece)
{
    while (!piece.isEmpty()) {
        const qsizetype newline = piece.indexOf('\n');
        const QByteArrayView inLine = newline < 0 ? piece : piece.first(newline);
        const qsizetype room = std::max<qsizetype>(kLongestLine - m_line.size(), 0);
        m_line.append(inLine.first(std::min(room, inLine.size())));
        if (newline < 0)
            return;
        endLine();
        piece = piece.sliced(newline + 1);
    }
}

void ExtractorMessages::endLine()
{
    const QByteArray message = m_line.trimmed();
    m_line.clear();
    if (message.isEmpty())
        return;
    if (m_first.isNull())
        m_first = message;
    if (m_firstNotSkipped.isNull() && !isAboutASkippedMember(message))
        m_firstNotSkipped = message;
}

QString ExtractorMessages::detail(int status) const
{
    // A last message without its newline counts too.
    ExtractorMessages whole = *this;
    whole.endLine();
    if (status == kSkippedOnly || whole.m_firstNotSkipped.isNull())
        return shown(whole.m_first);
    return shown(whole.m_firstNotSkipped);
}
