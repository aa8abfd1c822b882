// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QObject>

class QAudioSink;
class QBuffer;

// One of the padlock's sounds: a PCM wave file, read into memory when the
// sound is made and played through an audio sink of Qt Multimedia.
//
// Not a QSoundEffect: its sample cache reads files on a thread of its own,
// and a process that ends while that thread is reading deadlocks in the
// cache's destructor (Qt 6.4 waits for the thread while holding the mutex
// the thread is about to take). A padlock view made just before its
// program ended hung that way.
class LockSound : public QObject
{
    Q_OBJECT
public:
    // Reads `path`; a missing or unreadable file, or one that is not PCM
    // wave, leaves the sound empty, and playing it is silence.
    LockSound(const QString &path, QObject *parent);
    ~LockSound() override;

    bool isLoaded() const;
    QAudioFormat format() const;
    // The samples, as the file holds them.
    QByteArray samples() const;

    // From 0 (silent) to 1 (as recorded); 1 at first.
    qreal volume() const;
    void setVolume(qreal volume);

    // Plays the sound from its start, stopping a playing one. Without an
    // audio output (or when the output cannot take the format) it is silence.
    void play();

    // Whether a sound server may be there to play through. Qt Multimedia
    // plays through PulseAudio (or PipeWire's PulseAudio service) on Linux;
    // without one, its first look for audio devices prints a connection
    // error on stderr, which a machine without sound should not see. So the
    // devices are asked for only when the environment names a server
    // (PULSE_SERVER, or default-server in a client.conf) or the server's
    // socket is there (in XDG_RUNTIME_DIR, or the system-wide one).
    static bool soundServerMayAnswer();

    // The format and samples of a PCM wave file's bytes; false when `bytes`
    // are not such a file (a chunk that runs past the end included).
    static bool readWave(const QByteArray &bytes, QAudioFormat *format, QByteArray *samples);

Q_SIGNALS:
    // Each time play() is called, also when what it plays is silence.
    void played();

private:
    void stop();

    QAudioFormat m_format;
    QByteArray m_samples;
    qreal m_volume = 1.0;
    QAudioSink *m_sink = nullptr;
    QBuffer *m_buffer = nullptr;
};
