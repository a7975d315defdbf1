#pragma once
// The reasons the system gives for a failed file operation, worded by the
// module: a Portuguese text for each error number that someone saving or
// reading a file may meet, translated into the session's language by the Qt
// side (SystemError.h); the system's own text for any other number.
#include <string>

namespace platform {

// Not an error number of the system: the place to write is neither a
// regular file nor missing (a device, a pipe, a socket).
constexpr int kNotARegularFile = -1000;

// One line of the table (SystemErrorTable.h).
struct SystemErrorText {
    int code;         // an errno value, or kNotARegularFile
    const char* text; // Portuguese, UTF-8, lower case (it follows a colon)
};

// A reason ready to be worded: the table's text for a code (null when the
// table has none) and, for a limit the process ran into, the limit as text
// ("4 KiB") that the text's "%1" names.
struct SystemReason {
    const char* text = nullptr;
    std::string limit;
};
SystemReason systemReason(int code);

// The Portuguese reason for `code`, its limit filled in; the system's text
// when the table has none.
std::string systemErrorText(int code);

} // namespace platform
