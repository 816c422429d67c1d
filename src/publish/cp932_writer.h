// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringView>

#include <cstring>
#include <string_view>

namespace pkp {

struct Cp932Table;

// Puts code page 932 bytes straight into one buffer, byte for byte what encodeCp932 gives
// for the same text, references for unencodable characters included. The buffer keeps its
// room from one use to the next, so a writer that runs at every commit allocates nothing.
class Cp932Writer {
public:
    explicit Cp932Writer(QByteArray& buffer, qsizetype expectedBytes = 0);

    // Bytes already encoded, as they stand.
    void bytes(QByteArrayView encoded)
    {
        // An empty view may hold no pointer at all, which memcpy must never be given.
        if (encoded.isEmpty())
            return;
        reserve(encoded.size());
        std::memcpy(cur_, encoded.data(), std::size_t(encoded.size()));
        cur_ += encoded.size();
    }

    void text(QStringView text);
    // Fixed markup of 7-bit characters only.
    void ascii(std::string_view markup)
    {
        if (!asciiUnchanged_) {
            asciiThroughTable(markup);
            return;
        }
        if (markup.empty())
            return;
        reserve(qsizetype(markup.size()));
        std::memcpy(cur_, markup.data(), markup.size());
        cur_ += markup.size();
    }
    qsizetype written() const { return cur_ - out_.constData(); }
    // Cuts the buffer to what was written and gives its size.
    qsizetype finish();

private:
    void reserve(qsizetype bytes)
    {
        if (end_ - cur_ < bytes)
            grow(bytes);
    }
    void grow(qsizetype bytes);
    void asciiThroughTable(std::string_view markup);
    void encodeSlowly(QStringView piece);

    QByteArray& out_;
    const Cp932Table& table_;
    bool asciiUnchanged_;
    char* cur_ = nullptr;
    char* end_ = nullptr;
};

// The same bytes as encodeCp932, through the writer's table.
QByteArray encodeCp932Fast(QStringView text);

} // namespace pkp
