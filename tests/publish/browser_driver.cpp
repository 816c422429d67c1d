// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser_driver.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>
#include <QWebSocket>

#include <unistd.h>

namespace pkp::test {

namespace {

// Guards, never measures: a browser answers in far less.
constexpr int kStartMs = 60000;
constexpr int kCallMs = 60000;

// Runs events until `done` holds or `ms` pass.
bool waitFor(const std::function<bool()>& done, int ms)
{
    // The condition is tested before the guard, so one that already holds returns true without
    // running any events. Each pass handles events for at most about 50 ms and then tests again,
    // which matters for conditions no event announces, such as a file that appears on disk.
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(ms);
    while (!done()) {
        if (!guard.isActive())
            return false;
        loop.processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

} // namespace

BrowserDriver::BrowserDriver(Kind kind, QString program, QString profile)
    : kind_(kind), program_(std::move(program)), profile_(std::move(profile))
{
}

// The socket is dropped first, without a closing handshake, and then the browser is killed.
// Waiting for its end keeps the process from outliving this object; the wait is limited to ten
// seconds.
BrowserDriver::~BrowserDriver()
{
    if (socket_)
        socket_->abort();
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

// Works in a fixed order: start the process, learn its address, connect, then get hold of one
// page. Each step needs the one before. On failure the reason is written through error, which must
// therefore not be null.
bool BrowserDriver::start(QString* error)
{
    QDir().mkpath(profile_);
    QStringList arguments;
    if (kind_ == Kind::Chromium) {
        // Port 0 lets the browser pick a free port, so runs side by side do not collide;
        // waitForAddress finds out which one it took.
        arguments = {QStringLiteral("--headless"),
                     QStringLiteral("--disable-gpu"),
                     QStringLiteral("--no-first-run"),
                     QStringLiteral("--disable-background-networking"),
                     QStringLiteral("--disable-component-update"),
                     QStringLiteral("--disable-sync"),
                     QStringLiteral("--hide-scrollbars"),
                     QStringLiteral("--remote-debugging-port=0"),
                     QStringLiteral("--user-data-dir=") + profile_,
                     QStringLiteral("about:blank")};
        // The browser's sandbox refuses to start as root, and only then is it left out.
        if (::geteuid() == 0)
            arguments.prepend(QStringLiteral("--no-sandbox"));
    } else {
        QFile prefs(profile_ + QStringLiteral("/user.js"));
        if (prefs.open(QIODevice::WriteOnly))
            prefs.write("user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                        "user_pref(\"app.update.disabledForTesting\", true);\n"
                        "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
                        "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n");
        // The browser reads user.js as it starts, so the file has to be closed, and thereby
        // written out, before the process is launched.
        prefs.close();
        arguments = {QStringLiteral("--headless"),
                     QStringLiteral("--no-remote"),
                     QStringLiteral("--profile"),
                     profile_,
                     QStringLiteral("--remote-debugging-port=0"),
                     QStringLiteral("about:blank")};
    }
    // Both output channels go into one, so that waitForAddress sees the announced address and the
    // log keeps any error text.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.start(program_, arguments);
    if (!process_.waitForStarted(kStartMs)) {
        *error = process_.errorString();
        return false;
    }
    const QString address = waitForAddress();
    if (address.isEmpty() || !connectTo(address)) {
        *error = QStringLiteral("no remote protocol: ") + log_.right(2000);
        return false;
    }
    // The Chromium address belongs to the browser as a whole, so a page is created and attached
    // to. session_ is still empty during these two calls, which sends them to the browser itself.
    // With flatten set, later messages reach the page simply by carrying its session id.
    if (kind_ == Kind::Chromium) {
        const QJsonObject target =
            call(QStringLiteral("Target.createTarget"), {{"url", "about:blank"}});
        const QJsonObject attached =
            call(QStringLiteral("Target.attachToTarget"),
                 {{"targetId", target.value("targetId").toString()}, {"flatten", true}});
        session_ = attached.value("sessionId").toString();
    } else {
        // This protocol accepts page commands only within a session, so one is opened first. Here
        // session_ holds the id of the first browsing context, which goes into the parameters of
        // each command and not beside them.
        call(QStringLiteral("session.new"), {{"capabilities", QJsonObject()}});
        const QJsonObject tree = call(QStringLiteral("browsingContext.getTree"), {});
        session_ = tree.value("contexts").toArray().at(0).toObject().value("context").toString();
    }
    // A failed call gives an empty object, and so an empty id, so failures of the calls above end
    // up here.
    if (session_.isEmpty()) {
        *error = QStringLiteral("no page: ") + log_.right(2000);
        return false;
    }
    return true;
}

QString BrowserDriver::waitForAddress()
{
    QString address;
    const QString portFile = profile_ + QStringLiteral("/DevToolsActivePort");
    waitFor(
        [&] {
            log_ += QString::fromUtf8(process_.readAll());
            if (kind_ == Kind::Chromium) {
                QFile file(portFile);
                if (file.open(QIODevice::ReadOnly)) {
                    const QStringList lines = QString::fromLatin1(file.readAll()).split('\n');
                    if (lines.size() >= 2 && !lines[1].isEmpty())
                        address = QStringLiteral("ws://127.0.0.1:%1%2").arg(lines[0], lines[1]);
                }
            } else {
                static const QRegularExpression listening(
                    QStringLiteral("WebDriver BiDi listening on (ws://[0-9.:]+)"));
                // The whole log is searched, not just the newest piece, so a line that arrives in
                // two parts is still found.
                const QRegularExpressionMatch found = listening.match(log_);
                if (found.hasMatch())
                    address = found.captured(1) + QStringLiteral("/session");
            }
            // A browser that has exited will not announce anything more, so the wait ends early
            // with an empty address.
            return !address.isEmpty() || process_.state() == QProcess::NotRunning;
        },
        kStartMs);
    return address;
}

bool BrowserDriver::connectTo(const QString& address)
{
    socket_ = std::make_unique<QWebSocket>();
    bool connected = false;
    bool failed = false;
    QObject::connect(socket_.get(), &QWebSocket::connected, [&] { connected = true; });
    QObject::connect(socket_.get(), QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error),
                     [&] { failed = true; });
    socket_->open(QUrl(address));
    waitFor([&] { return connected || failed; }, kStartMs);
    return connected;
}

// Sends one command and runs events until its answer arrives. An error answer, a closed socket and
// a timeout all give an empty object; only the error answer is noted in the log.
QJsonObject BrowserDriver::call(const QString& method, const QJsonObject& params)
{
    const int id = ++nextId_;
    QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
    if (kind_ == Kind::Chromium && !session_.isEmpty())
        message.insert("sessionId", session_);
    std::optional<QJsonObject> answer;
    const QMetaObject::Connection received =
        QObject::connect(socket_.get(), &QWebSocket::textMessageReceived, [&](const QString& text) {
            const QJsonObject reply = QJsonDocument::fromJson(text.toUtf8()).object();
            // Events and answers to other calls come over the same socket; the id picks out the
            // answer to this one.
            if (reply.value("id").toInt() != id)
                return;
            if (reply.contains("error"))
                log_ += method + QStringLiteral(": ") +
                        QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)) +
                        '\n';
            answer = reply.value("result").toObject();
        });
    socket_->sendTextMessage(
        QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    waitFor([&] { return answer.has_value() || !socket_->isValid(); }, kCallMs);
    // The handler refers to locals of this call, so it must be gone before the function returns.
    QObject::disconnect(received);
    return answer.value_or(QJsonObject());
}

bool BrowserDriver::emulate(int width, int height, bool phone)
{
    if (kind_ != Kind::Chromium)
        return false;
    const QJsonObject metrics{{"width", width},
                              {"height", height},
                              {"deviceScaleFactor", phone ? 3 : 1},
                              {"mobile", phone}};
    call(QStringLiteral("Emulation.setDeviceMetricsOverride"), metrics);
    call(QStringLiteral("Emulation.setTouchEmulationEnabled"), {{"enabled", phone}});
    return true;
}

bool BrowserDriver::open(const QString& url)
{
    if (kind_ == Kind::Chromium) {
        call(QStringLiteral("Page.navigate"), {{"url", url}});
        // Loaded once the new document is complete at the address asked for.
        return waitFor(
            [&] {
                // Page.navigate can answer before the page has loaded, so the page itself is asked
                // again and again. The address is compared in its encoded form, as location.href
                // gives it: あ appears as %E3%81%82. A page that redirects elsewhere never matches
                // and gives false once the time is up.
                return evaluate(QStringLiteral(
                           "document.readyState === 'complete' ? location.href : ''")) ==
                       QUrl(url).toString(QUrl::FullyEncoded);
            },
            kCallMs);
    }
    const QJsonObject done = call(QStringLiteral("browsingContext.navigate"),
                                  {{"context", session_}, {"url", url}, {"wait", "complete"}});
    // With wait set to complete the answer comes after loading, so no polling is needed. A failed
    // call gives an empty object, which has no url.
    return done.contains("url");
}

QString BrowserDriver::evaluate(const QString& expression)
{
    if (kind_ == Kind::Chromium) {
        const QJsonObject result = call(QStringLiteral("Runtime.evaluate"),
                                        {{"expression", expression}, {"returnByValue", true}});
        // call has already taken off the outer result; this one is the evaluated value. Only
        // strings come through: an expression that yields the number 5 gives an empty string, so
        // it has to convert its value itself.
        return result.value("result").toObject().value("value").toString();
    }
    const QJsonObject result =
        call(QStringLiteral("script.evaluate"), {{"expression", expression},
                                                 {"target", QJsonObject{{"context", session_}}},
                                                 {"awaitPromise", false}});
    return result.value("result").toObject().value("value").toString();
}

QByteArray BrowserDriver::screenshot()
{
    const QJsonObject shot = call(QStringLiteral("Page.captureScreenshot"), {{"format", "png"}});
    // The picture arrives as Base64 text. If the call fails there is no data and the result is
    // empty.
    return QByteArray::fromBase64(shot.value("data").toString().toLatin1());
}

} // namespace pkp::test
