#pragma once
// korvane.log: the start-up and shut-down trace. Every writer tests Stream first and writes
// nothing while the log is closed; the helpers below do that test themselves.
#include <cstdint>
#include <ostream>
#include <string_view>

namespace DebugLog {

// The text stream on the file; while it is open but the file could not be had, a failed stream that
// drops every insertion.
extern std::ostream* Stream;

// Only a regular file (through links) that its mode lets us write is truncated and written; a file
// that cannot be had is left as it was, and one line on stderr says why.
void Open();
void Close();
// After Close: one more line, put before the trailer of the file that Close left, as long as nothing
// has touched that file since; otherwise nothing.
void LineAfterClose(std::string_view text);

// Operation, step, callback and result lines: the text, a newline and a flush, like every line, so
// that the file holds each line as soon as it is written.
void Line(std::string_view text);
// The result line of the step just logged; returns the verdict.
bool Verdict(bool succeeded, std::string_view ok = " [OK]", std::string_view ng = " [NG]");
// Value lines: the label, the value in the named base, a newline and a flush.
void Hex(std::string_view label, std::uint32_t value);
void Dec(std::string_view label, std::int32_t value);
void Fixed(std::string_view label, double value);
// A handle, address or interface pointer, written as its low 32 bits in hexadecimal.
void Address(std::string_view label, const void* pointer);

}
