// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/quarvelcore_export.h>

#include <QSharedDataPointer>
#include <QString>
#include <QVariantMap>

/// A folder that holds a program or a library with its resources and, often, an
/// information dictionary (Info.plist) describing it. Two layouts are known:
///
///   Some.app/Contents/Info.plist              Some/Info.plist
///   Some.app/Contents/MacOS/EXECUTABLE        Some/EXECUTABLE
///   Some.app/Contents/Resources/...           Some/...           (resources)
///
/// A folder with neither Info.plist is a bundle without information: its
/// resources are the folder's own files.
class QUARVELCORE_EXPORT Bundle
{
public:
    /// The library's own bundle: LIBDIR/../share/quarvel, found from where the
    /// library itself was loaded (so the build tree and an installed tree work
    /// alike), or an invalid bundle when that folder does not exist.
    static Bundle library();

    /// The running program's bundle: the folder that holds its executable, or
    /// the enclosing bundle when the executable sits in Contents/MacOS of one.
    static Bundle main();

    /// The bundle at `path`; invalid when no folder exists there.
    static Bundle atPath(const QString &path);

    /// Whether the bundle's folder existed when the bundle was made.
    bool isValid() const;
    /// The bundle's folder, absolute and without a trailing '/'.
    QString path() const;
    /// The folder of its resources: Contents/Resources of a bundle with that
    /// layout, else the bundle's folder itself.
    QString resourcePath() const;

    ///@{

    /// Whether an information dictionary was read, and its contents (an empty
    /// map when there is none). Values are QString, qlonglong, double, bool,
    /// QDateTime (UTC), QByteArray, QVariantList and QVariantMap.
    bool hasInfoDictionary() const;
    QVariantMap infoDictionary() const;
    ///@}
    /// The value under `key` in the information dictionary; invalid when absent.
    QVariant infoValue(const QString &key) const;

    /// The bundle's executable ("CFBundleExecutable" in the executable folder of
    /// its layout; for the main bundle, the running program), or a null text
    /// when the dictionary names none or no such file exists.
    QString executablePath() const;

    /// The path of resource "name.type" (type may be empty) in the resources
    /// folder or one of its subfolders; a null text when there is no such file.
    QString pathForResource(const QString &name, const QString &type = QString(),
                            const QString &subdirectory = QString()) const;

    ///@{

    /// Bundles are values.
    Bundle(const Bundle &other);
    Bundle &operator=(const Bundle &other);
    ///@}
    ~Bundle();

private:
    Bundle();

    class Private;
    QSharedDataPointer<Private> d;
};
