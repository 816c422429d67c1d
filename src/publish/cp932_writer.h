#pragma once

#include <QByteArray>
#include <QStringView>

#include <string_view>

namespace pkp {

// Puts code page 932 bytes straight into one growing buffer, byte for byte what
// encodeCp932 gives for the same text, references for unencodable characters included.
class Cp932Writer {
public:
    explicit Cp932Writer(qsizetype expectedBytes = 0);

    void text(QStringView text);
    // Fixed markup of 7-bit characters only.
    void ascii(std::string_view markup);
    qsizetype size() const { return used_; }
    QByteArray take();

private:
    char* room(qsizetype bytes);
    void encodeSlowly(QStringView piece);

    QByteArray out_;
    qsizetype used_ = 0;
};

// The same bytes as encodeCp932, through the writer's table.
QByteArray encodeCp932Fast(QStringView text);

} // namespace pkp
