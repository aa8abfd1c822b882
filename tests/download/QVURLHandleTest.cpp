// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/QVDownloadTarget.h>
#include <Quarvel/QVURLHandle.h>

#include "LoopbackHttpServer.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

using namespace TestSupport;

namespace {

// Tests QVURLHandle against a LoopbackHttpServer on the local host: successful and failed
// downloads, what is left in the destination folder, progress on the handle and on a QProgressBar,
// a handle deleted during a transfer, and HTTPS certificate checks. A Recorder is the handle's
// download target and also logs the handle's signals in a single ordered list, which tests compare
// with expectedEvents. waitForEnd runs the Qt event loop until the target's first message, then a
// little longer so that a second message would be caught. Each Download test gets its own server
// and folder, and most check that the folder holds only the expected destination.
constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;

// A gzip archive of a short text, served with Content-Encoding: gzip: a
// client that decodes it would store the text instead.
const QByteArray kGzipBytes = QByteArray(
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x0b\x2c\x4d\x2c\x2a\x4b\xcd\x51\xc8\x4e\x4d\x2d"
    "\x28\x56\x28\xc9\xc8\x2c\x56\x48\x2c\x4a\xce\xc8\x2c\x4b\x55\x48\xad\x48\x4c\x2e\xc9\xa9"
    "\x54\x48\x04\x89\xa7\x2a\x14\xa7\x02\x15\x16\x01\xa9\xbc\x12\x85\xcc\x12\x3d\xae\xc0\x01"
    "\xd0\x09\x00\x6d\x9d\x56\x8d\xae\x00\x00\x00",
    77);

// -1 in every field means not captured yet; the success test takes the bar's state only while
// minimum is below 0.
struct BarState
{
    int minimum = -1;
    int maximum = -1;
    int value = -1;
    bool operator==(const BarState &) const = default;
};

// GoogleTest calls this to print a BarState when an EXPECT_EQ on two of them fails.
void PrintTo(const BarState &state, std::ostream *out)
{
    *out << "{" << state.minimum << ", " << state.maximum << ", " << state.value << "}";
}

BarState stateOf(const QProgressBar &bar)
{
    return {bar.minimum(), bar.maximum(), bar.value()};
}

// Listens to one handle: the target's messages and the handle's signals, in
// the order they come.
class Recorder : public QVDownloadTarget
{
public:
    // Each connection uses the handle as its context object, so it is dropped when the handle is
    // destroyed.
    void watch(QVURLHandle *handle)
    {
        QObject::connect(handle, &QVURLHandle::began, handle, [this] { events << "began"; });
        QObject::connect(handle, &QVURLHandle::responseReceived, handle, [this](qint64 length) {
            events << "response";
            expectedLength = length;
        });
        QObject::connect(handle, &QVURLHandle::dataReceived, handle, [this](qint64 length) {
            // Consecutive dataReceived signals collapse into one "data" entry. On an empty list
            // value() returns an empty string, so the first data always adds one.
            if (events.value(events.size() - 1) != u"data"_s)
                events << "data";
            // The signal's argument is summed, so the total is compared with the body size.
            bytes += length;
            if (onData)
                onData();
        });
        QObject::connect(handle, &QVURLHandle::succeeded, handle,
                         [this] { events << "succeeded"; });
        QObject::connect(handle, &QVURLHandle::failed, handle, [this] { events << "failed"; });
    }

    // Records whether the handle still reports running while the target is told, which the tests
    // expect to be true. onComplete may delete the handle, so it is called last.
    void downloadCompleteSuccess(QVURLHandle *handle) override
    {
        events << "target success";
        ++completions;
        EXPECT_EQ(handle->error(), QNetworkReply::NoError);
        EXPECT_EQ(handle->errorString(), QString());
        runningDuringMessage = handle->isRunning();
        if (onComplete)
            onComplete(handle);
    }

    // The code and message are kept for the test's checks, and both must match what the handle
    // itself reports.
    void downloadCompleteError(QVURLHandle *handle, QNetworkReply::NetworkError code,
                               const QString &message) override
    {
        events << "target error";
        ++completions;
        error = code;
        errorString = message;
        // The handle holds the same, for callers that only keep the handle.
        EXPECT_EQ(handle->error(), code);
        EXPECT_EQ(handle->errorString(), message);
        runningDuringMessage = handle->isRunning();
        if (onComplete)
            onComplete(handle);
    }

    QStringList events;
    // Counted, not flagged, so a second completion message shows up as 2.
    int completions = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    bool runningDuringMessage = false;
    // -2 marks that no response came; -1 is what the handle reports for an unknown length.
    qint64 expectedLength = -2;
    qint64 bytes = 0;
    std::function<void()> onData;
    std::function<void(QVURLHandle *)> onComplete;
};

class Download : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.isListening());
        ASSERT_TRUE(m_folder.isValid());
    }

    QString path(const QString &name) const { return m_folder.filePath(name); }

    // Hidden and system entries are included, so a temporary file left beside the destination
    // would show up.
    QStringList folderEntries() const
    {
        return QDir(m_folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // Waits for the target's message, then a little longer so that a second
    // message would show.
    static bool waitForEnd(const Recorder &recorder)
    {
        // Gives up after 20 seconds. The extra 50 ms lets a duplicate message or signal arrive
        // before the checks.
        const bool ended = QTest::qWaitFor([&] { return recorder.completions > 0; }, 20000);
        QTest::qWait(50);
        return ended;
    }

    LoopbackHttpServer m_server;
    QTemporaryDir m_folder;
};

// For example (true, false, true) gives began, response, target success, succeeded: the target is
// told before the handle's own succeeded or failed signal.
QStringList expectedEvents(bool responded, bool withData, bool success)
{
    QStringList events{"began"};
    if (responded)
        events << "response";
    if (withData)
        events << "data";
    if (success)
        events << "target success"
               << "succeeded";
    else
        events << "target error"
               << "failed";
    return events;
}

// --- Downloads that succeed --------------------------------------------------

struct SuccessCase
{
    const char *name;
    HttpAnswer answer;
    // False only for the chunked answer, where the handle must report -1 as the length.
    bool lengthKnown = true;
    QByteArray requestPath = "/file";
};

TEST_F(Download, StoresTheResourceAndReportsInOrder)
{
    // 100 KiB + 3 bytes sent 3 times with chunked encoding, so no length is announced beforehand.
    HttpAnswer chunked{200, "OK", {}, patternBytes(100 * KiB + 3, 2)};
    chunked.chunked = true;
    chunked.repeat = 3;
    // 1 MiB sent 8 times: 8 MiB arriving in many pieces.
    HttpAnswer large{200, "OK", {}, patternBytes(MiB, 3)};
    large.repeat = 8;
    // Headers that invite decoding; the file must still hold the gzip bytes exactly as sent.
    const HttpAnswer gzip{200,
                          "OK",
                          {{"Content-Type", "application/gzip"}, {"Content-Encoding", "gzip"}},
                          kGzipBytes};
    const SuccessCase cases[] = {
        {"known length", {200, "OK", {}, patternBytes(300 * KiB + 17, 1)}},
        {"unknown length (chunked)", chunked, false},
        {"empty resource", {200, "OK", {}, QByteArray("")}},
        {"redirected", {200, "OK", {}, patternBytes(50 * KiB, 4)}, true, "/moved"},
        {"gzip stored as sent", gzip},
        {"many pieces", large},
    };
    for (const SuccessCase &test : cases) {
        SCOPED_TRACE(test.name);
        m_server.setAnswer("/file", test.answer);
        // /moved answers 302 towards /file, so the redirected case ends with a request for /file.
        m_server.setAnswer(
            "/moved", {302, "Found", {{"Location", m_server.url("/file").toEncoded()}}, "moved\n"});
        const QByteArray expected = test.answer.body.repeated(test.answer.repeat);
        const QString destination = path(u"file.bin"_s);
        // Removes the previous case's file, so each case starts with an empty folder.
        QFile::remove(destination);

        Recorder recorder;
        QProgressBar bar;
        auto handle =
            std::make_unique<QVURLHandle>(m_server.url(QString::fromLatin1(test.requestPath)));
        handle->setDestinationFile(destination);
        handle->setDownloadTarget(&recorder);
        handle->setProgressIndicator(&bar);
        handle->setTag(42);
        // The handle is marked running by hand; the checks below expect it running while the
        // target is told and stopped afterwards.
        handle->setRunning(true);
        recorder.watch(handle.get());
        BarState barDuringTransfer;
        // Captures the bar at the first data signal only, while the transfer is under way.
        recorder.onData = [&] {
            if (barDuringTransfer.minimum < 0)
                barDuringTransfer = stateOf(bar);
        };
        ASSERT_TRUE(waitForEnd(recorder));

        EXPECT_EQ(recorder.events, expectedEvents(true, !expected.isEmpty(), true));
        EXPECT_EQ(recorder.completions, 1);
        EXPECT_EQ(readAll(destination), expected);
        EXPECT_EQ(folderEntries(), QStringList{"file.bin"});
        EXPECT_EQ(recorder.bytes, expected.size());
        const qint64 expectedLength = test.lengthKnown ? expected.size() : -1;
        EXPECT_EQ(recorder.expectedLength, expectedLength);

        EXPECT_TRUE(recorder.runningDuringMessage);
        EXPECT_FALSE(handle->isRunning());
        EXPECT_EQ(handle->tag(), 42);
        EXPECT_EQ(handle->progressMinimum(), 0.0);
        EXPECT_EQ(handle->progressMaximum(), double(expectedLength));
        EXPECT_EQ(handle->progressValue(), double(expectedLength));
        EXPECT_FALSE(handle->isProgressIndeterminate());
        EXPECT_FALSE(handle->isProgressAnimating());

        // A busy indicator while the length is unknown; the bar full at the end.
        const int size = int(expected.size());
        if (size > 0) {
            const BarState busy{0, 0, 0};
            const BarState counting{0, size, barDuringTransfer.value};
            EXPECT_EQ(barDuringTransfer, test.lengthKnown ? counting : busy);
        }
        const BarState full{0, size, size};
        const BarState fullWithoutLength{0, 1, 1};
        EXPECT_EQ(stateOf(bar), test.lengthKnown && size > 0 ? full : fullWithoutLength);

        // Never answered from a cache, and asked for as stored.
        const HttpRequestRecord request = m_server.requests().constLast();
        EXPECT_EQ(request.path, "/file");
        EXPECT_EQ(request.headers.value("accept-encoding"), "identity");
        EXPECT_EQ(request.headers.value("cache-control"), "no-cache");
    }
}

TEST_F(Download, ReplacesAnExistingDestination)
{
    const QByteArray body = patternBytes(70 * KiB, 5);
    m_server.setAnswer("/file", {200, "OK", {}, body});
    const QString destination = path(u"report.pdf"_s);
    // The old file is 200 KiB, larger than the 70 KiB body, so a tail from it would survive if the
    // new bytes were written over it in place.
    ASSERT_TRUE(writeAll(destination, QByteArray(200 * KiB, 'x')));

    Recorder recorder;
    QVURLHandle handle(m_server.url(u"/file"_s));
    handle.setDestinationFile(destination);
    handle.setDownloadTarget(&recorder);
    ASSERT_TRUE(waitForEnd(recorder));

    EXPECT_EQ(recorder.error, QNetworkReply::NoError) << recorder.errorString.toStdString();
    EXPECT_EQ(readAll(destination), body);
    EXPECT_EQ(folderEntries(), QStringList{"report.pdf"});
}

TEST_F(Download, WorksWithoutBarOrTarget)
{
    const QByteArray body = patternBytes(40 * KiB, 6);
    m_server.setAnswer("/file", {200, "OK", {}, body});
    const QString destination = path(u"plain.bin"_s);

    QVURLHandle handle(m_server.url(u"/file"_s));
    handle.setDestinationFile(destination);
    handle.setRunning(true);
    // With no target, the handle's own signals are the only way to tell that it ended.
    QSignalSpy succeeded(&handle, &QVURLHandle::succeeded);
    QSignalSpy failed(&handle, &QVURLHandle::failed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !succeeded.isEmpty() || !failed.isEmpty(); }, 20000));

    EXPECT_EQ(succeeded.size(), 1);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_FALSE(handle.isRunning());
    EXPECT_EQ(readAll(destination), body);
    EXPECT_EQ(handle.progressValue(), double(body.size()));
}

TEST_F(Download, SurvivesItsBarBeingDestroyed)
{
    HttpAnswer answer{200, "OK", {}, patternBytes(256 * KiB, 7)};
    answer.repeat = 8;
    m_server.setAnswer("/file", answer);
    const QString destination = path(u"file.bin"_s);

    Recorder recorder;
    auto bar = std::make_unique<QProgressBar>();
    QVURLHandle handle(m_server.url(u"/file"_s));
    handle.setDestinationFile(destination);
    handle.setDownloadTarget(&recorder);
    handle.setProgressIndicator(bar.get());
    recorder.watch(&handle);
    // The first data signal destroys the bar; later calls only reset an empty pointer. The handle
    // must then report no indicator and still finish.
    recorder.onData = [&] { bar.reset(); };
    ASSERT_TRUE(waitForEnd(recorder));

    EXPECT_EQ(recorder.error, QNetworkReply::NoError) << recorder.errorString.toStdString();
    EXPECT_EQ(handle.progressIndicator(), nullptr);
    EXPECT_EQ(readAll(destination), answer.body.repeated(answer.repeat));
}

TEST_F(Download, TargetMayDeleteTheHandle)
{
    m_server.setAnswer("/file", {200, "OK", {}, patternBytes(10 * KiB, 8)});
    m_server.setAnswer("/missing", {404, "Not Found", {}, "gone\n"});
    for (const char *resource : {"/file", "/missing"}) {
        SCOPED_TRACE(resource);
        Recorder recorder;
        // QPointer becomes null once the handle is deleted, which is how the test sees the
        // deletion.
        QPointer<QVURLHandle> handle = new QVURLHandle(m_server.url(QString::fromLatin1(resource)));
        handle->setDestinationFile(path(u"file.bin"_s));
        handle->setDownloadTarget(&recorder);
        // The target deletes the handle inside its own message, once after a success and once
        // after a 404.
        recorder.onComplete = [](QVURLHandle *ended) { delete ended; };
        ASSERT_TRUE(waitForEnd(recorder));
        EXPECT_TRUE(handle.isNull());
        EXPECT_EQ(recorder.completions, 1);
    }
}

// --- Downloads that fail -----------------------------------------------------

struct FailureCase
{
    const char *name;
    HttpAnswer answer;
    QNetworkReply::NetworkError error;
    qint64 bytesBeforeFailure = 0; // 0: the server's answer was refused or never came
    int timeoutMs = 0;             // a request with this time-out; 0: made from the URL
};

TEST_F(Download, FailureKeepsTheDestinationAndReportsOnce)
{
    // 64 KiB sent 16 times (1 MiB), with the connection closed after 300 KiB (307200 bytes).
    HttpAnswer dropped{200, "OK", {}, patternBytes(64 * KiB, 9)};
    dropped.repeat = 16;
    dropped.dropAfter = 300 * KiB;
    // Same body, but it stops sending after 100 KiB and keeps the connection open, so only the 300
    // ms transfer time-out ends the download.
    HttpAnswer stalled = dropped;
    stalled.dropAfter = -1;
    stalled.stallAfter = 100 * KiB;
    // Accepts the connection but never answers, so the failure comes with no response and no data.
    HttpAnswer silent = dropped;
    silent.dropAfter = -1;
    silent.silent = true;
    const FailureCase cases[] = {
        {"not found",
         {404, "Not Found", {}, "<html>no such document</html>"},
         QNetworkReply::ContentNotFoundError},
        {"server error",
         {500, "Internal Server Error", {}, "<html>oops</html>"},
         QNetworkReply::InternalServerError},
        {"connection dropped half-way", dropped, QNetworkReply::RemoteHostClosedError, 300 * KiB},
        {"stalled after some data", stalled, QNetworkReply::TimeoutError, 100 * KiB, 300},
        {"no answer at all", silent, QNetworkReply::TimeoutError, 0, 300},
    };
    for (const FailureCase &test : cases) {
        SCOPED_TRACE(test.name);
        m_server.setAnswer("/file", test.answer);
        const QString destination = path(u"kept.txt"_s);
        const QByteArray previous = "the user's own document\n";
        ASSERT_TRUE(writeAll(destination, previous));

        Recorder recorder;
        QProgressBar bar;
        std::unique_ptr<QVURLHandle> handle;
        // Only the time-out cases need a QNetworkRequest with a transfer time-out; the others use
        // the URL alone.
        if (test.timeoutMs > 0) {
            QNetworkRequest request(m_server.url(u"/file"_s));
            request.setTransferTimeout(test.timeoutMs);
            handle = std::make_unique<QVURLHandle>(request);
        } else {
            handle = std::make_unique<QVURLHandle>(m_server.url(u"/file"_s));
        }
        handle->setDestinationFile(destination);
        handle->setDownloadTarget(&recorder);
        handle->setProgressIndicator(&bar);
        handle->setRunning(true);
        recorder.watch(handle.get());
        ASSERT_TRUE(waitForEnd(recorder));

        // Only answers that sent body bytes count as responded: 404 and 500 are refused and log
        // neither response nor data.
        const bool responded = test.bytesBeforeFailure > 0;
        EXPECT_EQ(recorder.events, expectedEvents(responded, responded, false));
        EXPECT_EQ(recorder.completions, 1);
        EXPECT_EQ(recorder.error, test.error) << recorder.errorString.toStdString();
        EXPECT_FALSE(recorder.errorString.isEmpty());
        EXPECT_TRUE(recorder.runningDuringMessage);
        EXPECT_FALSE(handle->isRunning());

        // The user's file as it was, and nothing left beside it.
        EXPECT_EQ(readAll(destination), previous);
        EXPECT_EQ(folderEntries(), QStringList{"kept.txt"});

        // The progress stays at the bytes received, no longer animated.
        EXPECT_EQ(recorder.bytes, test.bytesBeforeFailure);
        EXPECT_EQ(handle->progressValue(), double(test.bytesBeforeFailure));
        EXPECT_FALSE(handle->isProgressAnimating());
        // For the dropped case the bar stops at 307200 bytes; without a response it must read {0,
        // 1, 0}.
        const BarState stopped{0, int(test.answer.size()), int(test.bytesBeforeFailure)};
        const BarState empty{0, 1, 0};
        EXPECT_EQ(stateOf(bar), responded && !test.answer.chunked ? stopped : empty);
    }
}

TEST_F(Download, FailsBeforeWritingWhenTheDestinationIsUnusable)
{
    m_server.setAnswer("/file", {200, "OK", {}, patternBytes(20 * KiB, 10)});
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(u"folder"_s));
    struct Case
    {
        const char *name;
        QString destination;
    };
    const Case cases[] = {
        {"no destination", QString()},
        {"missing folder", path(u"missing/file.bin"_s)},
        {"a folder", path(u"folder"_s)},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        Recorder recorder;
        QVURLHandle handle(m_server.url(u"/file"_s));
        // A null destination is never set, so the handle starts without one.
        if (!test.destination.isNull())
            handle.setDestinationFile(test.destination);
        handle.setDownloadTarget(&recorder);
        handle.setRunning(true);
        recorder.watch(&handle);
        ASSERT_TRUE(waitForEnd(recorder));

        EXPECT_EQ(recorder.completions, 1);
        EXPECT_EQ(recorder.error, QNetworkReply::UnknownContentError);
        EXPECT_FALSE(recorder.errorString.isEmpty());
        EXPECT_EQ(recorder.bytes, 0);
        EXPECT_FALSE(handle.isRunning());
        // Only the folder made for the test is present, so no case created a file.
        EXPECT_EQ(folderEntries(), QStringList{"folder"});
    }
}

TEST_F(Download, ReportsConnectionAndSchemeFailures)
{
    // A port that was free a moment ago.
    quint16 closedPort = 0;
    {
        // Port 0 lets the system pick a free port. The probe stops listening at the end of the
        // block, leaving a port with nothing listening.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    struct Case
    {
        const char *name;
        QUrl url;
        QNetworkReply::NetworkError error;
    };
    const Case cases[] = {
        {"connection refused", QUrl(u"http://127.0.0.1:%1/file"_s.arg(closedPort)),
         QNetworkReply::ConnectionRefusedError},
        {"unknown scheme", QUrl(u"nosuchscheme://host/file"_s),
         QNetworkReply::ProtocolUnknownError},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        Recorder recorder;
        QVURLHandle handle(test.url);
        handle.setDestinationFile(path(u"file.bin"_s));
        handle.setDownloadTarget(&recorder);
        recorder.watch(&handle);
        ASSERT_TRUE(waitForEnd(recorder));
        // Neither response nor data is logged: the failure comes before any answer.
        EXPECT_EQ(recorder.events, expectedEvents(false, false, false));
        EXPECT_EQ(recorder.error, test.error) << recorder.errorString.toStdString();
        EXPECT_TRUE(folderEntries().isEmpty());
    }
}

TEST_F(Download, ScalesLengthsBeyondIntOnTheBar)
{
    // The server announces 5 GiB and drops the connection after 2 MiB.
    const qint64 announced = 5 * 1024 * MiB;
    HttpAnswer answer{200, "OK", {}, patternBytes(MiB, 11)};
    answer.repeat = 2;
    answer.declaredLength = announced;
    answer.dropAfter = 2 * MiB;
    m_server.setAnswer("/file", answer);

    Recorder recorder;
    QProgressBar bar;
    QVURLHandle handle(m_server.url(u"/file"_s));
    handle.setDestinationFile(path(u"file.bin"_s));
    handle.setDownloadTarget(&recorder);
    handle.setProgressIndicator(&bar);
    ASSERT_TRUE(waitForEnd(recorder));

    // What was received before the drop: Qt gives up what was still on its
    // way when the connection closed, so up to the 2 MiB sent.
    EXPECT_NE(recorder.error, QNetworkReply::NoError);
    EXPECT_EQ(handle.progressMaximum(), double(announced));
    EXPECT_GT(handle.progressValue(), 0.0);
    EXPECT_LE(handle.progressValue(), double(2 * MiB));
    EXPECT_EQ(bar.minimum(), 0);
    // The bar counts to INT_MAX and the value is scaled to it. For 2 MiB received that gives
    // 2097152 / 5368709120 × 2147483647 ≈ 838861.
    EXPECT_EQ(bar.maximum(), INT_MAX);
    EXPECT_EQ(bar.value(), qRound64(handle.progressValue() / double(announced) * INT_MAX));
    EXPECT_GT(bar.value(), 0);
}

TEST_F(Download, DeletingARunningHandleAbandonsTheDownload)
{
    HttpAnswer stalled{200, "OK", {}, patternBytes(64 * KiB, 12)};
    stalled.repeat = 4;
    // Sends the first 64 KiB of the four pieces and then stops, leaving the transfer running with
    // no end.
    stalled.stallAfter = 64 * KiB;
    m_server.setAnswer("/file", stalled);
    const QString destination = path(u"kept.txt"_s);
    ASSERT_TRUE(writeAll(destination, "keep me\n"));

    Recorder recorder;
    auto handle = std::make_unique<QVURLHandle>(m_server.url(u"/file"_s));
    handle->setDestinationFile(destination);
    handle->setDownloadTarget(&recorder);
    recorder.watch(handle.get());
    // Waits until exactly the first piece has arrived, so the handle is deleted mid-transfer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.bytes == 64 * KiB; }, 20000));
    handle.reset();
    QTest::qWait(100);

    // No completion message may follow the deletion, and the user's file must be left as it was.
    EXPECT_EQ(recorder.completions, 0);
    EXPECT_EQ(readAll(destination), "keep me\n");
    EXPECT_EQ(folderEntries(), QStringList{"kept.txt"});
}

// --- HTTPS ---------------------------------------------------------------------

// A self-signed certificate for 127.0.0.1, made with the openssl command.
struct Certificate
{
    QSslCertificate certificate;
    QSslKey key;
};

Certificate makeCertificate(const QString &folder)
{
    const QString keyPath = folder + u"/key.pem"_s;
    const QString certificatePath = folder + u"/certificate.pem"_s;
    const ProcessResult result =
        run(u"openssl"_s,
            {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s, u"2"_s,
             u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s,
             u"-keyout"_s, keyPath, u"-out"_s, certificatePath});
    Certificate made;
    if (result.exitCode == 0) {
        made.certificate = QSslCertificate(readAll(certificatePath));
        made.key = QSslKey(readAll(keyPath), QSsl::Rsa);
    }
    return made;
}

TEST(DownloadOverTls, ChecksTheServerAndRefusesToDowngrade)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Certificate made = makeCertificate(folder.path());
    ASSERT_FALSE(made.certificate.isNull());
    QSslConfiguration serverTls = QSslConfiguration::defaultConfiguration();
    serverTls.setLocalCertificate(made.certificate);
    serverTls.setPrivateKey(made.key);
    LoopbackHttpServer server(serverTls);
    ASSERT_TRUE(server.isListening());
    const QByteArray body = patternBytes(30 * KiB, 13);
    server.setAnswer("/file", {200, "OK", {}, body});

    // A handle made from the URL alone is refused: nobody vouches for the
    // certificate.
    const auto expectRefused = [&folder, &server] {
        Recorder recorder;
        QVURLHandle handle(server.url(u"/file"_s));
        handle.setDestinationFile(folder.filePath(u"refused.bin"_s));
        handle.setDownloadTarget(&recorder);
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.completions > 0; }, 20000));
        EXPECT_EQ(recorder.error, QNetworkReply::SslHandshakeFailedError)
            << recorder.errorString.toStdString();
        // A refused handshake must not leave a file behind.
        EXPECT_FALSE(QFile::exists(folder.filePath(u"refused.bin"_s)));
    };
    expectRefused();
    // Accepted by a request that trusts it, but not redirected from HTTPS to
    // plain HTTP.
    LoopbackHttpServer plain;
    plain.setAnswer("/file", {200, "OK", {}, body});
    // Sends a request that reaches the HTTPS server on to the plain HTTP server.
    server.setAnswer("/insecure",
                     {302, "Found", {{"Location", plain.url("/file").toEncoded()}}, "moved\n"});
    struct Case
    {
        const char *path;
        QNetworkReply::NetworkError error;
    };
    for (const Case &test : {Case{"/file", QNetworkReply::NoError},
                             Case{"/insecure", QNetworkReply::InsecureRedirectError}}) {
        SCOPED_TRACE(test.path);
        QNetworkRequest request(server.url(QString::fromLatin1(test.path)));
        QSslConfiguration clientTls = QSslConfiguration::defaultConfiguration();
        // Trusting the test certificate as an authority makes this request accept the server.
        clientTls.addCaCertificate(made.certificate);
        request.setSslConfiguration(clientTls);
        Recorder recorder;
        const QString destination = folder.filePath(u"trusted.bin"_s);
        QFile::remove(destination);
        QVURLHandle handle(request);
        handle.setDestinationFile(destination);
        handle.setDownloadTarget(&recorder);
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.completions > 0; }, 20000));
        EXPECT_EQ(recorder.error, test.error) << recorder.errorString.toStdString();
        EXPECT_EQ(QFile::exists(destination), test.error == QNetworkReply::NoError);
        if (test.error == QNetworkReply::NoError)
            EXPECT_EQ(readAll(destination), body);
    }
    // The plain server got no requests, so the redirect was refused rather than followed.
    EXPECT_TRUE(plain.requests().isEmpty());

    // And again afterwards: the connection the trusting request opened is
    // not reused for the default settings.
    expectRefused();
}

} // namespace
