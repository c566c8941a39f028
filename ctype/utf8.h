// UTF-8, the one codec of the project: the tools read and write text in it, the compiler reads
// locale sources in it and the library-file writer takes slot text in it. The library's own
// character sets stay those of its tables, with Unicode as 16-bit units.
//
// Well-formed means what Unicode says: the shortest form, no surrogate code points, nothing
// above U+10FFFF. A malformed sequence is never decoded into a character; the caller decides
// what it becomes (an error naming its offset, a byte standing for itself).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qxw32::utf8 {

enum class Status {
  kCharacter,   // a well-formed sequence
  kIncomplete,  // the text ends inside a sequence that could still be well-formed
  kMalformed,   // no well-formed sequence starts here
};

struct Decoded {
  Status status;
  char32_t character;  // kCharacter only
  // kCharacter: the bytes of the sequence; otherwise the bytes that belong to no character:
  // the lead byte and the continuation bytes that could have followed it (at least 1).
  size_t length;
};

constexpr size_t kMaxSequenceBytes = 4;

// The sequence at the front of text, which must not be empty.
Decoded Decode(std::string_view text);

// Appends the UTF-8 form of c; a surrogate or a value above U+10FFFF becomes U+FFFD.
void Append(char32_t c, std::string* out);
std::string Encode(std::u32string_view text);

// Appends c in UTF-16: one unit, or a surrogate pair above U+FFFF.
void AppendUtf16(char32_t c, std::u16string* out);
// The code points of UTF-16 units: surrogate pairs combine, a lone surrogate becomes U+FFFD.
std::string FromUtf16(std::u16string_view units);

// The offset of the first malformed or incomplete sequence of text, or npos when it is all
// well-formed.
size_t FirstInvalid(std::string_view text);

}  // namespace qxw32::utf8
