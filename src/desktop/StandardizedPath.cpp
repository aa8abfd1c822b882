// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/StandardizedPath.h>

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString homeOf(const QString &user)
{
    // An empty user name comes from "~" or "~/…" and means the current user.
    if (user.isEmpty())
        return QDir::homePath();
    struct passwd entry
    {
    };
    struct passwd *found = nullptr;
    std::vector<char> buffer(16384);
    // Uses a fixed 16384-byte buffer. A failed lookup, including one needing more room, gives an
    // empty string, which expandTilde treats as no such user.
    if (getpwnam_r(QFile::encodeName(user).constData(), &entry, buffer.data(), buffer.size(),
                   &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr)
        return QString();
    return QFile::decodeName(found->pw_dir);
}

QString expandTilde(const QString &path)
{
    if (!path.startsWith(u'~'))
        return path;
    // For "~bob/x", slash is 4 and the user is "bob", giving bob's home + "/x". For "~" alone,
    // slash is -1 and the whole rest, empty, is the user.
    const qsizetype slash = path.indexOf(u'/');
    const QString home = homeOf(path.mid(1, slash < 0 ? -1 : slash - 1));
    if (home.isEmpty())
        return path; // no such user: the text stays as it is
    return home + (slash < 0 ? QString() : path.mid(slash));
}

} // namespace

QString standardizedPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    const QString expanded = expandTilde(path);
    if (expanded.startsWith(u'/')) {
        // cleanPath resolves "." and "..", but a leading "/.." can remain. The loop strips it:
        // "/../../a" becomes "/a", and "/.." becomes "/".
        QString cleaned = QDir::cleanPath(expanded);
        // Above the root is the root.
        while (cleaned == u"/.."_s || cleaned.startsWith(u"/../"_s))
            cleaned = cleaned.size() == 3 ? u"/"_s : cleaned.mid(3);
        return cleaned;
    }
    // Relative: '..' may go through a link, so it stays.
    QStringList kept;
    // Only empty and "." components go: "./a//b/./c" becomes "a/b/c", and "./" becomes ".".
    for (const QString &component : expanded.split(u'/', Qt::SkipEmptyParts)) {
        if (component != u"."_s)
            kept.append(component);
    }
    return kept.isEmpty() ? u"."_s : kept.join(u'/');
}

QString standardizedAbsolutePath(const QString &path)
{
    const QString standardized = standardizedPath(path);
    if (standardized.isEmpty() || standardized.startsWith(u'/'))
        return standardized;
    // Joined with the current directory, ".." is then resolved as text. An empty path stays empty.
    return QDir::cleanPath(QDir::currentPath() + u'/' + standardized);
}
