#include <Quarvel/Bundle.h>

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace {

QString loadedLibraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&loadedLibraryFolder), &info) == 0 ||
        info.dli_fname == nullptr)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
}

} // namespace

Bundle::Bundle(const QString &path, const QString &resourcePath)
    : m_path(path), m_resourcePath(resourcePath)
{
}

Bundle Bundle::library()
{
    const QString libraryFolder = loadedLibraryFolder();
    if (libraryFolder.isEmpty())
        return Bundle(QString(), QString());
    const QString resources =
        QDir::cleanPath(libraryFolder + QLatin1Char('/') + QStringLiteral(QUARVEL_LIB_TO_DATA));
    if (!QFileInfo(resources).isDir())
        return Bundle(QString(), QString());
    return Bundle(resources, resources);
}

QString Bundle::pathForResource(const QString &name, const QString &type,
                                const QString &subdirectory) const
{
    if (!isValid() || name.isEmpty())
        return QString();
    QString fileName = name;
    if (!type.isEmpty())
        fileName += QLatin1Char('.') + type;
    QString folder = m_resourcePath;
    if (!subdirectory.isEmpty())
        folder += QLatin1Char('/') + subdirectory;
    const QString candidate = QDir::cleanPath(folder + QLatin1Char('/') + fileName);
    // A name such as "../x" must not reach outside the resources folder.
    if (!candidate.startsWith(m_resourcePath + QLatin1Char('/')))
        return QString();
    return QFileInfo(candidate).isFile() ? candidate : QString();
}
