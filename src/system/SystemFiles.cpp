// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/Bundle.h>
#include <Quarvel/System.h>

#include <QDir>
#include <QFileInfo>
#include <QUuid>

using namespace Qt::StringLiterals;

// An empty path gives false before QFileInfo is asked, so it never stands for the current folder.
bool System::isDirectory(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool System::isFileExist(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

// The folder that holds the main bundle, one level above the bundle's own path; a null string when
// there is no valid main bundle.
QString System::appPath()
{
    const Bundle bundle = Bundle::main();
    if (!bundle.isValid())
        return QString();
    return QFileInfo(bundle.path()).path();
}

QString System::appVersion(const QString &path)
{
    // A bundle without an info dictionary gives an empty non-null string, while a short version
    // that is missing or not a string gives a null one; isEmpty() is true for both, and only
    // isNull() tells them apart.
    const Bundle bundle = Bundle::atPath(path);
    if (!bundle.hasInfoDictionary())
        return u""_s;
    const QVariant version = bundle.infoValue(u"CFBundleShortVersionString"_s);
    if (version.typeId() != QMetaType::QString)
        return QString();
    return version.toString();
}

QString System::getTempFileName(const QString &extension)
{
    // The extension must not lead the name out of the temporary folder.
    if (extension.contains(QLatin1Char('/')))
        return QString();
    // An upper-case UUID without braces, so each call gives a new name in QDir::tempPath(), for
    // example ending in ".txt" when the extension is "txt".
    QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!extension.isEmpty())
        name += QLatin1Char('.') + extension;
    return QDir(QDir::tempPath()).filePath(name);
}

QString System::getShortDocumentFileName(const QString &name, const QString &separator)
{
    // The result starts at the first match of the separator, found regardless of case, and keeps
    // the separator: "Report - Draft.txt" with " - " gives " - Draft.txt". An empty or absent
    // separator returns the name unchanged.
    const qsizetype position =
        separator.isEmpty() ? -1 : name.indexOf(separator, 0, Qt::CaseInsensitive);
    if (position < 0)
        return name;
    return name.mid(position);
}
