// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview_server.h"

#include "served_file.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMutex>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

#include <array>
#include <utility>

namespace pkp {

namespace {

using Method = QHttpServerRequest::Method;
using Status = QHttpServerResponder::StatusCode;

// Four 32-bit words from the system's random source, 128 bits in all, become 32 hex digits, which
// need no escaping in a URL.
QString randomToken()
{
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words.data()), sizeof words).toHex());
}

// Each preview shows the page as just written, never a copy the browser kept.
constexpr const char* kNoStore = "no-store";

void respond(QHttpServerResponder& responder, Status status, const QByteArray& type, qint64 length,
             const QByteArray& body)
{
    responder.writeStatusLine(status);
    responder.writeHeader("Content-Type", type);
    responder.writeHeader("Content-Length", QByteArray::number(length));
    responder.writeHeader("Cache-Control", kNoStore);
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    responder.writeBody(body);
}

void refuse(QHttpServerResponder& responder, Status status, bool withBody)
{
    const QByteArray body = QByteArray::number(int(status));
    respond(responder, status, "text/plain", body.size(), withBody ? body : QByteArray());
}

QByteArray forwardingPage(const QString& address)
{
    // The address is percent-encoded throughout, so it stands in the page as it is.
    const QByteArray to = address.toLatin1();
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
           "<meta name=\"referrer\" content=\"no-referrer\">"
           "<meta http-equiv=\"refresh\" content=\"0; url=" +
           to + "\"><script>location.replace(\"" + to + "\");</script></head>\n<body><a href=\"" +
           to + "\">" + to + "</a></body></html>\n";
}

// How much of a file is read at once, and how much may wait in the socket: a large file is
// never held whole.
constexpr qint64 kPiece = 256 * 1024;
constexpr qint64 kAhead = 1024 * 1024;

// Sends the rest of a file as the socket takes it; ends with the file or the connection.
class FileSender : public QObject {
public:
    FileSender(std::unique_ptr<QFile> file, QTcpSocket* socket)
        : QObject(socket), file_(std::move(file)), socket_(socket)
    {
        connect(socket, &QTcpSocket::bytesWritten, this, &FileSender::sendMore);
        sendMore();
    }

private:
    void sendMore()
    {
        while (socket_->bytesToWrite() < kAhead) {
            const QByteArray piece = file_->read(kPiece);
            // A file cut short meanwhile cannot keep its announced length: the answer ends.
            if (piece.isEmpty()) {
                if (!file_->atEnd())
                    socket_->abort();
                deleteLater();
                return;
            }
            socket_->write(piece);
        }
    }

    std::unique_ptr<QFile> file_;
    QTcpSocket* socket_;
};

} // namespace

// What the server shows, shared between the window's thread and the server's.
struct PreviewServer::Shown {
    mutable QMutex mutex;
    QString root;
    QString token;
};

class PreviewServer::Server : public QAbstractHttpServer {
public:
    explicit Server(std::shared_ptr<Shown> shown) : shown_(std::move(shown)) {}

    // The one name browsers give the address the server hands out.
    void answerAs(int port) { host_ = "127.0.0.1:" + QByteArray::number(port); }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        QHttpServerResponder responder = makeResponder(request, socket);
        const Method method = request.method();
        const bool withBody = method != Method::Head;
        // A page of another site reaching this port under a name of its own is refused.
        if (request.value("Host") != host_) {
            refuse(responder, Status::MisdirectedRequest, withBody);
            return true;
        }
        if (method != Method::Get && method != Method::Head) {
            refuse(responder, Status::MethodNotAllowed, true);
            return true;
        }
        QString root;
        QString token;
        {
            QMutexLocker lock(&shown_->mutex);
            root = shown_->root;
            token = shown_->token;
        }
        const std::optional<QString> file =
            servedFile(root, token, request.url().path(QUrl::FullyEncoded).toLatin1());
        auto content = std::make_unique<QFile>(file.value_or(QString()));
        if (!file || !content->open(QIODevice::ReadOnly)) {
            refuse(responder, Status::NotFound, withBody);
            return true;
        }
        const QByteArray type = contentTypeFor(*file);
        if (!withBody) {
            respond(responder, Status::Ok, type, content->size(), QByteArray());
            return true;
        }
        const qint64 size = content->size();
        const QByteArray first = content->read(kPiece);
        respond(responder, Status::Ok, type, size, first);
        if (first.size() < size)
            new FileSender(std::move(content), socket);
        return true;
    }

    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        QHttpServerResponder responder = makeResponder(request, socket);
        refuse(responder, Status::NotFound, true);
    }

private:
    std::shared_ptr<Shown> shown_;
    QByteArray host_;
};

// The server's own thread: the server lives and answers there until the thread ends.
class PreviewServer::Worker : public QThread {
public:
    explicit Worker(std::shared_ptr<Shown> shown) : shown_(std::move(shown)) {}

    int port = 0;
    QSemaphore ready;

protected:
    void run() override
    {
        Server server(shown_);
        port = server.listen(QHostAddress::LocalHost, 0);
        server.answerAs(port);
        ready.release();
        if (port != 0)
            exec();
    }

private:
    std::shared_ptr<Shown> shown_;
};

PreviewServer::PreviewServer() : shown_(std::make_shared<Shown>()) {}

PreviewServer::~PreviewServer()
{
    if (worker_) {
        worker_->quit();
        worker_->wait();
    }
    removeForwardingPages();
}

bool PreviewServer::start()
{
    if (worker_)
        return true;
    // A failure is tried again at the next preview; meanwhile the file is opened instead.
    auto worker = std::make_unique<Worker>(shown_);
    worker->start();
    worker->ready.acquire();
    if (worker->port == 0) {
        worker->wait();
        return false;
    }
    worker_ = std::move(worker);
    return true;
}

QString PreviewServer::addressOf(const QString& folder, const QString& file)
{
    if (!start())
        return {};
    QString token;
    {
        QMutexLocker lock(&shown_->mutex);
        if (shown_->token.isEmpty() || shown_->root != folder) {
            shown_->root = folder;
            shown_->token = randomToken();
        }
        token = shown_->token;
    }
    return QStringLiteral("http://127.0.0.1:%1/%2/%3")
        .arg(worker_->port)
        .arg(token, QString::fromLatin1(QUrl::toPercentEncoding(file, "/")));
}

QString PreviewServer::forwardingPageFor(const QString& folder, const QString& file)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString address = runtime.isEmpty() ? QString() : addressOf(folder, file);
    if (address.isEmpty())
        return {};
    QFile page(runtime + QStringLiteral("/pokopehtml-preview-") + randomToken().left(16) +
               QStringLiteral(".htm"));
    if (!page.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return {};
    const QByteArray bytes = forwardingPage(address);
    if (page.write(bytes) != bytes.size() || !page.flush()) {
        page.remove();
        return {};
    }
    forwardingPages_ << page.fileName();
    return page.fileName();
}

void PreviewServer::forgetSite()
{
    {
        QMutexLocker lock(&shown_->mutex);
        shown_->root.clear();
        shown_->token.clear();
    }
    removeForwardingPages();
}

void PreviewServer::removeForwardingPages()
{
    for (const QString& page : std::as_const(forwardingPages_))
        QFile::remove(page);
    forwardingPages_.clear();
}

int PreviewServer::port() const
{
    return worker_ ? worker_->port : 0;
}

QString PreviewServer::token() const
{
    QMutexLocker lock(&shown_->mutex);
    return shown_->token;
}

} // namespace pkp
