// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "OutputName.h"

#include <QHash>

using namespace Qt::StringLiterals;

// For template "letter", record 7 and extension "docx", the default pattern gives
// "letter-0007.docx".
const QString OutputName::kDefaultPattern = u"TEMPLATE-NNNN.EXT"_s;

namespace {

// `name` split at its extension's dot ("a.docx": "a", ".docx").
std::pair<QString, QString> splitExtension(const QString &name)
{
    // A dot more than 15 characters from the end does not start an extension. "a.docx" has its dot
    // at 1 of 6, so it splits into "a" and ".docx"; ".profile" splits into "" and ".profile".
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || name.size() - dot > 16)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

} // namespace

// An empty pattern falls back to kDefaultPattern.
OutputName::OutputName(const QString &pattern, const QString &templateName,
                       const QString &extension)
    : m_pattern(pattern.isEmpty() ? kDefaultPattern : pattern), m_templateName(templateName),
      m_extension(extension)
{}

// "TEMPLATES" does not match "TEMPLATE" because 'S' is a letter; "MY-TEMPLATE" matches because '-'
// is not.
bool OutputName::isWord(qsizetype at, const QString &word) const
{
    const qsizetype end = at + word.size();
    return QStringView(m_pattern).sliced(at).startsWith(word) &&
           (at == 0 || !m_pattern.at(at - 1).isLetter()) &&
           (end == m_pattern.size() || !m_pattern.at(end).isLetter());
}

QString OutputName::make(qint64 number, const TemplateFiller::Replacements &values,
                         QString *problem) const
{
    QString name;
    for (qsizetype i = 0; i < m_pattern.size();) {
        const QChar c = m_pattern.at(i);
        // The placeholder is the whole "[...]", brackets included, compared exactly with the
        // record's placeholders. A '[' with no ']' after it is copied as a plain character.
        if (c == u'[') {
            const qsizetype end = m_pattern.indexOf(u']', i);
            if (end > i) {
                const QString placeholder = m_pattern.mid(i, end + 1 - i);
                const auto found =
                    std::find_if(values.cbegin(), values.cend(), [&](const auto &replacement) {
                        return replacement.placeholder == placeholder;
                    });
                if (found == values.cend()) {
                    *problem = u"the name pattern uses %1, which the record does not give"_s.arg(
                        placeholder);
                    return QString();
                }
                name += found->value;
                i = end + 1;
                continue;
            }
        }
        // The length of an N run is counted only when the current character is 'N'.
        qsizetype run = 0;
        while (c == u'N' && i + run < m_pattern.size() && m_pattern.at(i + run) == u'N')
            ++run;
        if (isWord(i, u"TEMPLATE"_s)) {
            name += m_templateName;
            i += 8;
        } else if (isWord(i, u"EXT"_s)) {
            name += m_extension;
            i += 3;
        } else if (run >= 2 && isWord(i, QString(run, u'N'))) {
            name += QString::number(number).rightJustified(run, u'0');
            i += run;
        } else {
            name += c;
            ++i;
        }
    }
    // The comparison ignores case, so "a.DOCX" with extension "docx" gets nothing added.
    if (!m_extension.isEmpty() && !name.endsWith(u'.' + m_extension, Qt::CaseInsensitive))
        name += u'.' + m_extension;
    const QString made = safe(name);
    if (made.isEmpty())
        *problem = u"the name pattern gives an empty name"_s;
    return made;
}

// "../x" becomes ".._x" once "/" is replaced, then "_x" once the leading dots go. The extension is
// split off before cutting so that it survives.
QString OutputName::safe(const QString &name) const
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name)
        out += c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7f ? u'_' : c;
    auto [stem, extension] = splitExtension(out.trimmed());
    qsizetype start = 0;
    while (start < stem.size() &&
           (stem.at(start) == u'.' || stem.at(start) == u'-' || stem.at(start).isSpace()))
        ++start;
    stem = stem.mid(start);
    // Cut whole characters, never half of a surrogate pair.
    while (!stem.isEmpty() && (stem + extension).toUtf8().size() > kLongestName)
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
    stem = stem.trimmed();
    return stem.isEmpty() ? QString() : stem + extension;
}

// The same name given twice gives "a.docx" then "a-2.docx"; a third gives "a-3.docx". The name
// returned is recorded as given in every case.
QString OutputName::unique(const QString &name)
{
    const auto [stem, extension] = splitExtension(name);
    QString candidate = name;
    for (int suffix = 2; m_given.contains(qHash(candidate)); ++suffix)
        candidate = stem + u"-"_s + QString::number(suffix) + extension;
    m_given.insert(qHash(candidate));
    return candidate;
}
