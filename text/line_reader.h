// Sequential text input: lines of a byte stream, decoded to UTF-8. CR LF, LF and a lone CR each
// end a line and never reach the text; a last line without a terminator is still a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "text/decode.h"
#include "text/line_decoder.h"
#include "text/lines_decoded_ahead.h"
#include "text/text_input.h"

namespace text {

// Where the bytes come from: a file, or a test's script.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Bytes read into buffer; 0 at the end; -1 when the read failed.
    virtual long read(char* buffer, std::size_t size) = 0;
    // How many bytes there are to read, when known in advance; else -1.
    virtual std::int64_t size() const { return -1; }
};

class LineReader final : public TextInput {
public:
    explicit LineReader(std::unique_ptr<ByteSource> source);

    bool atEnd() const override;
    bool readLine(std::string& line) override;
    bool readJoinedLines(std::string& lines) override;
    std::int64_t sizeHint() const override;

private:
    bool readNextLine(std::string& line);
    bool readAhead();
    bool fill();
    bool linesAreUtf8() const;
    void checkUtf8Ahead();
    bool decode(std::string& line, bool validUtf8);
    bool startLineDecoder(std::string_view line);
    bool canDecodeAhead() const;
    void startDecodingAhead();
    bool fillDecoded();
    LineDecoding lineDecoding();
    void takeDecoderState();

    std::unique_ptr<ByteSource> source_;
    std::unique_ptr<char[]> chunk_;  // what one read brings
    std::size_t chunkSize_ = 0;
    Encoding encoding_ = Encoding::SystemCodePage;
    bool encodingKnown_ = false;
    std::string raw_;  // bytes read but not yet decoded (UTF-16, or before the encoding is known)
    std::string buffer_;   // UTF-8 for UTF-16 input, else the file's own bytes
    std::size_t pos_ = 0;  // start of what readLine has not taken yet
    // buffer_ from validStart_ to validEnd_ is whole characters of valid UTF-8.
    std::size_t validStart_ = 0;
    std::size_t validEnd_ = 0;
    std::string scratch_;  // room for decoding a line
    // Without a byte-order mark: made at the first line that is not plain ASCII.
    std::optional<LineDecoder> lineDecoder_;
    bool sourceDone_ = false;
    bool failed_ = false;
    std::int64_t bytesRead_ = 0;
    // A long file's lines are decoded on other threads, a block ahead of those read: raw_ holds
    // the bytes read but not yet sent to be decoded, and buffer_ holds lines already decoded.
    std::optional<LinesDecodedAhead> ahead_;
    bool bufferDecoded_ = false;
    bool rawDone_ = false;    // the source has given all its bytes to raw_
    bool stopAhead_ = false;  // a line longer than a block: the rest is read as usual
    bool aheadEnded_ = false;
    // The line decoder of each block decoded ahead, oldest first.
    std::deque<std::shared_ptr<LineDecoder>> blockDecoders_;
};

}  // namespace text
