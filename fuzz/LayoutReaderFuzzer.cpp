// The layout reader on arbitrary text: a layout comes back, or the reader's
// own error naming what is wrong; never another exception, a crash or
// undefined behaviour. What it accepts has finite lengths and sizes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "LayoutReader.h"
#include "ReportError.h"

namespace {

// Aborts rather than throws, so a broken rule ends the process as a crash the fuzzer can record,
// and the catch in the entry point cannot swallow it.
void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "layout reader: %s\n", what);
        std::abort();
    }
}

// Checks the same fields on every item, whatever its kind, so a field an item leaves unused must
// be finite too. NaN and both infinities fail; zero and negative lengths pass.
void checkBand(const reportengine::Band& band)
{
    require(std::isfinite(band.height), "band height not finite");
    for (const reportengine::LayoutItem& item : band.items) {
        const QRectF& r = item.rect;
        const QLineF& l = item.line;
        for (double v : {r.x(), r.y(), r.width(), r.height(), l.x1(), l.y1(), l.x2(), l.y2(), item.lineWidth,
                         item.font.pointSize})
            require(std::isfinite(v), "item length not finite");
        for (double v : item.gridX)
            require(std::isfinite(v), "grid rule not finite");
        for (double v : item.gridY)
            require(std::isfinite(v), "grid rule not finite");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The explicit size keeps NUL bytes inside the input, which a plain C string would cut short.
    const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Only the reader's own error is caught; another exception type escapes and ends the run as a
    // finding.
    try {
        const reportengine::ReportLayout layout = reportengine::parseLayout(json, QStringLiteral("fuzz.json"));
        const QMarginsF& m = layout.page.margins;
        for (double v : {m.left(), m.top(), m.right(), m.bottom()})
            require(std::isfinite(v), "margin not finite");
        checkBand(layout.pageHeader);
        checkBand(layout.detail);
        checkBand(layout.summary);
        checkBand(layout.pageFooter);
        for (const auto& group : layout.groups) {
            checkBand(group.header);
            checkBand(group.footer);
        }
    } catch (const reportengine::EReportError& error) {
        // Refusing the text is a normal outcome, provided the error says why.
        require(!error.message().isEmpty(), "error without a message");
    }
    return 0;
}
