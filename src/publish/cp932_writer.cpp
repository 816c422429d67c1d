#include "cp932_writer.h"

#include "text_file.h"

#include <QString>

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

struct FastTable {
    std::array<std::uint32_t, 0x10000> entries{};
    std::vector<QByteArray> longForms;
    qsizetype mostBytesPerUnit = 3;
    bool asciiUnchanged = true;
};

std::uint32_t entryFor(const QByteArray& bytes, FastTable& table)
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
std::unique_ptr<FastTable> buildTable()
{
    auto table = std::make_unique<FastTable>();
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

const FastTable& fastTable()
{
    static const std::unique_ptr<FastTable> table = buildTable();
    return *table;
}

} // namespace

Cp932Writer::Cp932Writer(qsizetype expectedBytes)
    : out_(std::max<qsizetype>(expectedBytes, 64), Qt::Uninitialized)
{
}

char* Cp932Writer::room(qsizetype bytes)
{
    if (out_.size() - used_ < bytes)
        out_.resize(std::max(out_.size() * 2, used_ + bytes));
    return out_.data() + used_;
}

void Cp932Writer::text(QStringView text)
{
    const FastTable& table = fastTable();
    char* o = room(text.size() * table.mostBytesPerUnit);
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
        const char16_t c = *p++;
        const std::uint32_t entry = table.entries[c];
        const std::uint32_t count = entry >> 24;
        if (count <= 3) {
            // Writing three bytes is cheaper than choosing how many; room covers it.
            o[0] = char(entry);
            o[1] = char(entry >> 8);
            o[2] = char(entry >> 16);
            o += count;
            continue;
        }
        if (count == kLongForm) {
            const QByteArray& form = table.longForms[entry & 0xFFFFFF];
            o = std::copy(form.cbegin(), form.cend(), o);
            continue;
        }
        // A surrogate pair or a lone one: rare, so the encoder itself handles it.
        const bool paired = QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p);
        used_ = o - out_.data();
        encodeSlowly(QStringView(p - 1, paired ? 2 : 1));
        if (paired)
            ++p;
        o = room((end - p) * table.mostBytesPerUnit);
    }
    used_ = o - out_.data();
}

void Cp932Writer::encodeSlowly(QStringView piece)
{
    const QByteArray bytes = encodeCp932(piece.toString());
    std::memcpy(room(bytes.size()), bytes.constData(), std::size_t(bytes.size()));
    used_ += bytes.size();
}

void Cp932Writer::ascii(std::string_view markup)
{
    if (!fastTable().asciiUnchanged) {
        text(QString::fromLatin1(markup.data(), qsizetype(markup.size())));
        return;
    }
    std::memcpy(room(qsizetype(markup.size())), markup.data(), markup.size());
    used_ += qsizetype(markup.size());
}

QByteArray Cp932Writer::take()
{
    out_.resize(used_);
    used_ = 0;
    return std::move(out_);
}

QByteArray encodeCp932Fast(QStringView text)
{
    Cp932Writer writer(text.size() * 2);
    writer.text(text);
    return writer.take();
}

} // namespace pkp
