/*
 * Decides whether an address may be fetched, supplies the default GET function and encodes query
 * values. The address check cuts the authority out of the URL, refuses ambiguous ones, accepts the
 * rest for https, and for http goes on to compare the bare host with the loopback forms. The three
 * public functions share no state, and the getter does not run the address check itself.
 */
#include "services/ServiceAddress.h"

#include <cctype>
#include <charconv>

#include "platform/base/WebAddress.h"

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool IsLoopbackIPv4(std::string_view host) {
  int parts = 0;
  std::size_t start = 0;
  while (start <= host.size()) {
    std::size_t end = host.find('.', start);
    if (end == std::string_view::npos) end = host.size();
    std::string_view part = host.substr(start, end - start);
    int value = -1;
    if (part.empty() || part.size() > 3) return false;
    auto [ptr, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc() || ptr != part.data() + part.size() || value > 255) return false;
    if (parts == 0 && value != 127) return false;
    ++parts;
    start = end + 1;
    if (end == host.size()) break;
  }
  return parts == 4;
}

}  // namespace

bool IsSecureOrLoopbackAddress(std::string_view url) {
  if (!platform::IsWebAddress(url)) return false;
  const bool https = EqualsNoCase(url.substr(0, 8), "https://");
  const std::size_t authorityStart = https ? 8 : 7;
  const std::size_t authorityEnd = url.find_first_of("/?#", authorityStart);
  std::string_view authority = url.substr(authorityStart, authorityEnd == std::string_view::npos ? std::string_view::npos
                                                                                                  : authorityEnd - authorityStart);
  // In user@host the real host follows the @, so a loopback name could stand in front of another
  // host. Some URL parsers read a backslash as a slash and would end the authority elsewhere. Both
  // are refused before https is accepted.
  if (authority.find('@') != std::string_view::npos || authority.find('\\') != std::string_view::npos) return false;
  if (https) return true;
  std::string_view host = authority;
  if (!host.empty() && host.front() == '[') {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    // The brackets are kept and a port is dropped: [::1]:8080 becomes [::1]. An IPv6 host has
    // colons of its own, so cutting at the first colon works only in the other branch.
    host = host.substr(0, close + 1);
  } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
    host = host.substr(0, colon);
  }
  return EqualsNoCase(host, "localhost") || host == "[::1]" || IsLoopbackIPv4(host);
}

HttpGetter DefaultHttpGetter() {
  return [](const std::string& url, const platform::HttpOptions& options) { return platform::HttpClient::Get(url, options); };
}

// Works byte by byte, so a multi-byte UTF-8 character becomes several escapes: C3 A9 gives %C3%A9.
// A percent sign is encoded too, as %25, so a value must pass through here only once.
std::string EncodeQueryValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}
