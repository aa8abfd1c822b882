#include "AtomicOutput.h"

#include "CommandLine.h"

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
    *error = CommandLine::describeOutputProblem(m_destination);
    if (!error->isEmpty())
        return false;
    const QFileInfo info(m_destination);
    QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                        QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open()) {
        *error = QStringLiteral("cannot create a file in %1: %2")
                     .arg(info.absolutePath(), CommandLine::messageStyle(file.errorString()));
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
                     .arg(m_destination,
                          CommandLine::messageStyle(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    m_temporaryPath.clear();
    return true;
}
