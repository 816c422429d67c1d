// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview_server.h"

#include "served_file.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUrl>

#include <array>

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

void respond(QHttpServerResponder& responder, Status status, const QByteArray& type,
             const QByteArray& body, bool withBody)
{
    responder.writeStatusLine(status);
    responder.writeHeader("Content-Type", type);
    // The length is that of the full body even when none is sent, so a HEAD request learns the
    // size a GET would bring.
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    // Each preview shows the page as just written, never a copy the browser kept.
    responder.writeHeader("Cache-Control", "no-store");
    // Makes browsers keep to the declared type instead of guessing one from the content.
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    responder.writeBody(withBody ? body : QByteArray());
}

} // namespace

class PreviewServer::Server : public QAbstractHttpServer {
public:
    // Replaced by addressOf() at each call while the token stays the same, so an address handed
    // out earlier is then looked up in the new folder.
    QString root;
    const QString token = randomToken();
    int port = 0;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        QHttpServerResponder responder = makeResponder(request, socket);
        const Method method = request.method();
        if (method != Method::Get && method != Method::Head) {
            respond(responder, Status::MethodNotAllowed, "text/plain", "405", true);
            // True means the request has been answered; false would pass it on to
            // missingHandler().
            return true;
        }
        const bool withBody = method == Method::Get;
        // The path goes in still percent-encoded, so that servedFile() can tell an escaped slash
        // from a separator. A query string is not part of path() and has no effect.
        const std::optional<QString> file =
            servedFile(root, token, request.url().path(QUrl::FullyEncoded).toLatin1());
        QFile content(file.value_or(QString()));
        // A wrong token, a path that names no servable file and a file that cannot be opened all
        // get the same 404. The order matters: without a file, open() is not tried.
        if (!file || !content.open(QIODevice::ReadOnly)) {
            respond(responder, Status::NotFound, "text/plain", "404", withBody);
            return true;
        }
        respond(responder, Status::Ok, contentTypeFor(*file), content.readAll(), withBody);
        return true;
    }

    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        QHttpServerResponder responder = makeResponder(request, socket);
        respond(responder, Status::NotFound, "text/plain", "404", true);
    }
};

PreviewServer::PreviewServer() = default;
PreviewServer::~PreviewServer() = default;

bool PreviewServer::start()
{
    if (server_)
        return true;
    // A failure is tried again at the next preview; meanwhile the file is opened instead.
    auto server = std::make_unique<Server>();
    // Port 0 asks the system for a free one; listen() returns the port it got, or 0 on failure.
    server->port = server->listen(QHostAddress::LocalHost, 0);
    if (server->port == 0)
        return false;
    // Stored only once it listens, so a null server_ means not running, which port() and token()
    // rely on.
    server_ = std::move(server);
    return true;
}

QString PreviewServer::addressOf(const QString& folder, const QString& file)
{
    if (!start())
        return {};
    server_->root = folder;
    // Slashes stay as separators while other special characters are escaped: "a b/c.htm" becomes
    // "a%20b/c.htm". The token and the name go in through one arg() call, so that "%20" is not
    // taken for a placeholder.
    return QStringLiteral("http://127.0.0.1:%1/%2/%3")
        .arg(server_->port)
        .arg(server_->token, QString::fromLatin1(QUrl::toPercentEncoding(file, "/")));
}

int PreviewServer::port() const
{
    return server_ ? server_->port : 0;
}

QString PreviewServer::token() const
{
    return server_ ? server_->token : QString();
}

} // namespace pkp
