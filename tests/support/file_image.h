// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <set>

// The b-tree of a closed project file read from its bytes, to damage one spot on purpose.
namespace fixture {

struct FileImage {
    QByteArray bytes;
    int pageSize = 0;

    explicit FileImage(const QByteArray& data);

    qsizetype pageStart(int page) const { return qsizetype(page - 1) * pageSize; }
    qsizetype headerStart(int page) const { return pageStart(page) + (page == 1 ? 100 : 0); }
    int byteAt(qsizetype offset) const { return uchar(bytes[offset]); }
    int u16(qsizetype offset) const { return (byteAt(offset) << 8) | byteAt(offset + 1); }
    int u32(qsizetype offset) const;
    qint64 varint(qsizetype& offset) const;

    // The child pages of an interior table page, left to right; empty for a leaf.
    QList<int> children(int page) const;
    // The rowids held by a leaf table page.
    std::set<qint64> rowids(int page) const;
    // Where the record header of `rowid` lists its columns' serial types, below `root`;
    // -1 when no leaf holds the row.
    qsizetype serialTypesOf(int root, qint64 rowid) const;
};

// The first page of a table's b-tree, 0 when the file or the table cannot be read.
int rootPage(const QString& path, const char* table);

// Gives the row's column `column` a text serial type far longer than its record, as one
// changed byte on the disk would: the row then fails to read with SQLITE_CORRUPT.
bool damageRecordHeader(const QString& path, const char* table, qint64 rowid, int column);

// Overwrites the page header of the middle leaf of a table spread over several pages.
bool damageMiddleLeaf(const QString& path, const char* table);

} // namespace fixture
