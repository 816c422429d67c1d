// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_file.h"

#include "cp932_converter.h"
#include "publish_messages.h"
#include "staged_file.h"
#include "system_errors.h"

#include <QFile>

#include <utility>

namespace pkp {

namespace {

using cp932::EncodeTable;

// Converts text between UTF-16 and code page 932 and moves it to and from files. Encoding looks
// characters up in the table from cp932::encodeTable and writes those without a code as decimal
// references; decoding goes through an ICU converter kept per thread, then puts three control
// codes right. decodeCp932References is a separate step that turns such references back, so
// decodeCp932 alone leaves them as text. writeCp932File reports a missing table as a failure,
// while encodeCp932 answers it with an empty array.
struct CachedConverter {
    UErrorCode openError = U_ZERO_ERROR;
    // Declared after openError because members are initialised in order and the call is handed
    // that variable.
    cp932::ConverterPtr converter = cp932::openConverter(openError);
};

// Opening a converter costs far more than a conversion, so each thread keeps its own.
CachedConverter& cachedConverter()
{
    thread_local CachedConverter cached;
    return cached;
}

UConverter* converter()
{
    UConverter* cnv = cachedConverter().converter.get();
    // Clears state an earlier conversion may have left, such as one that stopped on an error.
    if (cnv)
        ucnv_reset(cnv);
    return cnv;
}

// ICU's table rotates three control codes the IBM way; Windows keeps them in place.
inline char16_t fromIcuControl(char16_t c)
{
    // The three codes form a cycle, so they must be mapped in one step; replacing one after
    // another over a whole text would move a character twice.
    switch (c) {
    case 0x1C:
        return 0x1A;
    case 0x7F:
        return 0x1C;
    case 0x1A:
        return 0x7F;
    default:
        return c;
    }
}

// Room for the longest reference, "&#1114111;".
constexpr qsizetype kReferenceRoom = 10;

char* putReference(char* out, char32_t c)
{
    *out++ = '&';
    *out++ = '#';
    char digits[8];
    int n = 0;
    // Digits come out lowest first, 8364 as 4, 6, 3, 8, and are then written from the back.
    do {
        digits[n++] = char('0' + c % 10);
        c /= 10;
    } while (c != 0);
    while (n > 0)
        *out++ = digits[--n];
    *out++ = ';';
    return out;
}

// A character the code page cannot hold becomes a numeric reference of its code point,
// a supplementary one as one reference, an unpaired surrogate as U+FFFD.
QByteArray encodeWith(const EncodeTable& table, QStringView text)
{
    // Two bytes a character at most, but for references; grown when those need it.
    QByteArray out(text.size() * 2 + kReferenceRoom, Qt::Uninitialized);
    char* o = out.data();
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
        const char16_t c = *p++;
        // Zero means the character has no code, except for U+0000, whose code is zero itself.
        const std::uint16_t code = table[c];
        // Lead byte first: あ has the code 0x82A0 and becomes 82 A0.
        if (code >= 0x100) {
            *o++ = char(code >> 8);
            *o++ = char(code);
        } else if (code != 0 || c == 0) {
            *o++ = char(code);
        } else {
            char32_t unencodable = c;
            if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
                unencodable = QChar::surrogateToUcs4(c, *p++);
            else if (QChar::isSurrogate(c))
                unencodable = 0xFFFD;
            const qsizetype used = o - out.data();
            // Two bytes for each character still to come stay reserved, which is why the other
            // branches write unchecked. One enlargement is enough, since the buffer starts with
            // two bytes per character and ten more.
            if (out.size() - used < 2 * (end - p) + kReferenceRoom) {
                out.resize(out.size() * 2 + kReferenceRoom);
                // resize may move the data, so the write position is rebuilt from its offset.
                o = out.data() + used;
            }
            o = putReference(o, unencodable);
        }
    }
    out.resize(o - out.data());
    return out;
}

std::optional<QByteArray> tryEncode(const QString& text, UErrorCode& error)
{
    const EncodeTable* table = cp932::encodeTable(error);
    if (!table)
        return std::nullopt;
    return encodeWith(*table, text);
}

// True when the encoder writes c as a reference of its own: outside the code page.
bool writtenAsReference(const EncodeTable& table, char32_t c)
{
    if (c > 0xFFFF)
        return c <= 0x10FFFF;
    // U+0000 has the code zero and a lone surrogate is written as 65533, so a reference to 0 or
    // 55357 never comes from the encoder.
    return c != 0 && !QChar::isSurrogate(c) && table[c] == 0;
}

// The code point of a reference "&#N;" at `pos` as the encoder writes one (decimal, no
// leading zero), with its length; 0 when none stands there.
std::pair<char32_t, qsizetype> referenceAt(QStringView text, qsizetype pos)
{
    constexpr qsizetype kMaxDigits = 7; // 1114111
    if (!text.sliced(pos).startsWith(u"&#"))
        return {0, 0};
    qsizetype i = pos + 2;
    char32_t value = 0;
    // Seven digits at most keep the value within 32 bits; an eighth stands where the semicolon
    // must be, and the reference is refused.
    while (i < text.size() && i - pos - 2 < kMaxDigits && text[i] >= u'0' && text[i] <= u'9') {
        if (value == 0 && text[i] == u'0')
            return {0, 0};
        value = value * 10 + char32_t(text[i].unicode() - u'0');
        ++i;
    }
    if (i == pos + 2 || i >= text.size() || text[i] != u';')
        return {0, 0};
    return {value, i + 1 - pos};
}

} // namespace

QString decodeCp932References(const QString& text)
{
    UErrorCode error = U_ZERO_ERROR;
    const EncodeTable* table = cp932::encodeTable(error);
    if (!table || !text.contains(QLatin1StringView("&#")))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype amp = text.indexOf(QLatin1StringView("&#"), pos);
        if (amp < 0)
            break;
        out += QStringView(text).sliced(pos, amp - pos);
        const auto [c, length] = referenceAt(text, amp);
        // A reference to 65 stays as text: the letter A has a code, so the encoder would not have
        // written one for it.
        if (length > 0 && writtenAsReference(*table, c)) {
            const char32_t one[1] = {c};
            out += QString::fromUcs4(one, 1);
            pos = amp + length;
        } else {
            // Steps over the ampersand alone, so a reference that begins inside the refused one is
            // still found.
            out += u'&';
            pos = amp + 1;
        }
    }
    out += QStringView(text).sliced(pos);
    return out;
}

QByteArray encodeCp932(const QString& text)
{
    UErrorCode error = U_ZERO_ERROR;
    return tryEncode(text, error).value_or(QByteArray());
}

QString decodeCp932(const QByteArray& bytes)
{
    UConverter* cnv = converter();
    if (!cnv || bytes.isEmpty())
        return {};
    QString out(bytes.size() + 16, Qt::Uninitialized);
    const char* src = bytes.constData();
    const char* srcEnd = src + bytes.size();
    auto* base = reinterpret_cast<UChar*>(out.data());
    UChar* target = base;
    for (;;) {
        // ICU functions do nothing when handed a failed code, so each round starts with a fresh
        // one.
        UErrorCode err = U_ZERO_ERROR;
        ucnv_toUnicode(cnv, &target, base + out.size(), &src, srcEnd, nullptr, true, &err);
        // src and the converter keep their place, so the next round goes on where this one
        // stopped; a reset here would lose pending output.
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            const qsizetype written = target - base;
            out.resize(out.size() * 2);
            base = reinterpret_cast<UChar*>(out.data());
            target = base + written;
            continue;
        }
        if (U_FAILURE(err))
            return {};
        break;
    }
    out.resize(target - base);
    for (QChar& c : out) {
        if (c.unicode() < 0x80)
            c = QChar(fromIcuControl(c.unicode()));
    }
    return out;
}

Result<void> writeCp932File(const QString& path, const QString& text)
{
    UErrorCode error = U_ZERO_ERROR;
    // Encoded in full before the path is touched, so a missing table leaves the old file alone.
    const std::optional<QByteArray> bytes = tryEncode(text, error);
    if (!bytes)
        return failure(QString::fromUtf8(msg::kNoConverter) + QStringLiteral(" (") +
                       QString::fromLatin1(u_errorName(error)) + QLatin1Char(')'));
    return writeFileBytes(path, *bytes);
}

Result<void> writeFileBytes(const QString& path, const QByteArray& bytes)
{
    return writeFileReplacing(path, bytes);
}

QString cp932EncoderError()
{
    UErrorCode error = U_ZERO_ERROR;
    if (cp932::encodeTable(error))
        return {};
    return QString::fromUtf8(msg::kNoConverter) + QStringLiteral(" (") +
           QString::fromLatin1(u_errorName(error)) + QLatin1Char(')');
}

Result<QString> readCp932File(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(japaneseSystemError(file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll gives what it got when a read fails, so the error has to be asked for separately.
    if (file.error() != QFileDevice::NoError)
        return failure(japaneseSystemError(file.errorString()));
    return decodeCp932(bytes);
}

} // namespace pkp
