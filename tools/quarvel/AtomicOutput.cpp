#include "AtomicOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

AtomicOutput::AtomicOutput(const QString &destination) : m_destination(destination) {}

AtomicOutput::~AtomicOutput()
{
    if (!m_temporaryPath.isEmpty())
        QFile::remove(m_temporaryPath);
}

bool AtomicOutput::prepare(QString *error)
{
    const QFileInfo info(m_destination);
    if (info.isDir()) {
        *error = QStringLiteral("%1: is a folder").arg(m_destination);
        return false;
    }
    if (!info.absoluteDir().exists()) {
        *error = QStringLiteral("%1: the folder %2 does not exist")
                     .arg(m_destination, info.absolutePath());
        return false;
    }
    QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                        QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open()) {
        *error = QStringLiteral("cannot create a file in %1: %2")
                     .arg(info.absolutePath(), file.errorString());
        return false;
    }
    m_temporaryPath = file.fileName();
    return true;
}

bool AtomicOutput::commit(QString *error)
{
    if (std::rename(QFile::encodeName(m_temporaryPath).constData(),
                    QFile::encodeName(m_destination).constData()) != 0) {
        *error = QStringLiteral("cannot write %1: %2")
                     .arg(m_destination, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_temporaryPath.clear();
    return true;
}
