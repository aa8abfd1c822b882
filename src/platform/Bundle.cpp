// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/Bundle.h>
#include <Quarvel/private/PropertyList.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Information dictionaries are a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxInfoFileSize = 16 * 1024 * 1024;

// Asks dladdr which loaded object holds this very function, so the answer is the shared library
// containing this code rather than the program; canonicalPath resolves links and yields the
// object's folder. Returns an empty text when dladdr knows no file for the address.
QString loadedLibraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&loadedLibraryFolder), &info) == 0 ||
        info.dli_fname == nullptr)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
}

// Reads the /proc/self/exe link; canonicalFilePath gives an empty text when it cannot be resolved,
// which main() turns into an invalid bundle.
QString runningExecutable()
{
    // Works before (and without) a QCoreApplication.
    return QFileInfo(u"/proc/self/exe"_s).canonicalFilePath();
}

// Reads an Info.plist, XML or binary. No value when the file cannot be read
// or does not hold a dictionary.
std::optional<QVariantMap> readInfoDictionary(const QString &path)
{
    // The size is checked first, so an oversized file never reaches the property list reader.
    if (QFileInfo(path).size() > kMaxInfoFileSize)
        return std::nullopt;
    const QVariant root = PropertyList::readFile(path);
    // Only a dictionary root counts: an array or string root leaves the bundle without
    // information, so hasInfoDictionary() stays false.
    if (root.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return root.toMap();
}

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

} // namespace

// A bundle's folders and information, shared between copies.
class Bundle::Private : public QSharedData
{
public:
    // Empty only in a bundle made by the private constructor; isValid() tests nothing else.
    QString path;
    QString resourcePath;
    QString executableFolder;
    // Set only by main(); executablePath() answers with it before looking at the dictionary.
    QString runningExecutable; // main bundle only
    std::optional<QVariantMap> info;
};

// An empty Private, that is, an invalid bundle; the factories return this on every failure.
Bundle::Bundle() : d(new Private) {}

// Copies share one Private through QSharedDataPointer; a write through d in a non-const member
// detaches it first.
Bundle::Bundle(const Bundle &other) = default;

Bundle &Bundle::operator=(const Bundle &other) = default;

Bundle::~Bundle() = default;

bool Bundle::isValid() const
{
    return !d->path.isEmpty();
}

QString Bundle::path() const
{
    return d->path;
}

QString Bundle::resourcePath() const
{
    return d->resourcePath;
}

bool Bundle::hasInfoDictionary() const
{
    return d->info.has_value();
}

QVariantMap Bundle::infoDictionary() const
{
    return d->info.value_or(QVariantMap());
}

Bundle Bundle::library()
{
    const QString libraryFolder = loadedLibraryFolder();
    if (libraryFolder.isEmpty())
        return Bundle();
    // The macro's relative path is appended to the library's folder; atPath() makes the result
    // invalid when that folder does not exist.
    return atPath(libraryFolder + QLatin1Char('/') + QStringLiteral(QUARVEL_LIB_TO_DATA));
}

Bundle Bundle::main()
{
    const QString executable = runningExecutable();
    if (executable.isEmpty())
        return Bundle();
    const QFileInfo info(executable);
    QString folder = info.path();
    // Some.app/Contents/MacOS/program belongs to Some.app.
    const QDir executableFolder(folder);
    // Example: /Apps/Some.app/Contents/MacOS/program gives folder /Apps/Some.app when
    // /Apps/Some.app/Contents/Info.plist exists; without it the bundle stays the MacOS folder
    // itself.
    if (executableFolder.dirName() == u"MacOS"_s) {
        const QString contents = QFileInfo(folder).path();
        if (QFileInfo(contents).fileName() == u"Contents"_s && isFile(contents + u"/Info.plist"_s))
            folder = QFileInfo(contents).path();
    }
    Bundle bundle = atPath(folder);
    // The bundle was just made and is not shared, so this write does not copy Private.
    bundle.d->runningExecutable = executable;
    return bundle;
}

Bundle Bundle::atPath(const QString &path)
{
    if (path.isEmpty())
        return Bundle();
    const QFileInfo info(path);
    if (!info.isDir())
        return Bundle();
    Bundle bundle;
    // cleanPath removes a trailing '/' and resolves "." and ".." parts, which pathForResource's
    // prefix test relies on.
    bundle.d->path = QDir::cleanPath(info.absoluteFilePath());
    const QString contents = bundle.d->path + u"/Contents"_s;
    // The Contents/Info.plist file alone picks the nested layout, even when Resources or MacOS are
    // missing.
    if (isFile(contents + u"/Info.plist"_s)) {
        bundle.d->resourcePath = contents + u"/Resources"_s;
        bundle.d->executableFolder = contents + u"/MacOS"_s;
        bundle.d->info = readInfoDictionary(contents + u"/Info.plist"_s);
    } else {
        bundle.d->resourcePath = bundle.d->path;
        bundle.d->executableFolder = bundle.d->path;
        if (isFile(bundle.d->path + u"/Info.plist"_s))
            bundle.d->info = readInfoDictionary(bundle.d->path + u"/Info.plist"_s);
    }
    return bundle;
}

QVariant Bundle::infoValue(const QString &key) const
{
    return d->info ? d->info->value(key) : QVariant();
}

QString Bundle::executablePath() const
{
    if (!d->runningExecutable.isEmpty())
        return d->runningExecutable;
    const QVariant name = infoValue(u"CFBundleExecutable"_s);
    // A non-string value, such as a number, counts as no executable.
    if (name.typeId() != QMetaType::QString)
        return QString();
    const QString fileName = name.toString();
    // The dictionary names a file in the executable folder, nothing elsewhere.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName == u".."_s ||
        fileName == u"."_s)
        return QString();
    const QString candidate = d->executableFolder + QLatin1Char('/') + fileName;
    return isFile(candidate) ? candidate : QString();
}

QString Bundle::pathForResource(const QString &name, const QString &type,
                                const QString &subdirectory) const
{
    if (!isValid() || name.isEmpty())
        return QString();
    QString fileName = name;
    if (!type.isEmpty())
        fileName += QLatin1Char('.') + type;
    QString folder = d->resourcePath;
    if (!subdirectory.isEmpty())
        folder += QLatin1Char('/') + subdirectory;
    // The subdirectory is also part of the checked path. Example: resources /B/Resources and name
    // "../x" clean to /B/x, which fails the test; the trailing '/' also keeps /B/ResourcesX from
    // matching.
    const QString candidate = QDir::cleanPath(folder + QLatin1Char('/') + fileName);
    // A name such as "../x" must not reach outside the resources folder.
    if (!candidate.startsWith(d->resourcePath + QLatin1Char('/')))
        return QString();
    return QFileInfo(candidate).isFile() ? candidate : QString();
}
