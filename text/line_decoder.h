// Lines of a file without a byte-order mark, each read in the encoding its bytes and the file
// around it show: UTF-8, or the Japanese code page a sample of the file points to.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/decode.h"

namespace text {

class LineDecoder {
public:
    // How much of the file the decision looks at, from the first line that is not plain ASCII.
    static constexpr std::size_t kSampleBytes = std::size_t(64) << 10;

    explicit LineDecoder(std::string_view sample);

    // Turns the bytes of one line into UTF-8, in place; validUtf8 when they are known to be.
    void decode(std::string& line, bool validUtf8 = false);
    // Appends the bytes of one line to out as UTF-8.
    void decode(std::string_view line, std::string& out);

    // Whether a line of valid UTF-8 stays as it is, so that lines are worth checking ahead.
    bool readsValidUtf8AsItIs() const;

    // Whether the sample holds codes that JIS's and Microsoft's mappings read differently but
    // nothing that shows which one the file means, so that more of the file is worth a look.
    bool mappingUnsettled() const { return mappingUnsettled_; }
    // Takes Microsoft's mapping where bytes from further on in the file show it.
    void settleMapping(std::string_view bytes);

    // Whether each line reads the same whatever lines came before it, so that lines can be
    // decoded in any order. Not so while a file of UTF-8 has yet to show the code page of its
    // other lines.
    bool decodesEachLineAlone() const { return !(utf8Lines_ && !codePageEvident_); }

private:
    void append(std::string_view line, std::string& out);
    void appendLineOfUtf8File(std::string_view line, std::string& out);

    bool utf8Lines_ = false;                        // the sample holds UTF-8 beyond ASCII
    Encoding codePage_ = Encoding::SystemCodePage;  // of the lines that are not UTF-8
    bool codePageEvident_ = false;
    JisMapping mapping_ = JisMapping::Jis;
    bool mappingUnsettled_ = false;
    std::string scratch_;  // room for decoding a line
};

}  // namespace text
