// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page_preview.h"

#include <QFont>
#include <QObject>
#include <QTextBlock>
#include <QTextDocument>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

namespace pkp {

// A page's document as the preview shows it: pictures only from the site folder.
class PreviewDocument : public QTextDocument {
public:
    explicit PreviewDocument(const QString& folder) : folder_(folder) {}

    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString folder_;
};

// The bytes of a picture the page names, read from the site folder only, as the published
// page finds it; nothing for any other resource or place.
QVariant pictureFromFolder(const QString& folder, int type, const QUrl& name);

// Makes a page's document away from the window's thread, then lays it out on the window's
// thread in slices short enough that a key never waits for one. Only a document laid out
// whole is handed over; a request made meanwhile follows once the one under way is done.
class PreviewRender : public QObject {
    Q_OBJECT
public:
    struct Request {
        std::function<QString()> html; // run away from the window's thread
        QString folder;
        QFont font;
        qreal width = 0;
        bool ownPage = true; // the page being written, not another page of the site
    };
    struct Done {
        std::unique_ptr<PreviewDocument> document;
        PageColors colors;
        qint64 tookMs = 0;
        bool ownPage = true;
    };

    explicit PreviewRender(std::function<void(Done)> shown, QObject* parent = nullptr);
    ~PreviewRender() override;

    void start(Request request);
    bool busy() const { return busy_; }

private:
    void begin(Request request);
    void received(std::unique_ptr<PreviewDocument> document, PageColors colors, bool ownPage);
    void layOutSlice();
    void finish();

    std::function<void(Done)> shown_;
    QThreadPool maker_;
    bool busy_ = false;
    qint64 started_ = 0;
    std::optional<Request> next_;
    std::unique_ptr<PreviewDocument> document_;
    PageColors colors_;
    bool ownPage_ = true;
    QTextBlock toLayOut_;
};

} // namespace pkp
