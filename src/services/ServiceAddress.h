#pragma once
// The outside web services this subsystem asks (the house-ad server and its pictures, the IP-geolocation
// service): which addresses it will fetch, and the one door through which it fetches them.
#include <functional>
#include <string>
#include <string_view>

#include "platform/http/HttpClient.h"

// An https address, or plain http to this machine only (127.0.0.0/8, localhost, [::1]): what is fetched
// crosses no network in the clear. Addresses with user information ("user@host") are refused.
bool IsSecureOrLoopbackAddress(std::string_view url);

// Starts a GET; the caller polls the handle once a frame. Tests hand in their own to follow every request.
using HttpGetter = std::function<platform::HttpHandle(const std::string& url, const platform::HttpOptions& options)>;
HttpGetter DefaultHttpGetter();

// Percent-encodes everything but unreserved characters, for a value placed in a query.
std::string EncodeQueryValue(std::string_view value);
