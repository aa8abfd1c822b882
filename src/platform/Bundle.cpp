#include <Quarvel/Bundle.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <plist/plist.h>

#include <dlfcn.h>

#include <cstdlib>
#include <memory>

namespace {

// Information dictionaries are a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxInfoFileSize = 16 * 1024 * 1024;

QString loadedLibraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&loadedLibraryFolder), &info) == 0 ||
        info.dli_fname == nullptr)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
}

QString runningExecutable()
{
    // Works before (and without) a QCoreApplication.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QVariant plistToVariant(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        // libplist keeps negative integers in two's complement.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return qlonglong(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        return QString::fromUtf8(text, qsizetype(length));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        return QByteArray(bytes, qsizetype(length));
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        return reference.addMSecs(qint64(seconds) * 1000 + microseconds / 1000);
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i)
            list.append(plistToVariant(plist_array_get_item(node, i)));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            if (key == nullptr)
                break;
            map.insert(QString::fromUtf8(key), plistToVariant(value));
            std::free(key);
        }
        std::free(iterator);
        return map;
    }
    default:
        return QVariant();
    }
}

// Reads an Info.plist, XML or binary. No value when the file cannot be read
// or does not hold a dictionary.
std::optional<QVariantMap> readInfoDictionary(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxInfoFileSize)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    const std::unique_ptr<void, void (*)(plist_t)> owner(root, plist_free);
    if (root == nullptr || plist_get_node_type(root) != PLIST_DICT)
        return std::nullopt;
    return plistToVariant(root).toMap();
}

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

} // namespace

Bundle Bundle::library()
{
    const QString libraryFolder = loadedLibraryFolder();
    if (libraryFolder.isEmpty())
        return Bundle();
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
    if (executableFolder.dirName() == QStringLiteral("MacOS")) {
        const QString contents = QFileInfo(folder).path();
        if (QFileInfo(contents).fileName() == QStringLiteral("Contents") &&
            isFile(contents + QStringLiteral("/Info.plist")))
            folder = QFileInfo(contents).path();
    }
    Bundle bundle = atPath(folder);
    bundle.m_runningExecutable = executable;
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
    bundle.m_path = QDir::cleanPath(info.absoluteFilePath());
    const QString contents = bundle.m_path + QStringLiteral("/Contents");
    if (isFile(contents + QStringLiteral("/Info.plist"))) {
        bundle.m_resourcePath = contents + QStringLiteral("/Resources");
        bundle.m_executableFolder = contents + QStringLiteral("/MacOS");
        bundle.m_info = readInfoDictionary(contents + QStringLiteral("/Info.plist"));
    } else {
        bundle.m_resourcePath = bundle.m_path;
        bundle.m_executableFolder = bundle.m_path;
        if (isFile(bundle.m_path + QStringLiteral("/Info.plist")))
            bundle.m_info = readInfoDictionary(bundle.m_path + QStringLiteral("/Info.plist"));
    }
    return bundle;
}

QVariant Bundle::infoValue(const QString &key) const
{
    return m_info ? m_info->value(key) : QVariant();
}

QString Bundle::executablePath() const
{
    if (!m_runningExecutable.isEmpty())
        return m_runningExecutable;
    const QVariant name = infoValue(QStringLiteral("CFBundleExecutable"));
    if (name.typeId() != QMetaType::QString)
        return QString();
    const QString fileName = name.toString();
    // The dictionary names a file in the executable folder, nothing elsewhere.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) ||
        fileName == QStringLiteral("..") || fileName == QStringLiteral("."))
        return QString();
    const QString candidate = m_executableFolder + QLatin1Char('/') + fileName;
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
    QString folder = m_resourcePath;
    if (!subdirectory.isEmpty())
        folder += QLatin1Char('/') + subdirectory;
    const QString candidate = QDir::cleanPath(folder + QLatin1Char('/') + fileName);
    // A name such as "../x" must not reach outside the resources folder.
    if (!candidate.startsWith(m_resourcePath + QLatin1Char('/')))
        return QString();
    return QFileInfo(candidate).isFile() ? candidate : QString();
}
