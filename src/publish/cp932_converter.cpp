// SPDX-License-Identifier: GPL-3.0-or-later
#include "cp932_converter.h"

#include <unicode/ucnv_cb.h>

#include <vector>

namespace pkp::cp932 {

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

} // namespace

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

namespace {

// The 373 characters that also have an IBM-extension code (lead bytes 0xFA-0xFC) get the
// NEC-selected one (0xED-0xEE): browsers guessing the encoding of a page take the IBM codes
// for windows-1252, and every decoder of the code page reads both as the same character.
void preferNecSelectedRows(EncodeTable& table, UConverter* cnv)
{
    for (int lead = 0xED; lead <= 0xEE; ++lead) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const char pair[2] = {char(lead), char(trail)};
            UChar back[4];
            UErrorCode err = U_ZERO_ERROR;
            ucnv_resetToUnicode(cnv);
            const int32_t n = ucnv_toUChars(cnv, back, 4, pair, 2, &err);
            if (U_FAILURE(err) || n != 1 || back[0] == 0xFFFD)
                continue;
            // Only the IBM duplicates move; a JIS code such as that of U+FFE2 stays.
            if (table[back[0]] >= 0xFA00)
                table[back[0]] = std::uint16_t(lead << 8 | trail);
        }
    }
}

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
    preferNecSelectedRows(*table, cnv.get());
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

} // namespace

const EncodeTable* encodeTable(UErrorCode& error)
{
    static const SharedTable shared;
    error = shared.error;
    return shared.table.get();
}

} // namespace pkp::cp932
