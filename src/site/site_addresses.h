// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

// How the site check reads the addresses a page holds. Used by the check alone.
namespace pkp::address {

// The files and folders of the site, looked at one folder at a time as addresses lead into
// them, so that a site kept in a large folder costs no more than the folders its pages name.
// Safe to use from several threads.
class SiteFiles {
public:
    explicit SiteFiles(const QString& folder);

    enum Found { Here, OtherCase, Missing };
    // `name` relative to the folder ("img/a.gif"; "img/" asks for a folder). `actual` gets the
    // name as spelt on disk, `isFolder` whether it is one.
    Found find(const QString& name, QString* actual = nullptr, bool* isFolder = nullptr) const;

private:
    struct Listing {
        QHash<QString, bool> entries; // name → is a folder
        QHash<QString, QString> byLower;
    };
    const Listing& listing(const QString& folder) const;

    QByteArray root_;
    // A folder is listed once; its listing never changes after, so it is read unlocked.
    mutable std::shared_mutex mutex_;
    mutable QHash<QString, std::shared_ptr<const Listing>> listings_;
};

// Where a written address leads.
struct Target {
    enum Where : std::uint8_t {
        Skip,
        External,
        ComputerPath,
        Outside,
        Present,
        CaseDiffers,
        Absent
    };
    Where where = Skip;
    QString path;     // in the site: the name as looked for; External: the address
    QString actual;   // CaseDiffers: the name on disk
    QString fragment; // after "#", decoded
    bool samePage = false;
};

// An attribute value as a browser reads it: code page 932, character references, trimmed.
QString decodeValue(const QByteArray& bytes);

Target resolve(const QString& value, const SiteFiles& files);

// What browsers show in an <img>.
bool isBrowserPicture(QStringView name);
bool isPageName(const QString& name);

// Whether one of a page's names (as written) is `name`.
bool definesAnchor(const std::vector<QByteArray>& anchors, const QString& name);

} // namespace pkp::address
