// SPDX-License-Identifier: GPL-3.0-or-later
#include "kept_page.h"

#include "folder_bounds.h"
#include "text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace pkp {

namespace {

// Keeps an unsaved page and the main window's typed fields as two small JSON files beside the
// project file. Both writers go through writeObject and so replace an old file whole; both readers
// go through readObject, which gives nullopt for whatever is not a JSON object. The field writer
// and reader share these three keys, so changing one makes field files already on disk read as
// none.
const QString kMainTitle = QStringLiteral("mainTitle");
const QString kBackName = QStringLiteral("backName");
const QString kBackUrl = QStringLiteral("backUrl");

Result<void> writeObject(const QString& path, const QJsonObject& object)
{
    return writeFileBytes(path, QJsonDocument(object).toJson());
}

// A name that leads out of the project's folder holds nothing this program kept there.
std::optional<QJsonObject> readObject(const QString& path)
{
    if (!isInsideFolder(path, QFileInfo(path).absolutePath()))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // fromJson gives a null document for empty or broken text, so this one test refuses that as
    // well as an array.
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

QString keptPagePathFor(const QString& projectPath)
{
    // Added to the whole name, so "a.qph" gives "a.qph.recovery", which a search for "*.qph" does
    // not find.
    return projectPath + QStringLiteral(".recovery");
}

QString keptFieldsPathFor(const QString& projectPath)
{
    return projectPath + QStringLiteral(".main.recovery");
}

Result<void> writeKeptPage(const QString& path, const KeptPage& kept)
{
    return writeObject(path, {{QStringLiteral("fileName"), kept.fileName},
                              {QStringLiteral("title"), kept.page.title},
                              {QStringLiteral("text"), kept.page.text},
                              {QStringLiteral("color"), kept.page.color}});
}

std::optional<KeptPage> readKeptPage(const QString& path)
{
    const std::optional<QJsonObject> object = readObject(path);
    if (!object)
        return std::nullopt;
    KeptPage kept;
    kept.fileName = object->value(QStringLiteral("fileName")).toString();
    kept.page.title = object->value(QStringLiteral("title")).toString();
    kept.page.text = object->value(QStringLiteral("text")).toString();
    // A missing colour, or one that is not a whole number, becomes 1; missing texts become empty,
    // so any JSON object is taken as a page.
    kept.page.color = object->value(QStringLiteral("color")).toInt(1);
    return kept;
}

Result<void> writeKeptFields(const QString& path, const KeptFields& kept)
{
    return writeObject(
        path, {{kMainTitle, kept.mainTitle}, {kBackName, kept.backName}, {kBackUrl, kept.backUrl}});
}

std::optional<KeptFields> readKeptFields(const QString& path)
{
    const std::optional<QJsonObject> object = readObject(path);
    if (!object)
        return std::nullopt;
    for (const QString& key : {kMainTitle, kBackName, kBackUrl}) {
        // A missing key gives an undefined value, which is no string; an empty text is one and
        // passes.
        if (!object->value(key).isString())
            return std::nullopt;
    }
    return KeptFields{object->value(kMainTitle).toString(), object->value(kBackName).toString(),
                      object->value(kBackUrl).toString()};
}

} // namespace pkp
