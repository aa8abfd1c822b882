// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "AtomicOutput.h"
#include "CommandLine.h"
#include "Commands.h"
#include "MemoryFile.h"
#include "ModuleCommands.h"

#include <Quarvel/QVURLHandle.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace CommandLine;

namespace {

// Scales by 1024 into the largest unit up to TiB and keeps one decimal past plain bytes. For
// example, 500 gives "500 B" and 1536 gives "1.5 KiB". Because the loop stops at the fifth unit, 3
// * 1024^5 stays at "3072.0 TiB".
QString byteText(double bytes)
{
    static const char *const kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int unit = 0;
    while (bytes >= 1024.0 && unit < 4) {
        bytes /= 1024.0;
        ++unit;
    }
    return unit == 0 ? u"%1 B"_s.arg(qint64(bytes))
                     : u"%1 %2"_s.arg(bytes, 0, 'f', 1).arg(QLatin1String(kUnits[unit]));
}

// One line on stderr, redrawn in place: the bytes received, the rate and,
// when the length is known, a bar and the percentage.
class ProgressLine
{
public:
    // When disabled, every call draws nothing. The caller passes false for --quiet or for a stderr
    // that is not a terminal.
    explicit ProgressLine(bool enabled) : m_enabled(enabled) {}

    // Called when the response arrives. A length of zero or less leaves out the bar. The clock
    // starts here, so the rate counts from the response and not from the request.
    void start(qint64 expectedLength)
    {
        m_expected = expectedLength;
        m_clock.start();
        draw(true);
    }

    // Each chunk adds to the total. The redraw is throttled to one per 100 ms, so a fast download
    // does not flood the terminal.
    void add(qint64 length)
    {
        m_received += length;
        draw(false);
    }

    // Draws the last state and ends the line.
    void finish()
    {
        // If nothing was drawn (disabled, or a failure before any response), no newline is
        // written, so stderr gets no stray empty line.
        if (!m_enabled || !m_drawn)
            return;
        draw(true);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }

private:
    // `always` skips the 100 ms throttle. start() and finish() pass it so the first and last
    // states are both shown.
    void draw(bool always)
    {
        if (!m_enabled)
            return;
        // Before start() the clock is invalid and elapsed counts as 0, which also leaves the rate
        // text empty.
        const qint64 elapsed = m_clock.isValid() ? m_clock.elapsed() : 0;
        if (!always && elapsed - m_lastDraw < 100)
            return;
        m_lastDraw = elapsed;
        // Bytes per millisecond times 1000. For example, 2097152 bytes after 1000 ms gives "2.0
        // MiB/s".
        const QString rate = elapsed > 0
                                 ? byteText(double(m_received) * 1000.0 / double(elapsed)) + u"/s"_s
                                 : QString();
        QString line;
        if (m_expected > 0) {
            // Clamped at 1 so that more data than announced cannot overfill the bar. Half of the
            // length gives 12 of 24 marks and " 50%", padded to three places.
            const double fraction = std::min(1.0, double(m_received) / double(m_expected));
            const int width = 24;
            const int filled = int(fraction * width);
            line = u"%1% [%2%3] %4 of %5  %6"_s.arg(int(fraction * 100.0), 3)
                       .arg(QString(filled, QLatin1Char('#')),
                            QString(width - filled, QLatin1Char(' ')), byteText(double(m_received)),
                            byteText(double(m_expected)), rate);
        } else {
            line = u"%1  %2"_s.arg(byteText(double(m_received)), rate);
        }
        // Clears what a longer previous line left.
        std::fprintf(stderr, "\r%s\033[K", line.toLocal8Bit().constData());
        std::fflush(stderr);
        m_drawn = true;
    }

    bool m_enabled;
    bool m_drawn = false;
    // Stays at -1 until start(). Only a positive length draws the bar and the percentage.
    qint64 m_expected = -1;
    qint64 m_received = 0;
    // Milliseconds on m_clock at the last redraw. It is compared with the elapsed time to throttle
    // redraws.
    qint64 m_lastDraw = 0;
    QElapsedTimer m_clock;
};

} // namespace

// Parses URL and OUTPUT and checks both before any transfer. It then downloads inside
// writeOutput's callback, whose boolean decides Success or Failure; parse and check failures
// return their own codes.
int quarvelRunDownload(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(u"URL"_s, u"The http, https or file URL to download."_s);
    parser.addPositionalArgument(u"OUTPUT"_s,
                                 u"The file to write. An existing file is replaced only when the "
                                 "download succeeds."_s);
    const QCommandLineOption quiet({u"q"_s, u"quiet"_s}, u"Show no progress."_s);
    parser.addOption(quiet);
    const Parsed parsed =
        parse(parser, arguments, u"download"_s,
              u"Downloads a URL into a file, stored exactly as the server sends it. A "
              "status of 400 or more, a dropped connection or 30 seconds without data "
              "is a failure. Progress is shown on stderr when it is a terminal."_s,
              {u"URL"_s, u"OUTPUT"_s});
    if (!parsed.ok)
        return parsed.exitCode;
    const QString urlText = parser.positionalArguments().at(0);
    const QString output = parser.positionalArguments().at(1);

    const QUrl url(urlText, QUrl::StrictMode);
    const QStringList schemes = {u"http"_s, u"https"_s, u"file"_s};
    if (!url.isValid() || !schemes.contains(url.scheme().toLower())) {
        printError(u"download: \"%1\" is not an http, https or file URL "
                   "(see quarvel download --help)"_s.arg(shortened(urlText)));
        return UsageError;
    }
    // The output is checked before any byte is fetched, so a bad output never costs a download.
    if (const ExitCode outputCheck = checkOutput(u"download"_s, output); outputCheck != Success)
        return outputCheck;

    const bool written = writeOutput(output, [&](const QString &path) {
        // The handle replaces its destination whole, so a device, a fifo or
        // standard output gets the download from a file of its own.
        QTemporaryDir staging;
        // For such an output, the handle writes into a file in the temporary folder, which is
        // copied to `path` afterwards. Otherwise the handle writes to `path` itself.
        const bool staged = AtomicOutput::writesDirectly(output);
        const QString destination = staged ? staging.filePath(u"download"_s) : path;
        if (staged && !staging.isValid()) {
            printError(u"cannot create a temporary folder: "_s +
                       messageStyle(staging.errorString()));
            return false;
        }
        ProgressLine progress(!parser.isSet(quiet) && isatty(STDERR_FILENO));
        // Runs until succeeded or failed quits it. The progress lambdas run while it turns.
        QEventLoop loop;
        bool failed = false;
        QString failure;
        QVURLHandle handle(url);
        handle.setDestinationFile(destination);
        QObject::connect(&handle, &QVURLHandle::responseReceived, &loop,
                         [&](qint64 length) { progress.start(length); });
        QObject::connect(&handle, &QVURLHandle::dataReceived, &loop,
                         [&](qint64 length) { progress.add(length); });
        QObject::connect(&handle, &QVURLHandle::succeeded, &loop, &QEventLoop::quit);
        QObject::connect(&handle, &QVURLHandle::failed, &loop,
                         [&](QNetworkReply::NetworkError, const QString &message) {
                             failed = true;
                             failure = message;
                             loop.quit();
                         });
        loop.exec();
        // Ends the progress line before any error, so the message starts on a line of its own.
        progress.finish();

        if (failed) {
            // Qt names the URL in some messages only.
            const QString shown = url.toDisplayString();
            const QString reason = messageStyle(failure);
            // A message that already names the URL is shown as it is. Otherwise the URL goes in
            // front, as "URL: reason".
            printError(reason.contains(shown) ? reason : u"%1: %2"_s.arg(shown, reason));
            return false;
        }
        QFile from(destination);
        QFile to(path);
        // Only a staged download is copied, and copyTo rewinds `from` first. When not staged, the
        // condition is false before any file is opened.
        if (staged && (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly) ||
                       !MemoryFile::copyTo(from.handle(), to.handle()))) {
            printError(u"cannot write %1"_s.arg(output));
            return false;
        }
        return true;
    });
    return written ? Success : Failure;
}
