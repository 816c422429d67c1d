// SPDX-License-Identifier: GPL-3.0-or-later
#include "cp932_writer.h"

#include "text_file.h"

#include <QString>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace pkp {

namespace {

// An entry holds up to three bytes with their count in the top byte, or names a longer form
// (a numeric reference) kept aside, or marks a surrogate, whose meaning depends on its peer.
constexpr std::uint32_t kLongForm = 0xFE;
constexpr std::uint32_t kSurrogate = 0xFF;

} // namespace

struct Cp932Table {
    std::array<std::uint32_t, 0x10000> entries{};
    std::vector<QByteArray> longForms;
    qsizetype mostBytesPerUnit = 3;
    bool asciiUnchanged = true;
};

namespace {

std::uint32_t entryFor(const QByteArray& bytes, Cp932Table& table)
{
    if (bytes.size() > 3) {
        table.longForms.push_back(bytes);
        table.mostBytesPerUnit = std::max(table.mostBytesPerUnit, bytes.size());
        return kLongForm << 24 | std::uint32_t(table.longForms.size() - 1);
    }
    std::uint32_t entry = std::uint32_t(bytes.size()) << 24;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        entry |= std::uint32_t(std::uint8_t(bytes[i])) << (8 * i);
    return entry;
}

// Read out of the encoder itself, one character at a time, so the two cannot disagree.
std::unique_ptr<Cp932Table> buildTable()
{
    auto table = std::make_unique<Cp932Table>();
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            table->entries[c] = kSurrogate << 24;
            continue;
        }
        const QByteArray bytes = encodeCp932(QString(QChar(char16_t(c))));
        table->entries[c] = entryFor(bytes, *table);
        if (c < 0x80 && bytes != QByteArray(1, char(c)))
            table->asciiUnchanged = false;
    }
    return table;
}

const Cp932Table& fastTable()
{
    static const std::unique_ptr<Cp932Table> table = buildTable();
    return *table;
}

} // namespace

Cp932Writer::Cp932Writer(QByteArray& buffer, qsizetype expectedBytes)
    : out_(buffer), table_(fastTable()), asciiUnchanged_(table_.asciiUnchanged)
{
    // Whatever room the buffer had is used again; nothing written before is kept.
    out_.resize(std::max({out_.capacity(), expectedBytes, qsizetype(64)}));
    cur_ = out_.data();
    end_ = cur_ + out_.size();
}

void Cp932Writer::grow(qsizetype bytes)
{
    const qsizetype used = cur_ - out_.data();
    out_.resize(std::max(out_.size() * 2, used + bytes));
    cur_ = out_.data() + used;
    end_ = out_.data() + out_.size();
}

void Cp932Writer::text(QStringView text)
{
    // One byte more than the text can take: each entry is stored four bytes at a time.
    reserve(text.size() * table_.mostBytesPerUnit + 1);
    const std::uint32_t* const entries = table_.entries.data();
    char* o = cur_;
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
        const char16_t c = *p++;
        const std::uint32_t entry = entries[c];
        const std::uint32_t count = entry >> 24;
        if (count <= 3) {
            // The bytes sit in the entry's low end in writing order; the rest is overwritten.
            const std::uint32_t bytes = qToLittleEndian(entry);
            std::memcpy(o, &bytes, 4);
            o += count;
            continue;
        }
        if (count == kLongForm) {
            const QByteArray& form = table_.longForms[entry & 0xFFFFFF];
            o = std::copy(form.cbegin(), form.cend(), o);
            continue;
        }
        // A surrogate pair or a lone one: rare, so the encoder itself handles it.
        const bool paired = QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p);
        cur_ = o;
        encodeSlowly(QStringView(p - 1, paired ? 2 : 1));
        if (paired)
            ++p;
        reserve((end - p) * table_.mostBytesPerUnit + 1);
        o = cur_;
    }
    cur_ = o;
}

void Cp932Writer::encodeSlowly(QStringView piece)
{
    const QByteArray bytes = encodeCp932(piece.toString());
    reserve(bytes.size());
    std::memcpy(cur_, bytes.constData(), std::size_t(bytes.size()));
    cur_ += bytes.size();
}

void Cp932Writer::asciiThroughTable(std::string_view markup)
{
    text(QString::fromLatin1(markup.data(), qsizetype(markup.size())));
}

qsizetype Cp932Writer::finish()
{
    const qsizetype used = cur_ - out_.data();
    out_.resize(used);
    cur_ = end_ = nullptr;
    return used;
}

QByteArray encodeCp932Fast(QStringView text)
{
    QByteArray out;
    Cp932Writer writer(out, text.size() * 2);
    writer.text(text);
    writer.finish();
    return out;
}

} // namespace pkp
