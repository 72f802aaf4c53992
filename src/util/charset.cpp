// UTF-8 decoding and encoding, and the text other programs give and take.
#include "util/charset.h"

#include "util/chars.h"

namespace penna::platform {

// Converts text between a stored charset (UTF-8 or Windows-1252) and the UTF-8 exchanged with
// other programs. AsUtf8 does the outgoing direction and InCharset the incoming one, after
// NormalizeLineBreaks where line breaks must become CR LF. Both copy ASCII directly and read UTF-8
// through DecodeUtf8, which needs non-empty input and takes at least one byte, so their loops
// advance on malformed text too.
DecodedChar DecodeUtf8(std::string_view bytes) {
  char32_t code = 0;
  bool valid = true;
  const int length = ReadUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), code, valid);
  return {valid ? code : kReplacementChar, length, valid};
}

// Picks the shortest form for the code: U+20AC falls in the three-byte range and gives 0xE2 0x82
// 0xAC.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

namespace {

template <bool kLfBreaks>
std::string AsUtf8(std::string_view bytes, Charset charset) {
  std::string out;
  // Windows-1252 bytes above 0x7F grow to two or three bytes, hence the extra eighth; the string
  // still grows if that is too little.
  out.reserve(bytes.size() + (charset == Charset::Utf8 ? 0 : bytes.size() / 8));
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // Only a CR directly before an LF is dropped; a lone CR is copied as ordinary ASCII.
    if (kLfBreaks && c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      out += '\n';
      i += 2;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (charset == Charset::Windows1252) {
      AppendUtf8(out, Cp1252ToUnicode(c));
      ++i;
    } else {
      const DecodedChar d = DecodeUtf8(bytes.substr(i));
      if (d.valid) out.append(bytes.substr(i, static_cast<std::size_t>(d.length)));
      else AppendUtf8(out, kReplacementChar);
      // The length is 1 for a malformed byte, so decoding resumes at the very next byte.
      i += static_cast<std::size_t>(d.length);
    }
  }
  return out;
}

}  // namespace

std::string ToPlatformText(std::string_view bytes, Charset charset) { return AsUtf8<true>(bytes, charset); }

std::string ToProgramString(std::string_view bytes, Charset charset) { return AsUtf8<false>(bytes, charset); }

std::size_t Utf8CutLength(std::string_view text, std::size_t most) {
  if (text.size() <= most) return text.size();
  // text[most] is the first byte cut off, and it exists because the text is longer than most. At
  // most three steps back reach the lead byte, as a sequence has no more than three continuation
  // bytes.
  std::size_t lead = most;
  while (lead > 0 && most - lead < 3 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
  if (lead == most) return most;
  // For the bytes 61 E2 82 AC and a most of 3, lead stops at 1; the sequence there ends at 4, past
  // the cut, so 1 is returned.
  const DecodedChar d = DecodeUtf8(text.substr(lead));
  return d.valid && lead + static_cast<std::size_t>(d.length) > most ? lead : most;
}

std::string NormalizeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // Skips the LF of a pair, so CR LF yields one break while CR CR LF yields two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

ConvertedText FromPlatformText(std::string_view utf8, Charset charset) {
  return InCharset(NormalizeLineBreaks(utf8), charset);
}

ConvertedText InCharset(std::string_view utf8, Charset charset) {
  ConvertedText out;
  out.bytes.reserve(utf8.size());
  std::string_view rest = utf8;
  while (!rest.empty()) {
    if (static_cast<unsigned char>(rest[0]) < 0x80) {
      out.bytes += rest[0];
      rest.remove_prefix(1);
      continue;
    }
    const DecodedChar d = DecodeUtf8(rest);
    if (charset == Charset::Utf8) {
      if (d.valid) out.bytes.append(rest.substr(0, static_cast<std::size_t>(d.length)));
      else AppendUtf8(out.bytes, kReplacementChar);
    } else if (const int byte = UnicodeToCp1252(d.code); byte >= 0) {
      out.bytes += static_cast<char>(byte);
    } else {
      // Malformed bytes are counted here too: they decode to U+FFFD, for which Windows-1252 has no
      // byte.
      ++out.dropped;
    }
    rest.remove_prefix(static_cast<std::size_t>(d.length));
  }
  return out;
}

}  // namespace penna::platform
