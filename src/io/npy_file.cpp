// io/npy_file.cpp - the header dictionary of a .npy file and its element decoding.
#include "io/npy_file.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "io/binary_io.h"
#include "model/errors.h"

namespace qv {
namespace {

// Turns the leading bytes of a .npy file into an NpyHeader, then decodes the raw elements behind
// it into doubles or 64-bit integers. ParseNpyHeader checks the magic and version, finds the
// dictionary text, lets DictionaryParser pull three values out of it and accepts them only if they
// describe a one-dimensional array of a listed type. The decoding functions take that header,
// whose type and byte order select the loop to run, so parsing has to come first. No state is kept
// between calls, and input that is refused ends in an IoError.
constexpr unsigned char kMagic[] = {0x93, 'N', 'U', 'M', 'P', 'Y'};
constexpr std::size_t kPreambleV1 = 10;  // magic, version, 2-byte length
constexpr std::size_t kPreambleV2 = 12;  // magic, version, 4-byte length
// numpy writes headers of a few hundred bytes; a longer one is not a header.
constexpr std::size_t kMaxHeaderLength = 1 << 16;

// The value of one key of the header dictionary, which numpy writes as a
// Python literal: {'descr': '<u8', 'fortran_order': False, 'shape': (3,), }
struct HeaderValue {
  // The kind says which of the fields below carries the value; the others keep their defaults.
  enum class Kind { kText, kBool, kTuple } kind = Kind::kText;
  std::string text;
  bool flag = false;
  std::vector<std::uint64_t> tuple;
};

// A single forward pass over the text. It holds a reference and a view, so both the file name and
// the header bytes must outlive it. The position never passes the end of the text, which the
// substr calls in Value rely on.
class DictionaryParser {
 public:
  DictionaryParser(const std::string& file, std::string_view text) : file_(file), text_(text) {}

  // Keys other than the three are parsed and dropped, a repeated key keeps its last value, and an
  // absent one leaves its optional untouched for the caller to test. A comma before the closing
  // brace is fine because the loop looks for the brace first. Whatever follows the brace, such as
  // numpy's padding, is not examined.
  void Parse(std::optional<HeaderValue>& descr, std::optional<HeaderValue>& fortran,
             std::optional<HeaderValue>& shape) {
    Expect('{');
    while (true) {
      SkipBlanks();
      if (Peek() == '}') break;
      const std::string key = Quoted();
      Expect(':');
      HeaderValue value = Value();
      if (key == "descr")
        descr = std::move(value);
      else if (key == "fortran_order")
        fortran = std::move(value);
      else if (key == "shape")
        shape = std::move(value);
      SkipBlanks();
      if (Peek() == ',') {
        ++pos_;
        continue;
      }
      break;
    }
    Expect('}');
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw IoError(file_, "the .npy header cannot be read: " + what);
  }
  // The zero character at the end of the text matches none of the expected characters, so a
  // truncated header ends in Fail instead of a read past the view.
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  void Expect(char c) {
    SkipBlanks();
    if (Peek() != c) Fail(std::string("expected '") + c + "'");
    ++pos_;
  }
  std::string Quoted() {
    SkipBlanks();
    const char quote = Peek();
    if (quote != '\'' && quote != '"') Fail("expected a quoted name");
    const std::size_t end = text_.find(quote, pos_ + 1);
    if (end == std::string_view::npos) Fail("a quoted text does not end");
    std::string s(text_.substr(pos_ + 1, end - pos_ - 1));
    pos_ = end + 1;
    return s;
  }
  HeaderValue Value() {
    SkipBlanks();
    HeaderValue v;
    const char c = Peek();
    if (c == '\'' || c == '"') {
      v.text = Quoted();
    } else if (text_.substr(pos_).starts_with("True")) {
      v.kind = HeaderValue::Kind::kBool;
      v.flag = true;
      pos_ += 4;
    } else if (text_.substr(pos_).starts_with("False")) {
      v.kind = HeaderValue::Kind::kBool;
      pos_ += 5;
    } else if (c == '(') {
      v.kind = HeaderValue::Kind::kTuple;
      ++pos_;
      // Accepts "()" as no dimensions and "(3,)" as one: after the comma the loop comes round,
      // sees the bracket and stops.
      while (true) {
        SkipBlanks();
        if (Peek() == ')') break;
        v.tuple.push_back(Whole());
        SkipBlanks();
        if (Peek() == ',') {
          ++pos_;
          continue;
        }
        break;
      }
      Expect(')');
    } else {
      Fail("a value is neither a text, a truth value nor a shape");
    }
    return v;
  }
  std::uint64_t Whole() {
    std::uint64_t n = 0;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      const auto digit = static_cast<std::uint64_t>(text_[pos_] - '0');
      // Tests before multiplying, since unsigned overflow would wrap silently. With n =
      // 1844674407370955161 a next digit 5 gives exactly UINT64_MAX and passes, while for 6 the
      // limit drops to 1844674407370955160 and the number is refused.
      if (n > (UINT64_MAX - digit) / 10) Fail("a dimension is too large");
      n = n * 10 + digit;
      ++pos_;
    }
    // Python 2 numpy wrote dimensions as longs ("3L").
    if (pos_ < text_.size() && text_[pos_] == 'L') ++pos_;
    if (pos_ == start) Fail("a dimension is not a whole number");
    return n;
  }

  const std::string& file_;
  std::string_view text_;
  std::size_t pos_ = 0;
};

struct TypeName {
  const char* code;
  NpyType type;
};
// The codes leave out the byte order character. The table serves both directions, parsing and
// NpyTypeText, and the parser compares exactly two characters of each code.
constexpr TypeName kTypes[] = {{"u8", NpyType::kUInt64},
                               {"i8", NpyType::kInt64},
                               {"u4", NpyType::kUInt32},
                               {"i4", NpyType::kInt32},
                               {"f8", NpyType::kFloat64}};

// One element; the byte order is swapped when the file's differs from the
// machine's. Decoding runs over every spike of a session, so each type gets
// its own loop instead of a choice per element.
template <typename Raw>
Raw LoadRaw(const unsigned char* p, bool big_endian) {
  Raw v;
  // Copied rather than read through a cast pointer, because an element may start at an address not
  // aligned for its type.
  std::memcpy(&v, p, sizeof v);
  // On a little-endian machine the big-endian bytes 00 00 01 00 load as 65536, and the swap makes
  // them 256.
  if (big_endian != (std::endian::native == std::endian::big)) {
    if constexpr (sizeof(Raw) == 8)
      v = static_cast<Raw>(__builtin_bswap64(static_cast<std::uint64_t>(v)));
    else
      v = static_cast<Raw>(__builtin_bswap32(static_cast<std::uint32_t>(v)));
  }
  return v;
}

// The size of out alone sets how many elements are read, so data must hold that many. The index
// given to convert counts from data, not from the start of the array. If convert throws, the
// earlier elements of out are already overwritten.
template <typename Raw, typename Out, typename Convert>
void DecodeAll(const unsigned char* data, bool big_endian, std::span<Out> out, Convert convert) {
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = convert(LoadRaw<Raw>(data + i * sizeof(Raw), big_endian), i);
}

}  // namespace

std::size_t NpyHeader::item_size() const {
  return type == NpyType::kUInt32 || type == NpyType::kInt32 ? 4 : 8;
}

std::string NpyTypeText(const NpyHeader& header) {
  std::string s(1, header.big_endian ? '>' : '<');
  for (const TypeName& t : kTypes)
    if (t.type == header.type) s += t.code;
  return s;
}

NpyHeader ParseNpyHeader(const std::string& file, std::span<const unsigned char> bytes) {
  // The size test comes first so that the comparison and the reads of bytes 6 to 9 stay inside the
  // span.
  if (bytes.size() < kPreambleV1 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    throw IoError(file, "not a .npy file (the NUMPY magic string is missing)");
  const unsigned major = bytes[6];
  std::size_t preamble = kPreambleV1;
  std::size_t length = 0;
  if (major == 1) {
    // Little-endian whatever the machine: bytes 76 00 in hexadecimal mean 118, which puts the data
    // at offset 10 + 118 = 128.
    length = static_cast<std::size_t>(bytes[8]) | static_cast<std::size_t>(bytes[9]) << 8;
  } else if (major == 2 || major == 3) {
    preamble = kPreambleV2;
    if (bytes.size() < preamble) throw IoError(file, "the .npy header is cut short");
    length = LoadLe32(bytes.data() + 8);
  } else {
    throw IoError(file, "the .npy format version " + std::to_string(major) + "." +
                            std::to_string(bytes[7]) + " is not supported (1.0 to 3.0 are)");
  }
  // The span is known to hold the preamble by now, so the subtraction cannot wrap.
  if (length > kMaxHeaderLength || bytes.size() - preamble < length)
    throw IoError(file, "the .npy header is cut short");
  const std::string_view text(reinterpret_cast<const char*>(bytes.data() + preamble), length);

  std::optional<HeaderValue> descr, fortran, shape;
  DictionaryParser(file, text).Parse(descr, fortran, shape);
  if (!descr || descr->kind != HeaderValue::Kind::kText)
    throw IoError(file, "the .npy header names no element type");
  if (!shape || shape->kind != HeaderValue::Kind::kTuple)
    throw IoError(file, "the .npy header gives no shape");
  // Both orders lay out (N,) and (N, 1) identically, so the flag matters only when the second
  // dimension is not 1. An absent flag counts as C order.
  if (fortran && fortran->kind == HeaderValue::Kind::kBool && fortran->flag &&
      shape->tuple.size() > 1 && shape->tuple[1] != 1)
    throw IoError(file, "the array is stored in Fortran order; only C order is supported");

  NpyHeader h;
  const std::string& d = descr->text;
  bool known = false;
  if (d.size() == 3 && (d[0] == '<' || d[0] == '>')) {
    for (const TypeName& t : kTypes) {
      if (d.compare(1, 2, t.code) == 0) {
        h.type = t.type;
        h.big_endian = d[0] == '>';
        known = true;
      }
    }
  }
  if (!known)
    throw IoError(file, "the element type '" + d +
                            "' is not supported (<u8, <i8, <u4, <i4, <f8 and their "
                            "big-endian forms are)");
  const std::vector<std::uint64_t>& dims = shape->tuple;
  if (dims.size() == 1 || (dims.size() == 2 && dims[1] == 1)) {
    h.count = dims[0];
  } else {
    std::string s = "(";
    for (std::size_t i = 0; i < dims.size(); ++i) s += (i ? ", " : "") + std::to_string(dims[i]);
    throw IoError(file, "the array has shape " + s + (dims.size() == 1 ? ",)" : ")") +
                            "; only (N,) and (N, 1) are supported");
  }
  // Counted from the start of the file's bytes. Whether count elements really follow is not
  // checked here.
  h.data_offset = preamble + length;
  return h;
}

// Integers beyond 2^53 are rounded: 9007199254740993 becomes 9007199254740992. Float64 elements
// pass unchanged, NaN and infinities included.
void DecodeNpyDoubles(const NpyHeader& header, const unsigned char* data, std::span<double> out) {
  const bool big = header.big_endian;
  auto as_double = [](auto v, std::size_t) { return static_cast<double>(v); };
  switch (header.type) {
    case NpyType::kUInt64:
      return DecodeAll<std::uint64_t>(data, big, out, as_double);
    case NpyType::kInt64:
      return DecodeAll<std::int64_t>(data, big, out, as_double);
    case NpyType::kUInt32:
      return DecodeAll<std::uint32_t>(data, big, out, as_double);
    case NpyType::kInt32:
      return DecodeAll<std::int32_t>(data, big, out, as_double);
    case NpyType::kFloat64:
      // Loaded as an integer so that the swap works on the bit pattern; only then is it
      // reinterpreted as a double.
      return DecodeAll<std::uint64_t>(
          data, big, out, [](std::uint64_t v, std::size_t) { return std::bit_cast<double>(v); });
  }
}

void DecodeNpyIntegers(const std::string& file, const NpyHeader& header, const unsigned char* data,
                       std::span<std::int64_t> out) {
  const bool big = header.big_endian;
  auto as_integer = [](auto v, std::size_t) { return static_cast<std::int64_t>(v); };
  switch (header.type) {
    case NpyType::kUInt64:
      return DecodeAll<std::uint64_t>(data, big, out, [&](std::uint64_t v, std::size_t i) {
        if (v > static_cast<std::uint64_t>(INT64_MAX))
          throw IoError(file, "element " + std::to_string(i) + " is too large");
        return static_cast<std::int64_t>(v);
      });
    case NpyType::kInt64:
      return DecodeAll<std::int64_t>(data, big, out, as_integer);
    case NpyType::kUInt32:
      return DecodeAll<std::uint32_t>(data, big, out, as_integer);
    case NpyType::kInt32:
      return DecodeAll<std::int32_t>(data, big, out, as_integer);
    case NpyType::kFloat64:
      return DecodeAll<std::uint64_t>(data, big, out, [&](std::uint64_t bits, std::size_t i) {
        const double v = std::bit_cast<double>(bits);
        // Written as a negation so that NaN, which fails every comparison, is refused too.
        // Infinity equals its own floor and is caught by the bound, which lies just under 2^63 and
        // so keeps the cast below defined. 12.0 passes, 12.5 throws.
        if (!(v == std::floor(v) && std::fabs(v) < 9.2e18))
          throw IoError(file, "element " + std::to_string(i) + " is not a whole number");
        return static_cast<std::int64_t>(v);
      });
  }
}

}  // namespace qv
