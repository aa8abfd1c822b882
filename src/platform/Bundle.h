#pragma once

#include <Quarvel/quarvel_export.h>

#include <QString>

// A folder of resources shipped with code. For now this is the library's own
// resources folder, found from where the library itself was loaded, so the
// same build works from its build tree and from an installed tree.
class QUARVEL_EXPORT Bundle
{
public:
    // The library's own bundle: <libdir>/../share/quarvel, or an invalid
    // bundle when that folder does not exist.
    static Bundle library();

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString resourcePath() const { return m_resourcePath; }

    // The path of resource "name.type" (type may be empty) in the resources
    // folder or one of its subfolders; a null text when there is no such file.
    QString pathForResource(const QString &name, const QString &type = QString(),
                            const QString &subdirectory = QString()) const;

private:
    Bundle(const QString &path, const QString &resourcePath);

    QString m_path;
    QString m_resourcePath;
};
