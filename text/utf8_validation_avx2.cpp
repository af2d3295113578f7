#include "text/utf8_validation_avx2.h"

#include <immintrin.h>

#include <cstring>

namespace text {

namespace {

// What is wrong where a byte follows another, as bits looked up from the first byte's high and
// low nibble and the second byte's high nibble; a fault is a bit set in all three.
constexpr char kTooShort = 1 << 0;   // a lead, then no continuation
constexpr char kTooLong = 1 << 1;    // ASCII, then a continuation
constexpr char kOverlong3 = 1 << 2;  // E0 80..9F
constexpr char kTooLarge = 1 << 3;   // above U+10FFFF
constexpr char kSurrogate = 1 << 4;  // ED A0..BF
constexpr char kOverlong2 = 1 << 5;  // C0, C1
constexpr char kTooLarge1000 = 1 << 6;
constexpr char kOverlong4 = 1 << 6;               // F0 80..8F
constexpr char kTwoContinuations = char(1 << 7);  // allowed only inside three- and four-byte ones
constexpr char kCarry = kTooShort | kTooLong | kTwoContinuations;

__attribute__((target("avx2"))) __m256i lookup(__m256i nibbles, const char (&table)[16]) {
    const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table));
    return _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(half), nibbles);
}

__attribute__((target("avx2"))) __m256i highNibbles(__m256i bytes) {
    return _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
}

// The bytes of input moved on by n, the first n taken from the end of previous.
template <int n>
__attribute__((target("avx2"))) __m256i before(__m256i input, __m256i previous) {
    return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(previous, input, 0x21), 16 - n);
}

__attribute__((target("avx2"))) __m256i faults(__m256i input, __m256i previous) {
    static constexpr char kFirstHigh[16] = {kTooLong,
                                            kTooLong,
                                            kTooLong,
                                            kTooLong,
                                            kTooLong,
                                            kTooLong,
                                            kTooLong,
                                            kTooLong,
                                            kTwoContinuations,
                                            kTwoContinuations,
                                            kTwoContinuations,
                                            kTwoContinuations,
                                            kTooShort | kOverlong2,
                                            kTooShort,
                                            kTooShort | kOverlong3 | kSurrogate,
                                            kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};
    static constexpr char kFirstLow[16] = {kCarry | kOverlong3 | kOverlong2 | kOverlong4,
                                           kCarry | kOverlong2,
                                           kCarry,
                                           kCarry,
                                           kCarry | kTooLarge,
                                           kCarry | kTooLarge | kTooLarge1000,
                                           kCarry | kTooLarge | kTooLarge1000,
                                           kCarry | kTooLarge | kTooLarge1000,
                                           kCarry | kTooLarge | kTooLarge1000,
                                           kCarry | kTooLarge | kTooLarge1000,
                                           kCarry | kTooLarge | kTooLarge1000,
                                           kCarry | kTooLarge | kTooLarge1000,
                                           kCarry | kTooLarge | kTooLarge1000,
                                           kCarry | kTooLarge | kTooLarge1000 | kSurrogate,
                                           kCarry | kTooLarge | kTooLarge1000,
                                           kCarry | kTooLarge | kTooLarge1000};
    static constexpr char kContinuation8 =
        kTooLong | kOverlong2 | kTwoContinuations | kOverlong3 | kTooLarge1000 | kOverlong4;
    static constexpr char kContinuation9 =
        kTooLong | kOverlong2 | kTwoContinuations | kOverlong3 | kTooLarge;
    static constexpr char kContinuationAB =
        kTooLong | kOverlong2 | kTwoContinuations | kSurrogate | kTooLarge;
    static constexpr char kSecondHigh[16] = {
        kTooShort, kTooShort, kTooShort,      kTooShort,      kTooShort,       kTooShort,
        kTooShort, kTooShort, kContinuation8, kContinuation9, kContinuationAB, kContinuationAB,
        kTooShort, kTooShort, kTooShort,      kTooShort};
    const __m256i previous1 = before<1>(input, previous);
    const __m256i special = _mm256_and_si256(
        _mm256_and_si256(lookup(highNibbles(previous1), kFirstHigh),
                         lookup(_mm256_and_si256(previous1, _mm256_set1_epi8(0x0F)), kFirstLow)),
        lookup(highNibbles(input), kSecondHigh));
    // Two continuations in a row are right exactly where a three- or four-byte lead comes two or
    // three bytes before.
    const __m256i third = _mm256_subs_epu8(before<2>(input, previous), _mm256_set1_epi8(0x60));
    const __m256i fourth = _mm256_subs_epu8(before<3>(input, previous), _mm256_set1_epi8(0x70));
    const __m256i expected =
        _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(char(0x80)));
    return _mm256_xor_si256(expected, special);
}

}  // namespace

bool haveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

__attribute__((target("avx2"))) bool avx2IsValidUtf8(const unsigned char* bytes, std::size_t size) {
    constexpr std::size_t kBlock = 32;
    __m256i previous = _mm256_setzero_si256();
    __m256i error = _mm256_setzero_si256();
    std::size_t done = 0;
    for (; done + kBlock <= size; done += kBlock) {
        const __m256i input = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + done));
        error = _mm256_or_si256(error, faults(input, previous));
        previous = input;
        // Text that is not UTF-8 shows it early; no need to go through all of it.
        if (done % 2048 == 0 && !_mm256_testz_si256(error, error)) {
            return false;
        }
    }
    // The rest, padded with NUL bytes: a character cut short by the end is followed by one, which
    // is a fault like any byte that is no continuation. An empty rest still ends what came before.
    alignas(32) unsigned char last[kBlock] = {};
    if (size > done) {
        std::memcpy(last, bytes + done, size - done);
    }
    error = _mm256_or_si256(
        error, faults(_mm256_load_si256(reinterpret_cast<const __m256i*>(last)), previous));
    return _mm256_testz_si256(error, error);
}

}  // namespace text
