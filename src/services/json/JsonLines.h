#pragma once
// The payloads of a query's rows as JSON Lines: one compact object per line,
// credentials masked, handed on in blocks so that any number of rows needs
// little memory.
#include <QByteArray>
#include <functional>

class TQuery;

namespace services::json {

class PayloadBuilder;

// Receives the text in blocks of about 64 KiB, the last one shorter.
using JsonLinesSink = std::function<void(const QByteArray& block)>;

// Writes every row from the first; returns the number of lines. An
// EPayloadError stops it after the lines before the faulty row were handed on.
qsizetype writeJsonLines(TQuery& query, const PayloadBuilder& builder, const JsonLinesSink& sink);

} // namespace services::json
