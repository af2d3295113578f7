/*
 * Splits a byte source into lines, ended by CR, LF or CR LF, and decodes them. Chunks go through
 * raw_, where bytes not yet decoded wait, to buffer_, from which lines are cut starting at pos_.
 * The constructor reads the first chunk, and each successful readLine reads on far enough for
 * atEnd to be exact. A failed read is final: atEnd stays false and readLine returns false from
 * then on.
 */
#include "shell/text/line_reader.h"

#include <cstring>

namespace text {

namespace {

constexpr std::size_t kChunk = 1 << 20;

bool isUtf16(Encoding encoding) {
    return encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE;
}

}  // namespace

LineReader::LineReader(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {
    fill();
}

bool LineReader::atEnd() const {
    return !failed_ && sourceDone_ && pos_ == buffer_.size();
}

// Reads the next chunk; false when the read failed.
bool LineReader::fill() {
    if (pos_ > 0) {
        buffer_.erase(0, pos_);
        // An offset into buffer_, so it moves back by as much as was dropped in front.
        scanned_ -= pos_;
        pos_ = 0;
    }
    std::string chunk(kChunk, '\0');
    const long got = source_->read(chunk.data(), chunk.size());
    if (got < 0) {
        failed_ = true;
        return false;
    }
    chunk.resize(static_cast<std::size_t>(got));
    sourceDone_ = got == 0;
    raw_ += chunk;
    // The byte-order mark decides the encoding once enough bytes are there to see it.
    if (!encodingKnown_) {
        // A UTF-8 mark takes three bytes, so shorter input waits in raw_ for the next fill unless
        // the source has ended.
        if (raw_.size() < 3 && !sourceDone_) {
            return true;
        }
        const ByteOrderMark mark = detectByteOrderMark(raw_);
        encoding_ = mark.encoding;
        encodingKnown_ = true;
        raw_.erase(0, mark.length);
    }
    if (isUtf16(encoding_)) {
        const std::size_t used =
            appendUtf16(raw_, encoding_ == Encoding::Utf16BE, sourceDone_, buffer_);
        // Bytes not used yet stay in front of the next chunk.
        raw_.erase(0, used);
    } else {
        buffer_ += raw_;
        raw_.clear();
    }
    return true;
}

void LineReader::takeLine(std::size_t end, std::string& line) {
    const std::string_view bytes = std::string_view(buffer_).substr(pos_, end - pos_);
    line.clear();
    switch (encoding_) {
        case Encoding::Utf16LE:
        case Encoding::Utf16BE:
            line.assign(bytes);  // decoded as it was read
            break;
        case Encoding::Utf8:
            appendSanitizedUtf8(bytes, line);
            break;
        case Encoding::SystemCodePage:
            appendSystemCodePage(bytes, line);
            break;
    }
}

bool LineReader::readLine(std::string& line) {
    if (failed_) {
        return false;
    }
    for (;;) {
        const std::size_t end = buffer_.find_first_of("\r\n", scanned_);
        if (end != std::string::npos) {
            // A CR at the end of what was read may be the first half of a CR LF.
            if (buffer_[end] == '\r' && end + 1 == buffer_.size() && !sourceDone_) {
                // The search starts again at the CR itself, so "a\r" followed by "\nb" gives one
                // line end, not two.
                scanned_ = end;
                if (!fill()) {
                    return false;
                }
                continue;
            }
            takeLine(end, line);
            const bool crlf =
                buffer_[end] == '\r' && end + 1 < buffer_.size() && buffer_[end + 1] == '\n';
            pos_ = scanned_ = end + (crlf ? 2 : 1);
            break;
        }
        if (sourceDone_) {
            // The last line needs no line end. Called when atEnd already holds, this gives an
            // empty line and true.
            takeLine(buffer_.size(), line);
            pos_ = scanned_ = buffer_.size();
            break;
        }
        // No line end lies before this point, so a line longer than a chunk is not searched from
        // its start again.
        scanned_ = buffer_.size();
        if (!fill()) {
            return false;
        }
    }
    // Read ahead so atEnd() knows whether another line follows.
    while (pos_ == buffer_.size() && !sourceDone_) {
        if (!fill()) {
            return false;
        }
    }
    return true;
}

}  // namespace text
