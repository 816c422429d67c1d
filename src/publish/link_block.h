// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page_changes.h"
#include "project_types.h"

#include <QByteArray>

#include <optional>
#include <span>
#include <vector>

namespace pkp {

class Cp932Writer;

// One link line of index.htm, the pages' and the back link's alike.
void writeLinkLine(Cp932Writer& out, QStringView target, QStringView caption);

// The encoded link lines of the pages, kept from one index to the next: only the lines of
// rows that differ from the last call are encoded again, the rest are copied as they were.
class LinkBlock {
public:
    // What one update did to the block: `removed` bytes at `at` gave way to `inserted`.
    struct Edit {
        qsizetype at = 0;
        qsizetype removed = 0;
        QByteArray inserted;
        bool none() const { return removed == 0 && inserted.isEmpty(); }
    };

    // Exactly what writeLinkLine gives for each page, one line after another.
    const QByteArray& bytesFor(std::span<const PageRow> pages);
    // Makes the block hold the lines of `pages`, and says which bytes changed.
    Edit update(std::span<const PageRow> pages);
    const QByteArray& bytes() const { return block_; }
    // The changes of the list the updates come from: rows they show alike go uncompared.
    void followChanges(const PageChangeLog* changes) { changes_ = changes; }

private:
    std::vector<PageRow> rows_;   // the pages the block holds
    std::vector<qsizetype> ends_; // where each row's line ends in block_
    QByteArray block_;
    const PageChangeLog* changes_ = nullptr;
    std::optional<std::uint64_t> revision_; // the list's revision the block holds
};

} // namespace pkp
