// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace pkp {

// How pictures from outside go into the site, as the image dialog sets it.
struct PictureCopying {
    static constexpr int kDefaultLongSide = 1200;
    static constexpr int kShortestSide = 100;
    static constexpr int kLongestSide = 10000;
    bool shrink = true; // off: copied byte for byte, as they are
    int longSide = kDefaultLongSide;
    bool operator==(const PictureCopying&) const = default;
};

// A name a page can show as a picture: .png .jpg .jpeg .gif .webp .svg, letter case aside.
bool isPictureFileName(const QString& name);

// The name a picture from outside takes in `folder`: its own when it is free and safe for a
// web server (ASCII letters, digits, "-", "_", "."; not hidden), else the first free
// "img0001" + its extension in lower case.
QString freePictureName(const QString& folder, const QString& ownName);

// A picked picture as the page refers to it. One inside `folder` (where it really lies) is
// named relative to it; one outside is first copied in under freePictureName(), never over a
// file that is there. Fails with the reason when it is no picture or the copy fails; nothing
// is left behind then.
Result<QString> placePicture(const QString& folder, const QString& picked);

// What a picture from outside becomes in the site: the bytes to write in its place, or none
// to copy it as it is. Called once, before a name is taken; its failure is the placing's.
using PicturePreparer = std::function<Result<std::optional<QByteArray>>(const QString& picked)>;

// As above, but a picture from outside is written as `prepare` makes it, under the same rules.
Result<QString> placePicture(const QString& folder, const QString& picked,
                             const PicturePreparer& prepare);

// The name placePicture() would give `picked` now, without copying; the same refusals.
Result<QString> plannedPictureName(const QString& folder, const QString& picked);

// Whether `name` is written as a place on this computer ("~/…", "/home/…", "C:\…", "\\…",
// "file:…") rather than as a name within the site.
bool isComputerPath(const QString& name);

// Where a typed picture name leads, seen from the site folder.
struct TypedPicture {
    enum Where { InSite, Missing, Outside };
    Where where = Missing;
    QString name; // InSite: the name to insert (a computer path inside the site made relative)
    QString file; // Outside: the file on this computer, to copy in
};
TypedPicture locateTypedPicture(const QString& folder, const QString& typed);

} // namespace pkp
