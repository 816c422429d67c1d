// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_copy.h"

#include "picture_import.h"
#include "site_messages.h"
#include "system_errors.h"
#include "text.h"
#include "web_picture.h"

#include <QFile>
#include <QFileInfo>

namespace pkp {

namespace {

// Copies a picked picture into a folder through placePicture(), with a step in between that may
// replace its bytes by a version made for the web. copyPictureIn() passes readyForWeb() as that
// step only when shrinking is asked for. The suffix alone, in either case of letters, decides here
// which files skip it.
bool copiedAsItIs(const QString& picked)
{
    const QString suffix = QFileInfo(picked).suffix().toLower();
    return suffix == QLatin1String("gif") || suffix == QLatin1String("svg");
}

Result<std::optional<QByteArray>> readyForWeb(const QString& picked, int longSide)
{
    // Success with an empty optional, as opposed to a failure, means there are no new bytes and
    // the file is to be copied as it is.
    if (copiedAsItIs(picked))
        return std::optional<QByteArray>();
    QFile file(picked);
    QByteArray original;
    if (file.open(QIODevice::ReadOnly))
        original = file.readAll();
    // isOpen() catches a file that would not open, and error() one that opened but failed while
    // being read, so a partly read picture is not passed on.
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        return failure(text(msg::kPictureNotCopied) + QStringLiteral(" (") +
                       japaneseSystemError(file.errorString()) + QLatin1Char(')'));
    Result<QByteArray> ready = webPicture(original, longSide);
    if (!ready)
        return failure(ready.error());
    return std::optional<QByteArray>(std::move(*ready));
}

} // namespace

Result<QString> copyPictureIn(const QString& folder, const QString& picked,
                              const PictureCopying& copying)
{
    if (!copying.shrink)
        return placePicture(folder, picked);
    const int longSide = copying.longSide;
    return placePicture(folder, picked,
                        [longSide](const QString& file) { return readyForWeb(file, longSide); });
}

} // namespace pkp
