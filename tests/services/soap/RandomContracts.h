#pragma once
// Random data contracts of any binding type, for round-trip and interop tests.
#include <QRandomGenerator>
#include <memory>

#include "services/DataContract.h"

class RandomContracts {
public:
    explicit RandomContracts(quint32 seed)
        : random_(seed)
    {
    }
    // Optional properties set or left unset at random, required ones
    // sometimes left without a value; contracts nested down to maxDepth.
    std::unique_ptr<services::DataContract> make(const services::BindingType& type, int maxDepth = 3);

private:
    void fill(services::DataContract& c, int depth, int maxDepth);
    services::DataContract::Value value(const services::BindingProperty& p, int depth, int maxDepth);
    QString text();
    QVariant variant(int depth);
    int below(int n) { return int(random_.bounded(n)); }

    QRandomGenerator random_;
};
