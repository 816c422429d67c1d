/*
 * Keeps one unsaved page on disk as a JSON object and reads it back; writer and reader share four
 * key names, so a key changed in one must change in the other.
 */
#include "page_draft.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace pkp {

QString draftPathFor(const QString& projectPath)
{
    return projectPath + QStringLiteral(".recovery");
}

Result<void> writeDraft(const QString& path, const PageDraft& draft)
{
    const QJsonObject object{{QStringLiteral("fileName"), draft.fileName},
                             {QStringLiteral("title"), draft.title},
                             {QStringLiteral("text"), draft.text},
                             {QStringLiteral("color"), draft.color}};
    // The old draft is replaced only in commit(), which also fails if the write before it did, so
    // an error leaves the earlier draft whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(file.errorString());
    file.write(QJsonDocument(object).toJson());
    if (!file.commit())
        return failure(file.errorString());
    return {};
}

std::optional<PageDraft> readDraft(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // Text that does not parse gives a null document, so this test covers it too.
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    PageDraft draft;
    draft.fileName = object.value(QStringLiteral("fileName")).toString();
    draft.title = object.value(QStringLiteral("title")).toString();
    draft.text = object.value(QStringLiteral("text")).toString();
    // A missing or non-numeric colour becomes 1.
    draft.color = object.value(QStringLiteral("color")).toInt(1);
    return draft;
}

} // namespace pkp
