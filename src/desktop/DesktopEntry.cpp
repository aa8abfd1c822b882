// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/DesktopEntry.h>

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Desktop entries are a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxDesktopEntrySize = 1024 * 1024;

// The escapes of a desktop-entry value: \s, \n, \t, \r and \\.
QString unescaped(const QString &value)
{
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A lone backslash at the very end is kept as it is.
        if (c != u'\\' || i + 1 == value.size()) {
            text += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's':
            text += u' ';
            break;
        case 'n':
            text += u'\n';
            break;
        case 't':
            text += u'\t';
            break;
        case 'r':
            text += u'\r';
            break;
        default:
            // "\\" gives one backslash; others are kept for the quoting rules.
            if (next != u'\\')
                text += c;
            text += next;
        }
    }
    return text;
}

} // namespace

QStringList DesktopEntry::execArguments() const
{
    // Value escapes are undone before the quoting rules apply, so a \s becomes a space that splits
    // arguments unless quoted.
    const QString line = unescaped(exec);
    QStringList arguments;
    qsizetype i = 0;
    for (;;) {
        while (i < line.size() && line.at(i).isSpace())
            ++i;
        if (i == line.size())
            return arguments;
        QString argument;
        bool quoted = false;
        bool fieldCode = false;
        // Spaces end an argument only outside quotes; the quotes themselves are dropped, so a"b
        // c"d gives ab cd.
        for (; i < line.size() && (quoted || !line.at(i).isSpace()); ++i) {
            const QChar c = line.at(i);
            if (c == u'"') {
                quoted = !quoted;
            } else if (quoted && c == u'\\' && i + 1 < line.size()) {
                argument += line.at(++i);
            } else if (!quoted && c == u'%' && i + 1 < line.size() && line.at(i + 1) == u'%') {
                argument += c;
                ++i;
            } else if (!quoted && c == u'%') {
                fieldCode = true;
                argument += c;
            } else {
                argument += c;
            }
        }
        // An unclosed quote rejects the whole line: no arguments at all.
        if (quoted)
            return {};
        // Only the arguments before the one holding the field code are kept: "gedit --new %U"
        // gives gedit and --new, and "app --file=%f x" gives app.
        if (fieldCode)
            return arguments;
        arguments.append(argument);
    }
}

std::optional<DesktopEntry> DesktopEntry::read(const QString &path)
{
    QFile file(path);
    // The size is checked before opening; a missing file then fails at open().
    if (file.size() > kMaxDesktopEntrySize || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    DesktopEntry entry;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Lines before the first group header are skipped, since inMainGroup starts false.
        if (line.startsWith(u'[')) {
            // The actions' groups follow; their names are not the entry's.
            if (inMainGroup)
                break;
            // Only this exact header, after trimming, opens the main group; keys of any other
            // group are ignored.
            inMainGroup = line == u"[Desktop Entry]"_s;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inMainGroup || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // A repeated key keeps its last value; localized names are collected without their locale,
        // and Hidden is true only for the exact value true.
        if (key == u"Type"_s)
            entry.type = value;
        else if (key == u"Name"_s)
            entry.name = value;
        else if (key.startsWith(u"Name["_s) && key.endsWith(u']'))
            entry.localizedNames.append(value);
        else if (key == u"Exec"_s)
            entry.exec = value;
        else if (key == u"TryExec"_s)
            entry.tryExec = value;
        else if (key == u"Hidden"_s)
            entry.hidden = value == u"true"_s;
    }
    // A readable file with no [Desktop Entry] group still gives an entry, with every field at its
    // default.
    return entry;
}
