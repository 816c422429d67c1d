#include "text_file.h"

#include <QFile>
#include <QSaveFile>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace pkp {

namespace {

// ICU's name for Microsoft's code page 932 ("windows-932", "cp932" and "Shift_JIS" are aliases).
constexpr const char* kConverterName = "ibm-943_P15A-2003";

void writeReplacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                      UConverterCallbackReason reason, UErrorCode* err)
{
    if (reason > UCNV_IRREGULAR)
        return; // reset, close or clone: nothing to write
    // U+FFFD rather than ICU's U+001A, which would read as a control character.
    static const UChar replacement = 0xFFFD;
    *err = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
}

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr openConverter(UErrorCode& err)
{
    ConverterPtr converter(ucnv_open(kConverterName, &err));
    if (U_FAILURE(err))
        return nullptr;
    // No "best fit": only a character's own code counts as its mapping.
    ucnv_setFallback(converter.get(), false);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_SKIP, nullptr, nullptr, nullptr,
                          &err);
    ucnv_setToUCallBack(converter.get(), writeReplacement, nullptr, nullptr, nullptr, &err);
    if (U_FAILURE(err))
        return nullptr;
    return converter;
}

struct CachedConverter {
    UErrorCode openError = U_ZERO_ERROR;
    ConverterPtr converter = openConverter(openError);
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
    if (cnv)
        ucnv_reset(cnv);
    return cnv;
}

// ICU's table rotates three control codes the IBM way; Windows keeps them in place.
inline char16_t fromIcuControl(char16_t c)
{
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

// The code page 932 code of every BMP character: 0 for none (U+0000 aside), a byte below
// 0x100, otherwise lead byte * 256 + trail byte.
using EncodeTable = std::array<std::uint16_t, 0x10000>;

// Commits run the whole index through the encoder, so ICU's mapping is read out once,
// in one conversion of every BMP character, and then used as a plain table.
std::unique_ptr<EncodeTable> buildEncodeTable(UErrorCode& err)
{
    ConverterPtr cnv = openConverter(err);
    if (!cnv)
        return nullptr;
    std::vector<UChar> all;
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c < 0xD800 || c > 0xDFFF)
            all.push_back(UChar(c));
    }
    // Unmappable characters are skipped, so every byte written names its source by offset.
    std::vector<char> bytes(all.size() * 2);
    std::vector<int32_t> offsets(bytes.size());
    char* target = bytes.data();
    const UChar* source = all.data();
    ucnv_fromUnicode(cnv.get(), &target, bytes.data() + bytes.size(), &source,
                     all.data() + all.size(), offsets.data(), true, &err);
    if (U_FAILURE(err))
        return nullptr;

    auto table = std::make_unique<EncodeTable>();
    table->fill(0);
    const std::size_t count = std::size_t(target - bytes.data());
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t c = all[std::size_t(offsets[i])];
        (*table)[c] = std::uint16_t((*table)[c] << 8 | std::uint8_t(bytes[i]));
    }
    // Only mappings that read back as the same character: ICU also sends a private-use
    // character (U+F86F) to the code of "№", which Windows does not.
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        const std::uint16_t code = (*table)[c];
        if (code == 0)
            continue;
        const char pair[2] = {char(code >> 8), char(code)};
        const bool single = code < 0x100;
        UChar back[4];
        UErrorCode decodeError = U_ZERO_ERROR;
        ucnv_resetToUnicode(cnv.get());
        const int32_t n = ucnv_toUChars(cnv.get(), back, 4, single ? pair + 1 : pair,
                                        single ? 1 : 2, &decodeError);
        if (U_FAILURE(decodeError) || n != 1 || back[0] != c)
            (*table)[c] = 0;
    }
    for (char16_t c = 0; c < 0x80; ++c)
        (*table)[c] = c; // ASCII as Windows has it, without ICU's control rotation
    // The JIS forms that Linux input methods type, to the code page's own characters.
    (*table)[0x301C] = 0x8160; // wave dash
    (*table)[0x2016] = 0x8161; // double vertical line
    (*table)[0x2212] = 0x817C; // minus sign
    (*table)[0x00A2] = 0x8191; // cent
    (*table)[0x00A3] = 0x8192; // pound
    (*table)[0x00AC] = 0x81CA; // not sign
    return table;
}

struct SharedTable {
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<EncodeTable> table = buildEncodeTable(error);
};

const SharedTable& sharedTable()
{
    static const SharedTable shared;
    return shared;
}

// Room for the longest reference, "&#1114111;".
constexpr qsizetype kReferenceRoom = 10;

char* putReference(char* out, char32_t c)
{
    *out++ = '&';
    *out++ = '#';
    char digits[8];
    int n = 0;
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
        const std::uint16_t code = table[c];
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
            if (out.size() - used < 2 * (end - p) + kReferenceRoom) {
                out.resize(out.size() * 2 + kReferenceRoom);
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
    const SharedTable& shared = sharedTable();
    if (!shared.table) {
        error = shared.error;
        return std::nullopt;
    }
    return encodeWith(*shared.table, text);
}

} // namespace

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
        UErrorCode err = U_ZERO_ERROR;
        ucnv_toUnicode(cnv, &target, base + out.size(), &src, srcEnd, nullptr, true, &err);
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
    const std::optional<QByteArray> bytes = tryEncode(text, error);
    if (!bytes)
        return failure(QString::fromLatin1(u_errorName(error)));
    QSaveFile file(path);
    // Unbuffered, and written until every byte is in: a buffered QFileDevice takes a short
    // write (a full disk) for success, and commit() would then put a cut file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(file.errorString());
    const char* data = bytes->constData();
    qint64 left = bytes->size();
    while (left > 0) {
        const qint64 written = file.write(data, left);
        if (written <= 0) {
            const QString error = file.errorString();
            file.cancelWriting();
            return failure(error);
        }
        data += written;
        left -= written;
    }
    if (!file.commit())
        return failure(file.errorString());
    return {};
}

Result<QString> readCp932File(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failure(file.errorString());
    return decodeCp932(bytes);
}

} // namespace pkp
