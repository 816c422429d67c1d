// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <memory>

class QWebSocket;

namespace pkp::test {

// A real headless browser driven over its own remote protocol: Chromium's DevTools protocol
// or Firefox's WebDriver BiDi. Every wait is a guard against a browser that hangs.
class BrowserDriver {
public:
    enum class Kind { Chromium, Firefox };

    BrowserDriver(Kind kind, QString program, QString profile);
    ~BrowserDriver();
    BrowserDriver(const BrowserDriver&) = delete;
    BrowserDriver& operator=(const BrowserDriver&) = delete;

    // Starts the browser with one page open; the error says why not.
    bool start(QString* error);
    // Chromium only: the page as a phone of `width` × `height` CSS pixels shows it, or as a
    // desktop window.
    bool emulate(int width, int height, bool phone);
    // Opens `url` and waits until it has loaded.
    bool open(const QString& url);
    // The value of `expression` (which must give a string), or a null string.
    QString evaluate(const QString& expression);
    // Chromium only: the viewport as a PNG.
    QByteArray screenshot();

    QString log() const { return log_; }

private:
    QJsonObject call(const QString& method, const QJsonObject& params);
    bool connectTo(const QString& address);
    QString waitForAddress();

    Kind kind_;
    QString program_;
    QString profile_;
    QProcess process_;
    std::unique_ptr<QWebSocket> socket_;
    QString session_; // Chromium: the page's session; Firefox: the browsing context
    int nextId_ = 0;
    QString log_;
};

} // namespace pkp::test
