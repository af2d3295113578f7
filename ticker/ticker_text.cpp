#include "ticker/ticker_text.h"

namespace ticker {

namespace {

bool isLeadByte(unsigned char byte) {
    return (byte & 0xC0) != 0x80;
}

int utf16Units(unsigned char leadByte) {
    return leadByte >= 0xF0 ? 2 : 1;
}

}  // namespace

void Text::clear() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    marks_.clear();
    marks_.shrink_to_fit();
    length_ = 0;
}

void Text::append(std::string_view utf8) {
    const std::size_t base = bytes_.size();
    bytes_.append(utf8);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (!isLeadByte(static_cast<unsigned char>(utf8[i]))) {
            continue;
        }
        if (length_ % kMarkStride == 0) {
            marks_.push_back(base + i);
        }
        ++length_;
    }
}

std::string_view Text::frame(std::int64_t pos, int maxUnits) const {
    if (pos < 1 || pos > length_) {
        return {};
    }
    const std::int64_t index = pos - 1;
    std::size_t begin = marks_[static_cast<std::size_t>(index / kMarkStride)];
    for (std::int64_t skip = index % kMarkStride; skip > 0;) {
        ++begin;
        if (isLeadByte(static_cast<unsigned char>(bytes_[begin]))) {
            --skip;
        }
    }
    std::size_t end = begin;
    int units = 0;
    while (end < bytes_.size()) {
        const int more = utf16Units(static_cast<unsigned char>(bytes_[end]));
        if (units + more > maxUnits) {
            break;
        }
        units += more;
        do {
            ++end;
        } while (end < bytes_.size() && !isLeadByte(static_cast<unsigned char>(bytes_[end])));
    }
    return std::string_view(bytes_).substr(begin, end - begin);
}

}  // namespace ticker
