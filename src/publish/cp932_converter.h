// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unicode/ucnv.h>

#include <array>
#include <cstdint>
#include <memory>

// ICU's converter for code page 932 and the encoding table read out of it, for the text
// files' encoder and decoder.
namespace pkp::cp932 {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Without fallbacks; unmappable input is skipped when encoding and read as U+FFFD.
ConverterPtr openConverter(UErrorCode& err);

// The code page 932 code of every BMP character: 0 for none (U+0000 aside), a byte below
// 0x100, otherwise lead byte * 256 + trail byte.
using EncodeTable = std::array<std::uint16_t, 0x10000>;

// Built once for the whole program; null, with ICU's error, when the converter failed.
const EncodeTable* encodeTable(UErrorCode& error);

} // namespace pkp::cp932
