// SPDX-License-Identifier: GPL-3.0-or-later
// Finds the module as a program installed in the given bin/ folder would, and uses each part
// once: the preview server, a transfer to a closed port, a keyring read without a keyring.
// Prints what failed and ends with 1, or ends with 0.
//   ondemand_probe <bin folder of an installed program>
#include "ondemand_module.h"
#include "prompter.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Any prompt here means a part could not be used.
class FailingPrompter : public pkp::Prompter {
public:
    void showWarning(const QString& prompt) override { complain(prompt); }
    pkp::Answer askYesNo(const QString& prompt) override { return complain(prompt); }
    pkp::Answer askYesNoCancel(const QString& prompt) override { return complain(prompt); }
    pkp::Answer askYesNoDefaultNo(const QString& prompt) override { return complain(prompt); }

private:
    pkp::Answer complain(const QString& prompt)
    {
        std::fprintf(stderr, "%s\n", prompt.toLocal8Bit().constData());
        return pkp::AnswerNone;
    }
};

int fail(const QString& what)
{
    std::fprintf(stderr, "ondemand_probe: %s\n", what.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2)
        return fail(QStringLiteral("usage: ondemand_probe <bin folder>"));
    const QString bin = QString::fromLocal8Bit(argv[1]);
    pkp::OnDemandModule module({bin, pkp::onDemandInstalledFolder(bin)});
    if (!module.parts())
        return fail(module.parts().error());

    QTemporaryDir site;
    QFile page(site.filePath(QStringLiteral("index.htm")));
    if (!page.open(QIODevice::WriteOnly) || page.write("<html></html>\r\n") < 0)
        return fail(QStringLiteral("cannot write a page"));
    page.close();
    FailingPrompter prompter;
    // The server, and its forwarding page with it, lasts as long as the serving does.
    const pkp::PageServing serving = pkp::onDemandPreview(module, prompter);
    const QString forwarding = serving.open(site.path() + u'/', QStringLiteral("index.htm"));
    QFile sendsOn(forwarding);
    if (forwarding.isEmpty() || !sendsOn.open(QIODevice::ReadOnly) ||
        !sendsOn.readAll().contains("url=http://127.0.0.1:"))
        return fail(QStringLiteral("the preview server did not start"));

    pkp::PublishRequest request;
    request.folder = site.path() + u'/';
    request.target.method = pkp::TransferMethod::Ftp;
    request.target.host = QStringLiteral("127.0.0.1");
    request.target.port = 9;
    request.target.user = QStringLiteral("user");
    request.target.folder = QStringLiteral("www");
    request.recordPath = site.filePath(QStringLiteral("site.qpt"));
    pkp::TransferObserver observer;
    if (pkp::onDemandPublishing(module)(request, observer).error().isEmpty())
        return fail(QStringLiteral("a transfer to a closed port succeeded"));

    // No session bus here: the keyring answers that it cannot be used, and nothing hangs.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    pkp::OnDemandKeyring keyring(module);
    (void)keyring.read(QStringLiteral("ondemand_probe"));
    std::printf("ondemand_probe: every part loaded and answered\n");
    return 0;
}
