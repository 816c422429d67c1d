// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <vector>

// How the site check reads the addresses a page holds. Used by the check alone.
namespace pkp::address {

// The files and folders of the site, by their names relative to it ("img/a.gif", "img/").
class SiteFiles {
public:
    explicit SiteFiles(const QString& folder);

    bool contains(const QString& name) const { return names_.contains(name); }
    // The name as spelt on disk of one that differs only in letter case; empty when none.
    QString otherCase(const QString& name) const;

private:
    void list(const QByteArray& path, const QString& prefix);

    QSet<QString> names_;
    mutable QHash<QString, QString> byLowerName_;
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
bool isBrowserPicture(const QString& name);
bool isPageName(const QString& name);

// Whether one of a page's names (as written) is `name`.
bool definesAnchor(const std::vector<QByteArray>& anchors, const QString& name);

} // namespace pkp::address
