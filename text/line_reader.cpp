#include "text/line_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace text {

namespace {

constexpr std::size_t kSmallestChunk = 4096;
// Decoding on other threads pays off from this much left to read.
constexpr std::int64_t kDecodeAheadFrom = std::int64_t(512) << 10;
// What each thread decodes at a time: small enough that the few blocks in hand at once stay in
// the processor's caches and need few fresh pages.
constexpr std::size_t kBlockAhead = std::size_t(128) << 10;
// What one read brings: a block, so that a long file's first read, the lines of it read here and
// the fresh memory they need stay small before decoding ahead begins.
constexpr std::size_t kChunk = kBlockAhead;
// How far on a file is scanned for the mapping its sample leaves open.
constexpr std::size_t kMappingLookahead = std::size_t(1) << 20;
// A line longer than this ends decoding ahead: it would be held twice over, raw and decoded.
constexpr std::size_t kLongestLineAhead = std::size_t(1) << 20;

bool isUtf16(Encoding encoding) {
    return encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE;
}

}  // namespace

LineReader::LineReader(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {
    try {
        fill();
    } catch (const std::bad_alloc&) {
        failed_ = true;
    }
}

bool LineReader::atEnd() const {
    return !failed_ && sourceDone_ && pos_ == buffer_.size();
}

std::int64_t LineReader::sizeHint() const {
    // A double-byte character becomes three bytes of UTF-8.
    const std::int64_t bytes = source_->size();
    return bytes > 0 ? bytes + bytes / 2 : 0;
}

// Reads the next chunk; false when the read failed. Keeps buffer_ from pos_ on.
bool LineReader::fill() {
    if (pos_ > 0) {
        buffer_.erase(0, pos_);
        validStart_ -= std::min(validStart_, pos_);
        validEnd_ -= std::min(validEnd_, pos_);
        pos_ = 0;
    }
    if (ahead_) {
        return fillDecoded();
    }
    if (!chunk_) {
        // A small file needs no big buffer; one more byte finds its end in the same read.
        const std::int64_t size = source_->size();
        chunkSize_ = size < 0 ? kChunk
                              : static_cast<std::size_t>(
                                    std::clamp<std::int64_t>(size + 1, kSmallestChunk, kChunk));
        chunk_ = std::make_unique_for_overwrite<char[]>(chunkSize_);
    }
    const long got = source_->read(chunk_.get(), chunkSize_);
    if (got < 0) {
        failed_ = true;
        return false;
    }
    sourceDone_ = got == 0;
    bytesRead_ += got;
    // Bytes that need no decoding go straight where lines are cut from.
    std::string& target = encodingKnown_ && !isUtf16(encoding_) ? buffer_ : raw_;
    target.append(chunk_.get(), static_cast<std::size_t>(got));
    // The byte-order mark decides the encoding once enough bytes are there to see it.
    if (!encodingKnown_) {
        if (raw_.size() < 3 && !sourceDone_) {
            return true;
        }
        const ByteOrderMark mark = detectByteOrderMark(raw_);
        encoding_ = mark.encoding;
        encodingKnown_ = true;
        raw_.erase(0, mark.length);
        if (!isUtf16(encoding_)) {
            buffer_.swap(raw_);
            raw_ = std::string();
            checkUtf8Ahead();
            return true;
        }
    }
    if (isUtf16(encoding_)) {
        const std::size_t used =
            appendUtf16(raw_, encoding_ == Encoding::Utf16BE, sourceDone_, buffer_);
        raw_.erase(0, used);
    } else {
        checkUtf8Ahead();
    }
    return true;
}

bool LineReader::linesAreUtf8() const {
    if (encoding_ == Encoding::Utf8) {
        return true;
    }
    return encoding_ == Encoding::SystemCodePage &&
           (!lineDecoder_ || lineDecoder_->readsValidUtf8AsItIs());
}

// Where lines are read as UTF-8, validates what is there to read in one pass, so that a line
// within it needs no check of its own: far cheaper than a check for each of many short lines.
void LineReader::checkUtf8Ahead() {
    if (!linesAreUtf8()) {
        validStart_ = validEnd_ = 0;
        return;
    }
    if (validEnd_ <= pos_) {
        // Nothing checked is left to read: start afresh at the first character that starts here.
        validStart_ = pos_;
        while (validStart_ < buffer_.size() && validStart_ < pos_ + 3 &&
               (static_cast<unsigned char>(buffer_[validStart_]) & 0xC0) == 0x80) {
            ++validStart_;
        }
        validEnd_ = validStart_;
    }
    // On to the end of the last character that ends here.
    std::size_t to = buffer_.size();
    for (std::size_t back = 1; !sourceDone_ && back <= 3 && back <= to - validEnd_; ++back) {
        const auto byte = static_cast<unsigned char>(buffer_[buffer_.size() - back]);
        if (byte >= 0xC0) {
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            to = length > back ? buffer_.size() - back : to;
            break;
        }
        if (byte < 0x80) {
            break;
        }
    }
    if (to > validEnd_ &&
        isValidUtf8(std::string_view(buffer_).substr(validEnd_, to - validEnd_))) {
        validEnd_ = to;
    }
}

// Turns the raw bytes of a line into UTF-8 in place; false when a read for the sample failed.
bool LineReader::decode(std::string& line, bool validUtf8) {
    switch (encoding_) {
        case Encoding::Utf8:
            if (!validUtf8 && !isValidUtf8(line)) {
                scratch_.clear();
                appendSanitizedUtf8(line, scratch_);
                line.swap(scratch_);
            }
            return true;
        case Encoding::SystemCodePage:
            if (!lineDecoder_) {
                // Plain ASCII reads the same in every encoding there is to choose from.
                if (isAscii(line) && line.find('\x1B') == std::string::npos) {
                    return true;
                }
                if (!startLineDecoder(line)) {
                    return false;
                }
            }
            lineDecoder_->decode(line, validUtf8);
            return true;
        default:
            return true;  // UTF-16, decoded as it was read
    }
}

// Decides how lines are read from this line and what follows it. The sample is the same however
// the bytes arrive.
bool LineReader::startLineDecoder(std::string_view line) {
    constexpr std::size_t kSample = LineDecoder::kSampleBytes;
    // A line that fills the sample ends it cut short, as the file's last line ends it.
    std::string sample(line.substr(0, kSample));
    if (sample.size() < kSample) {
        sample.push_back('\n');
    }
    while (!sourceDone_ && buffer_.size() - pos_ < kSample - std::min(kSample, sample.size())) {
        if (!fill()) {
            return false;
        }
    }
    // Whether the file goes on after the line is known only where the sample asked for more.
    if (line.size() + 1 < kSample && sourceDone_ && pos_ == buffer_.size()) {
        sample.pop_back();
    }
    if (sample.size() < kSample) {
        sample.append(buffer_, pos_, kSample - sample.size());
    }
    lineDecoder_.emplace(sample);
    // A file written on Windows may show it only further on: a dictionary's first NEC character
    // a few hundred KiB in. Scanning bytes is cheap beside decoding them.
    if (lineDecoder_->mappingUnsettled()) {
        while (!sourceDone_ && buffer_.size() - pos_ < kMappingLookahead) {
            if (!fill()) {
                return false;
            }
        }
        lineDecoder_->settleMapping(std::string_view(buffer_).substr(pos_));
    }
    return true;
}

// Memory that runs short (a line longer than there is room for) fails the read like an error.
bool LineReader::readLine(std::string& line) {
    if (failed_) {
        return false;
    }
    try {
        return readNextLine(line);
    } catch (const std::bad_alloc&) {
        failed_ = true;
        return false;
    }
}

bool LineReader::readNextLine(std::string& line) {
    // The line's bytes move out of the buffer as they are found, so a line of any length is
    // held once, not once in the buffer and again in the line.
    line.clear();
    if (!ahead_ && !aheadEnded_ && canDecodeAhead()) {
        startDecodingAhead();
    }
    // Decoded already when it comes from a block decoded ahead.
    const bool decoded = bufferDecoded_;
    // Known to be valid UTF-8 when it came whole from what was checked ahead.
    bool validUtf8 = true;
    for (bool firstPiece = true;; firstPiece = false) {
        const char* begin = buffer_.data() + pos_;
        const char* end = buffer_.data() + buffer_.size();
        const char* stop = findLineEnd(begin, end);
        line.append(begin, stop);
        validUtf8 = validUtf8 && firstPiece && pos_ >= validStart_ &&
                    static_cast<std::size_t>(stop - buffer_.data()) <= validEnd_;
        pos_ = static_cast<std::size_t>(stop - buffer_.data());
        if (stop != end) {
            // A CR at the end of what was read may be the first half of a CR LF.
            if (*stop == '\r' && stop + 1 == end && !sourceDone_) {
                if (!fill()) {
                    return false;
                }
                continue;
            }
            const bool crlf = *stop == '\r' && stop + 1 != end && stop[1] == '\n';
            pos_ += crlf ? 2 : 1;
            break;
        }
        if (sourceDone_) {
            break;
        }
        if (!fill()) {
            return false;
        }
    }
    if (!decoded && !decode(line, validUtf8)) {
        return false;
    }
    return readAhead();
}

// Reads on when all that was read has been taken, so that atEnd() knows whether another line
// follows.
bool LineReader::readAhead() {
    while (pos_ == buffer_.size() && !sourceDone_) {
        if (!fill()) {
            return false;
        }
    }
    return true;
}

// Lines decoded ahead are taken all at once: what is left of their block is whole lines, each
// ended by LF. Other lines are read one by one.
bool LineReader::readJoinedLines(std::string& lines) {
    if (failed_) {
        return false;
    }
    if (!bufferDecoded_ || pos_ == buffer_.size()) {
        return TextInput::readJoinedLines(lines);
    }
    try {
        lines.clear();
        const char* from = buffer_.data() + pos_;
        const char* const end = buffer_.data() + buffer_.size();
        lines.reserve(static_cast<std::size_t>(end - from));
        while (from < end) {
            const auto* lf = static_cast<const char*>(std::memchr(from, '\n', end - from));
            const char* stop = lf ? lf : end;
            lines.append(from, stop);
            from = stop + 1;
        }
        pos_ = buffer_.size();
        return readAhead();
    } catch (const std::bad_alloc&) {
        failed_ = true;
        return false;
    }
}

bool LineReader::canDecodeAhead() const {
    const bool decoderKnown =
        encoding_ == Encoding::Utf8 || (encoding_ == Encoding::SystemCodePage && lineDecoder_);
    return decoderKnown && encodingKnown_ && !sourceDone_ &&
           source_->size() - bytesRead_ >= kDecodeAheadFrom && LinesDecodedAhead::threads() > 1;
}

// The lines already read in whole are read as they are; the bytes after the last of them start
// the first block decoded ahead.
void LineReader::startDecodingAhead() {
    const std::size_t lastLf = buffer_.rfind('\n');
    if (lastLf == std::string::npos || lastLf < pos_) {
        return;  // at a later line
    }
    raw_.assign(buffer_, lastLf + 1);
    buffer_.resize(lastLf + 1);
    validEnd_ = std::min(validEnd_, buffer_.size());
    validStart_ = std::min(validStart_, validEnd_);
    ahead_.emplace();
}

// How the next block's lines are decoded; each block has its own copy of the line decoder.
LineDecoding LineReader::lineDecoding() {
    if (encoding_ == Encoding::Utf8) {
        return [](std::string_view line, std::string& out) {
            if (isValidUtf8(line)) {
                out.append(line);
            } else {
                appendSanitizedUtf8(line, out);
            }
        };
    }
    auto decoder = std::make_shared<LineDecoder>(*lineDecoder_);
    blockDecoders_.push_back(decoder);
    return [decoder](std::string_view line, std::string& out) { decoder->decode(line, out); };
}

// Keeps a block for each core decoding, and takes the oldest one's lines into buffer_, which
// holds nothing left to read when this is called. raw_ holds the start of a line whose end has
// not been read yet.
bool LineReader::fillDecoded() {
    while (!rawDone_ && !stopAhead_ && ahead_->pending() <= LinesDecodedAhead::threads()) {
        const long got = source_->read(chunk_.get(), std::min(chunkSize_, kBlockAhead));
        if (got < 0) {
            failed_ = true;
            return false;
        }
        rawDone_ = got == 0;
        bytesRead_ += got;
        // Blocks end at LF, so a CR LF is never split.
        const std::string_view read(chunk_.get(), static_cast<std::size_t>(got));
        const std::size_t cut = rawDone_ ? 0 : read.rfind('\n') + 1;
        if (cut == 0 && !rawDone_) {
            raw_.append(read);
            stopAhead_ = raw_.size() > kLongestLineAhead;
            continue;
        }
        LineBlock block = ahead_->spare();
        block.bytes.reserve(roomFor(raw_.size() + cut));
        block.bytes.assign(raw_);
        block.bytes.append(read.substr(0, cut));
        raw_.assign(read.substr(cut));
        if (!block.bytes.empty()) {
            ahead_->add(std::move(block), lineDecoding());
        }
    }
    if (ahead_->pending() > 0) {
        LineBlock block = ahead_->takeOldest();
        takeDecoderState();
        if (buffer_.empty()) {
            buffer_.swap(block.lines);
        } else {
            buffer_ += block.lines;
        }
        ahead_->giveBack(std::move(block));
        bufferDecoded_ = true;
        sourceDone_ = rawDone_ && ahead_->pending() == 0;
        return true;
    }
    // Nothing decoded is left: what remains is read line by line.
    ahead_.reset();
    aheadEnded_ = true;
    bufferDecoded_ = false;
    buffer_.swap(raw_);
    raw_ = std::string();
    sourceDone_ = rawDone_;
    validStart_ = validEnd_ = 0;
    checkUtf8Ahead();
    return true;
}

// A file of UTF-8 whose later lines show the code page of its other lines reads the lines after
// them in that code page. The block where they came decoded them as reading line by line does;
// the blocks after it, decoded before that was known, are decoded again.
void LineReader::takeDecoderState() {
    if (blockDecoders_.empty()) {
        return;
    }
    const std::shared_ptr<LineDecoder> used = std::move(blockDecoders_.front());
    blockDecoders_.pop_front();
    if (lineDecoder_->decodesEachLineAlone() || !used->decodesEachLineAlone()) {
        return;
    }
    *lineDecoder_ = *used;
    std::vector<LineBlock> stale;
    while (ahead_->pending() > 0) {
        stale.push_back(ahead_->takeOldest());
    }
    blockDecoders_.clear();
    for (LineBlock& block : stale) {
        block.lines.clear();
        ahead_->add(std::move(block), lineDecoding());
    }
}

}  // namespace text
