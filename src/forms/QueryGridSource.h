#pragma once
// What the model of a data grid over a query offers the consult windows: the
// query behind the rows, and a way to change that query while the views
// attached to the model are told that every row is being replaced.
#include <functional>

class TQuery;

class QueryGridSource {
public:
    virtual ~QueryGridSource() = default;
    virtual TQuery* gridQuery() const = 0;
    // Runs `change` (which may close, rewrite and reopen the query) between
    // the model's reset notifications, also when it raises.
    virtual void replaceRows(const std::function<void()>& change) = 0;
};
