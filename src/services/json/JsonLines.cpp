#include "JsonLines.h"
#include "PayloadBuilder.h"


#include "datalayer/Query.h"

namespace services::json {

qsizetype writeJsonLines(TQuery& query, const PayloadBuilder& builder, const JsonLinesSink& sink)
{
    constexpr qsizetype kBlock = 64 * 1024;
    QByteArray block;
    block.reserve(kBlock + 4096);
    qsizetype lines = 0;
    try {
        for (query.First(); !query.Eof(); query.Next()) {
            builder.appendMaskedJson(block);
            block += '\n';
            ++lines;
            if (block.size() >= kBlock) {
                sink(block);
                block.resize(0); // keeps its capacity
            }
        }
    } catch (const EPayloadError&) {
        // The rows before the faulty one are handed on all the same.
        if (!block.isEmpty())
            sink(block);
        throw;
    }
    if (!block.isEmpty())
        sink(block);
    return lines;
}

} // namespace services::json
