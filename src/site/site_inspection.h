// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace pkp {

// What one place of a page is found to have.
enum class FindingKind : std::uint8_t {
    MissingLink,         // href to a file of the site that is not there
    LinkCase,            // href spelt in another letter case than the file
    LinkOutside,         // href leading out of the site folder
    LinkComputerPath,    // href written as a place on this computer
    MissingPicture,      // src that is not there
    PictureCase,         // src spelt in another letter case than the file
    PictureOutside,      // src out of the site folder
    PictureComputerPath, // src written as a place on this computer
    PictureUnquoted,     // a name that needs quotes, written without
    PictureType,         // a file browsers do not show as a picture
    MissingAnchor,       // "#name" that the target page does not define
    Unreadable,          // the page file itself cannot be read
    ExternalMissing,     // an outside address the host says is not there
    ExternalUnverified,  // an outside address that could not be confirmed either way
    NoAlt,               // advice: a picture without alt text
};

// Advice is listed apart and never counts as a fault.
bool isAdvice(FindingKind kind);

struct SiteFinding {
    QString file; // the page file, relative to the site folder ("index.htm", "qph00001.htm")
    int line = 0; // from 1: in the page text, or in the file where `inText` is false; 0: none
    bool inText = false;
    FindingKind kind = FindingKind::MissingLink;
    QString target; // the address or name as written
    QString detail; // the file as spelt on disk, the name after "#", the reason
};

// The Japanese text the list shows for it.
QString describeFinding(const SiteFinding& finding);

// An http or https address some pages lead to, with every place it stands.
struct ExternalLink {
    QString url;
    std::vector<SiteFinding> places; // file, line and inText of each place
};

struct SiteInspection {
    std::vector<SiteFinding> findings; // page by page, in line order; advice among them
    std::vector<ExternalLink> external;
    int faultCount() const;
};

// Checks index.htm and `pageFiles` (names relative to `folder`, which ends with "/") against the
// files of the folder. Reads every page once; nothing is written.
SiteInspection inspectSite(const QString& folder, const QStringList& pageFiles);

// A page file's bytes, refusing a symbolic link (it could lead out of the folder).
Result<QByteArray> readPageBytes(const QString& path);

} // namespace pkp
