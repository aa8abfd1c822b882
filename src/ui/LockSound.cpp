// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/LockSound.h>

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The padlock's sounds last a fraction of a second; a larger file is not one.
constexpr qint64 largestFile = 16 * 1024 * 1024;

quint16 readUInt16(const char *at)
{
    return qFromLittleEndian<quint16>(at);
}

quint32 readUInt32(const char *at)
{
    return qFromLittleEndian<quint32>(at);
}

QAudioFormat::SampleFormat sampleFormat(quint16 bitsPerSample)
{
    switch (bitsPerSample) {
    case 8:
        return QAudioFormat::UInt8;
    case 16:
        return QAudioFormat::Int16;
    case 32:
        return QAudioFormat::Int32;
    default:
        return QAudioFormat::Unknown;
    }
}

bool isSocket(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Whether a PulseAudio client configuration file names a server.
bool namesDefaultServer(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Configuration files are a few lines; read no more than a page of them.
    for (int line = 0; line < 1000 && !file.atEnd(); ++line) {
        const QByteArray text = file.readLine(4096).trimmed();
        if (text.startsWith("default-server") && text.contains('='))
            return true;
    }
    return false;
}

} // namespace

bool LockSound::soundServerMayAnswer()
{
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return true;
    QStringList configurations = {
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            u"/pulse/client.conf"_s,
        u"/etc/pulse/client.conf"_s};
    const QDir drops(u"/etc/pulse/client.conf.d"_s);
    for (const QString &name : drops.entryList({u"*.conf"_s}, QDir::Files, QDir::Name))
        configurations.append(drops.filePath(name));
    for (const QString &path : std::as_const(configurations)) {
        if (namesDefaultServer(path))
            return true;
    }
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = u"/run/user/%1"_s.arg(::getuid());
    return isSocket(runtime + u"/pulse/native"_s) || isSocket(u"/run/pulse/native"_s) ||
           isSocket(u"/var/run/pulse/native"_s);
}

LockSound::LockSound(const QString &path, QObject *parent) : QObject(parent)
{
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestFile)
        return;
    if (!readWave(file.readAll(), &m_format, &m_samples)) {
        m_format = QAudioFormat();
        m_samples.clear();
    }
}

LockSound::~LockSound()
{
    stop();
}

bool LockSound::readWave(const QByteArray &bytes, QAudioFormat *format, QByteArray *samples)
{
    const char *const data = bytes.constData();
    const qint64 size = bytes.size();
    if (size < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return false;
    bool haveFormat = false;
    // Chunks follow one another: a four-letter name, a 32-bit length, the
    // contents, and a pad byte after contents of odd length.
    for (qint64 at = 12; at + 8 <= size;) {
        const QByteArray name = bytes.mid(at, 4);
        const qint64 length = readUInt32(data + at + 4);
        const qint64 contents = at + 8;
        if (length > size - contents)
            return false;
        if (name == "fmt ") {
            if (length < 16 || readUInt16(data + contents) != 1) // 1: integer PCM
                return false;
            const quint16 channels = readUInt16(data + contents + 2);
            const quint32 rate = readUInt32(data + contents + 4);
            const QAudioFormat::SampleFormat sample =
                sampleFormat(readUInt16(data + contents + 14));
            if (channels == 0 || rate == 0 || rate > 384000 || sample == QAudioFormat::Unknown)
                return false;
            format->setChannelCount(channels);
            format->setSampleRate(int(rate));
            format->setSampleFormat(sample);
            haveFormat = true;
        } else if (name == "data") {
            if (!haveFormat)
                return false;
            // Whole frames only.
            const qint64 frameBytes = format->bytesPerFrame();
            *samples = bytes.mid(contents, length - length % frameBytes);
            return !samples->isEmpty();
        }
        at = contents + length + (length & 1);
    }
    return false;
}

bool LockSound::isLoaded() const
{
    return !m_samples.isEmpty();
}

QAudioFormat LockSound::format() const
{
    return m_format;
}

QByteArray LockSound::samples() const
{
    return m_samples;
}

qreal LockSound::volume() const
{
    return m_volume;
}

void LockSound::setVolume(qreal volume)
{
    m_volume = std::clamp(volume, 0.0, 1.0);
    if (m_sink)
        m_sink->setVolume(m_volume);
}

void LockSound::play()
{
    stop();
    Q_EMIT played();
    if (m_samples.isEmpty() || m_volume <= 0.0)
        return;
    // Asked for here rather than when the view is made, so that a program
    // that never changes the padlock never opens the audio system; and only
    // when a sound server may answer, so that a machine without sound
    // stays silent on stderr too.
    if (!soundServerMayAnswer())
        return;
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull() || !output.isFormatSupported(m_format))
        return;
    m_buffer = new QBuffer(this);
    m_buffer->setData(m_samples);
    m_buffer->open(QIODevice::ReadOnly);
    m_sink = new QAudioSink(output, m_format, this);
    m_sink->setVolume(m_volume);
    connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::IdleState)
            stop();
    });
    m_sink->start(m_buffer);
}

void LockSound::stop()
{
    // Taken first: stopping the sink reports a state change, which comes back here.
    QAudioSink *const sink = std::exchange(m_sink, nullptr);
    QBuffer *const buffer = std::exchange(m_buffer, nullptr);
    if (sink) {
        sink->disconnect(this);
        sink->stop();
        sink->deleteLater();
    }
    if (buffer)
        buffer->deleteLater();
}
