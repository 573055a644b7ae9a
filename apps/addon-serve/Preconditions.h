#pragma once
// The preconditions of a GET or HEAD (RFC 9110, 13.1 and 13.2.2), judged in the order
// the standard gives: If-Match, else If-Unmodified-Since (412 when false); then
// If-None-Match, else If-Modified-Since (304 when the file has not changed). If-Range
// is judged apart, as it only decides whether a Range applies (ByteRange.h).
//
//   switch (EvaluatePreconditions(fields, validators, now)) {
//   case Precondition::Failed:      // 412
//   case Precondition::NotModified: // 304
//   case Precondition::Proceed:     // go on to the range and the body
//   }

#include <cstdint>
#include <optional>
#include <string_view>

#include "ByteRange.h"
#include "RequestHead.h"

// An HTTP-date in any of its three forms (RFC 9110, 5.6.7: IMF-fixdate, the obsolete
// RFC 850 form and asctime's), as seconds since 1970; nullopt when the text is none.
std::optional<std::int64_t> ParseHttpDate(std::string_view text);

// Whether an If-Match value (a list of entity tags, or *) names the file's tag by the
// strong comparison: a weak tag never matches.
bool MatchHolds(std::string_view header, std::string_view etag);

enum class Precondition { Proceed, Failed, NotModified };

// `nowSeconds`: the server's clock; an If-Modified-Since later than it is ignored, as
// it says nothing about the file.
Precondition EvaluatePreconditions(const AnswerFields& fields, const FileValidators& validators,
                                   std::int64_t nowSeconds);
