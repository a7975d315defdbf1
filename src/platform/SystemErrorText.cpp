/*
 * Chooses the wording for an error number from the table, without Qt. systemReason() keeps text
 * and limit apart so that a caller can translate the text before filling it in; systemErrorText()
 * joins them directly.
 */
#include "SystemErrorText.h"
#include "SystemErrorTable.h"

#include <cerrno>
#include <cstring>
#include <sys/resource.h>

namespace platform {

namespace {

std::string sizeText(unsigned long long bytes)
{
    static constexpr struct {
        unsigned long long size;
        const char* unit;
    } kUnits[] = {{1ULL << 40, "TiB"}, {1ULL << 30, "GiB"}, {1ULL << 20, "MiB"}, {1ULL << 10, "KiB"}};
    // Goes from the largest unit down and takes only exact multiples, so nothing is rounded: 4096
    // gives "4 KiB", 1536 gives "1536 B", and 0 gives "0 B".
    for (const auto& unit : kUnits)
        if (bytes >= unit.size && bytes % unit.size == 0)
            return std::to_string(bytes / unit.size) + ' ' + unit.unit;
    return std::to_string(bytes) + " B";
}

} // namespace

SystemReason systemReason(int code)
{
    // Without a finite process limit, EFBIG falls through to the table's file system wording.
    if (code == EFBIG) {
        struct rlimit limit {};
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            return {kFileSizeLimitText, sizeText(static_cast<unsigned long long>(limit.rlim_cur))};
    }
    for (const SystemErrorText& entry : kSystemErrorTexts)
        if (entry.code == code)
            return {entry.text, {}};
    return {};
}

std::string systemErrorText(int code)
{
    const SystemReason reason = systemReason(code);
    if (!reason.text)
        return std::strerror(code);
    std::string text = reason.text;
    if (const auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, reason.limit);
    return text;
}

} // namespace platform
