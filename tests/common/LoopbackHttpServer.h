// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace TestSupport {

// What the server answers for one path.
struct HttpAnswer
{
    int status = 200;
    QByteArray reason = "OK";
    QList<std::pair<QByteArray, QByteArray>> headers; // beside the framing headers
    QByteArray body;
    qint64 repeat = 1;          // the body is sent this many times over
    bool chunked = false;       // chunked transfer coding, no Content-Length
    qint64 declaredLength = -1; // a Content-Length other than the body's own size
    qint64 dropAfter = -1;      // close the connection after this many body bytes
    qint64 stallAfter = -1;     // send nothing more after this many body bytes
    bool silent = false;        // read the request and never answer

    qint64 size() const { return body.size() * repeat; }
};

// A request as the server received it; header names in lower case.
struct HttpRequestRecord
{
    QByteArray method;
    QByteArray path;
    QHash<QByteArray, QByteArray> headers;
};

// A small HTTP/1.1 server on 127.0.0.1 that runs on a thread of its own, so
// that it keeps serving while the test's thread waits or blocks. Each
// connection serves one request and is then closed. The body is streamed with
// a bounded send buffer, so large answers cost little memory. With a TLS
// configuration it speaks HTTPS.
class LoopbackHttpServer
{
public:
    explicit LoopbackHttpServer(const QSslConfiguration &tls = QSslConfiguration())
    {
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            m_context,
            [this, tls] {
                QTcpServer *server = nullptr;
                if (tls.isNull()) {
                    server = new QTcpServer(m_context);
                    QObject::connect(server, &QTcpServer::pendingConnectionAvailable, m_context,
                                     [this, server] { acceptAll(server); });
                } else {
                    auto *sslServer = new QSslServer(m_context);
                    sslServer->setSslConfiguration(tls);
                    server = sslServer;
                    QObject::connect(server, &QTcpServer::pendingConnectionAvailable, m_context,
                                     [this, server] { acceptAll(server); });
                }
                if (server->listen(QHostAddress::LocalHost, 0))
                    m_port = server->serverPort();
            },
            Qt::BlockingQueuedConnection);
        m_scheme = tls.isNull() ? u"http"_s : u"https"_s;
    }

    ~LoopbackHttpServer()
    {
        QMetaObject::invokeMethod(
            m_context, [this] { delete m_context; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }

    QUrl url(const QString &path) const
    {
        return QUrl(u"%1://127.0.0.1:%2%3"_s.arg(m_scheme).arg(m_port).arg(path));
    }

    void setAnswer(const QByteArray &path, const HttpAnswer &answer)
    {
        const QMutexLocker lock(&m_mutex);
        m_answers.insert(path, answer);
    }

    QList<HttpRequestRecord> requests() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_requests;
    }

private:
    static constexpr qint64 kPieceSize = 256 * 1024;
    static constexpr qint64 kSendBuffer = 2 * 1024 * 1024;

    struct Connection
    {
        QTcpSocket *socket = nullptr;
        QByteArray request;
        bool answered = false;
        HttpAnswer answer;
        qint64 sent = 0;  // body bytes
        qint64 limit = 0; // body bytes to send before ending, dropping or stalling
    };

    void acceptAll(QTcpServer *server)
    {
        while (QTcpSocket *socket = server->nextPendingConnection()) {
            auto connection = std::make_shared<Connection>();
            connection->socket = socket;
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, connection] { readRequest(*connection); });
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket,
                             [this, connection] { pump(*connection); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            if (socket->bytesAvailable() > 0)
                readRequest(*connection);
        }
    }

    void readRequest(Connection &connection)
    {
        if (connection.answered) {
            connection.socket->readAll();
            return;
        }
        connection.request += connection.socket->readAll();
        const qsizetype end = connection.request.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        connection.answered = true;

        HttpRequestRecord record;
        const QList<QByteArray> lines = connection.request.left(end).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        record.method = requestLine.value(0);
        record.path = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                record.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                      lines[i].mid(colon + 1).trimmed());
        }
        {
            const QMutexLocker lock(&m_mutex);
            m_requests.append(record);
            connection.answer =
                m_answers.value(record.path, HttpAnswer{404, "Not Found", {}, "no such path\n"});
        }
        const HttpAnswer &answer = connection.answer;
        if (answer.silent)
            return;

        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + answer.reason +
                          "\r\nConnection: close\r\n";
        if (answer.chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else
            head += "Content-Length: " +
                    QByteArray::number(answer.declaredLength >= 0 ? answer.declaredLength
                                                                  : answer.size()) +
                    "\r\n";
        for (const auto &[name, value] : answer.headers)
            head += name + ": " + value + "\r\n";
        connection.socket->write(head + "\r\n");

        connection.limit = answer.size();
        if (answer.dropAfter >= 0)
            connection.limit = std::min(connection.limit, answer.dropAfter);
        if (answer.stallAfter >= 0)
            connection.limit = std::min(connection.limit, answer.stallAfter);
        pump(connection);
    }

    // Keeps the send buffer filled until the body (or the part of it to send)
    // is out, then ends the answer, drops the connection or stalls.
    void pump(Connection &connection)
    {
        const HttpAnswer &answer = connection.answer;
        if (!connection.answered || answer.silent)
            return;
        QTcpSocket *socket = connection.socket;
        while (connection.sent < connection.limit && socket->bytesToWrite() < kSendBuffer) {
            const qint64 offset = connection.sent % answer.body.size();
            const qint64 length = std::min(
                {kPieceSize, answer.body.size() - offset, connection.limit - connection.sent});
            if (answer.chunked)
                socket->write(QByteArray::number(length, 16) + "\r\n");
            socket->write(answer.body.constData() + offset, length);
            if (answer.chunked)
                socket->write("\r\n");
            connection.sent += length;
        }
        if (connection.sent < connection.limit || socket->bytesToWrite() > 0)
            return;
        if (connection.sent == answer.dropAfter && connection.sent < answer.size()) {
            socket->disconnectFromHost();
        } else if (connection.sent == answer.stallAfter && connection.sent < answer.size()) {
            return;
        } else if (connection.limit == answer.size() && connection.socket->isOpen()) {
            if (answer.chunked)
                socket->write("0\r\n\r\n");
            socket->disconnectFromHost();
            connection.limit = -1; // done
        }
    }

    QThread m_thread;
    QObject *m_context = nullptr;
    quint16 m_port = 0;
    QString m_scheme;
    mutable QMutex m_mutex;
    QHash<QByteArray, HttpAnswer> m_answers;
    QList<HttpRequestRecord> m_requests;
};

} // namespace TestSupport
