// What the system supplies to the reading of text files: the Japanese code pages' tables, its own
// code page, and which Japanese code page that is. Everything that decides how a file is read is
// the same on every system (line_decoder.cpp, japanese_evidence.cpp, japanese.cpp); these are
// the only parts that differ:
//   code_pages_posix.cpp   iconv's tables, read from it when first needed; the locale's
//                          character set through iconv
//   code_pages_win32.cpp   the same tables, read from iconv when the program was built
//                          (make_code_page_data.cpp) and compiled in; the ANSI code page through
//                          MultiByteToWideChar
#pragma once

#include <string>
#include <string_view>

#include "text/code_page_table.h"
#include "text/decode.h"

namespace text {

// iconv's CP932, EUC-JP-MS (EUC-JP as Windows writes it: NEC row 13 and the IBM extensions
// beside JIS X 0208 and 0212) and EUC-JP (as Unix systems write it, JIS's mapping).
enum class SystemTable { Cp932, EucJpMs, EucJp };

// Unusable where the system has no such table.
const CodePageTable& systemTable(SystemTable which);

// iconv's ISO-2022-JP-3 reading of each of its sets.
const JisX0213Set& systemJis3Set(Jis3Set which);

// Appends a line in the system's own code page (the locale's character set; the ANSI code page
// on Windows) as UTF-8, each byte that starts no character as U+FFFD; false when there was one.
bool appendSystemOwnCodePage(std::string_view line, std::string& out);

// Which Japanese code page breaks a tie the content cannot: the system's own where it is
// Windows-31J (Shift_JIS) or EUC-JP, Windows-31J where it is UTF-8 (the code page of the Japanese
// files that come to such systems), else SystemCodePage: its own, not a Japanese one.
Encoding systemTieCodePage();

}  // namespace text
