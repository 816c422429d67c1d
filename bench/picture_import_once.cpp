// SPDX-License-Identifier: GPL-3.0-or-later
// One picture copied into a site folder in a process of its own, which then prints the most
// memory it held (KiB), so that nothing the benchmark made before counts.
#include "picture_copy.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    const pkp::Result<QString> placed = pkp::copyPictureIn(args[1], args[2], {true, 1200});
    if (!placed) {
        std::fprintf(stderr, "%s\n", qPrintable(placed.error()));
        return 1;
    }
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 1;
    const QRegularExpression peak(QStringLiteral("VmHWM:\\s*(\\d+)"));
    const QRegularExpressionMatch match = peak.match(QString::fromLatin1(status.readAll()));
    std::printf("%s\n", qPrintable(match.captured(1)));
    return match.hasMatch() ? 0 : 1;
}
