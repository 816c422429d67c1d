/*
 * Keeps one unsaved page as a JSON object in a file beside the project and reads it back, the
 * writer and the reader sharing the same four keys.
 */
#include "kept_page.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace pkp {

QString keptPagePathFor(const QString& projectPath)
{
    return projectPath + QStringLiteral(".recovery");
}

Result<void> writeKeptPage(const QString& path, const KeptPage& kept)
{
    const QJsonObject object{{QStringLiteral("fileName"), kept.fileName},
                             {QStringLiteral("title"), kept.page.title},
                             {QStringLiteral("text"), kept.page.text},
                             {QStringLiteral("color"), kept.page.color}};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(file.errorString());
    // The result of write() needs no check of its own: after a failed write commit() fails too.
    // Until commit() succeeds, an earlier file at this path stays untouched.
    file.write(QJsonDocument(object).toJson());
    if (!file.commit())
        return failure(file.errorString());
    return {};
}

std::optional<KeptPage> readKeptPage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // Text that does not parse gives a null document, which is no object either, so broken files
    // end here.
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    KeptPage kept;
    kept.fileName = object.value(QStringLiteral("fileName")).toString();
    kept.page.title = object.value(QStringLiteral("title")).toString();
    kept.page.text = object.value(QStringLiteral("text")).toString();
    // A missing or non-numeric colour becomes 1; missing texts become empty strings.
    kept.page.color = object.value(QStringLiteral("color")).toInt(1);
    return kept;
}

} // namespace pkp
