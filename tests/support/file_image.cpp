// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_image.h"

#include "project_fixture.h"
#include "sqlite_db.h"

namespace fixture {

namespace {

// Walks SQLite's b-tree pages in a byte copy of a file to find the spot to damage. Page numbers
// lead to page headers, and cell pointers lead on to child pages or records. The damage functions
// ask SQLite for the root page, change the copy and write it back whole. The two values here are
// the type byte that opens a page header.
constexpr int kInteriorTable = 0x05;
constexpr int kLeafTable = 0x0d;

} // namespace

FileImage::FileImage(const QByteArray& data) : bytes(data)
{
    // The page size is stored big-endian at offset 16. 65536 does not fit in two bytes and is
    // stored as 1; bytes 0x10 0x00 give 4096.
    const int stored = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
    pageSize = stored == 1 ? 65536 : stored;
}

int FileImage::u32(qsizetype offset) const
{
    return int((quint32(byteAt(offset)) << 24) | (quint32(byteAt(offset + 1)) << 16) |
               (quint32(byteAt(offset + 2)) << 8) | quint32(byteAt(offset + 3)));
}

// Leaves `offset` just past the number, so repeated calls step through a record. Eight bytes give
// seven bits each and a ninth gives all eight: 0x81 0x00 reads as 1, then (1 << 7) | 0 = 128.
qint64 FileImage::varint(qsizetype& offset) const
{
    qint64 value = 0;
    for (int i = 0; i < 9; ++i) {
        const int b = byteAt(offset++);
        if (i == 8)
            return (value << 8) | b;
        value = (value << 7) | (b & 0x7f);
        if (!(b & 0x80))
            break;
    }
    return value;
}

QList<int> FileImage::children(int page) const
{
    const qsizetype header = headerStart(page);
    QList<int> result;
    if (byteAt(header) != kInteriorTable)
        return result;
    // An interior header takes 12 bytes, then come the two-byte cell pointers, which count from
    // the page start, not from the header.
    const int cells = u16(header + 3);
    for (int i = 0; i < cells; ++i)
        result << u32(pageStart(page) + u16(header + 12 + 2 * i));
    // The rightmost child is kept in the header rather than in a cell, so it is added last to keep
    // the order.
    result << u32(header + 8);
    return result;
}

std::set<qint64> FileImage::rowids(int page) const
{
    const qsizetype header = headerStart(page);
    std::set<qint64> result;
    const int cells = u16(header + 3);
    for (int i = 0; i < cells; ++i) {
        qsizetype cell = pageStart(page) + u16(header + 8 + 2 * i);
        varint(cell); // payload size
        result.insert(varint(cell));
    }
    return result;
}

qsizetype FileImage::serialTypesOf(int root, qint64 rowid) const
{
    const qsizetype header = headerStart(root);
    if (byteAt(header) == kInteriorTable) {
        // Tries the children in turn instead of comparing keys, which costs little in a small
        // fixture.
        for (int child : children(root)) {
            if (const qsizetype found = serialTypesOf(child, rowid); found >= 0)
                return found;
        }
        return -1;
    }
    if (byteAt(header) != kLeafTable)
        return -1;
    const int cells = u16(header + 3);
    for (int i = 0; i < cells; ++i) {
        qsizetype cell = pageStart(root) + u16(header + 8 + 2 * i);
        varint(cell); // payload size
        if (varint(cell) != rowid)
            continue;
        varint(cell); // header size
        return cell;
    }
    return -1;
}

int rootPage(const QString& path, const char* table)
{
    pkp::Database db;
    if (!db.openExclusive(path))
        return 0;
    pkp::Statement query(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1");
    query.bind(1, QString::fromLatin1(table));
    return query.step() ? query.integer(0, 0) : 0;
}

bool damageRecordHeader(const QString& path, const char* table, qint64 rowid, int column)
{
    FileImage image(readBytes(path));
    qsizetype types = image.serialTypesOf(rootPage(path, table), rowid);
    if (types < 0)
        return false;
    // Serial types are varints of differing length, so the earlier columns have to be read to be
    // skipped.
    for (int i = 0; i < column; ++i)
        image.varint(types);
    // 0x7f: a text of 57 bytes, more than the short rows of a fixture hold.
    if (image.byteAt(types) & 0x80)
        return false;
    image.bytes[types] = '\x7f';
    return writeBytes(path, image.bytes);
}

bool damageMiddleLeaf(const QString& path, const char* table)
{
    FileImage image(readBytes(path));
    const QList<int> leaves = image.children(rootPage(path, table));
    if (leaves.size() < 3)
        return false;
    // Three leaves give index 1, so the victim has a neighbour on both sides.
    const int victim = leaves[leaves.size() / 2];
    image.bytes.replace(image.headerStart(victim), 64, QByteArray(64, '\xff'));
    return writeBytes(path, image.bytes);
}

} // namespace fixture
