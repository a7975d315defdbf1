#pragma once
// A list of mapping entries under text keys, as a string list holds objects:
// keys in insertion order, duplicates allowed, never sorted; a key is found
// without regard to case (dataset column names are case-insensitive) and
// the first item under it wins. The list owns its entries.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "TDeDadosParaJSON.h"

namespace services::json {

class MappingList {
public:
    // Frees one entry. The default simply destroys it.
    using Release = std::function<void(std::unique_ptr<TDeDadosParaJSON>)>;

    MappingList() = default;
    ~MappingList();
    MappingList(const MappingList&) = delete;
    MappingList& operator=(const MappingList&) = delete;

    void AddObject(const QString& key, std::unique_ptr<TDeDadosParaJSON> entry);

    int Count() const { return static_cast<int>(items_.size()); }
    // Raise std::out_of_range for an index outside the list.
    const QString& Strings(int index) const;
    const TDeDadosParaJSON* Objects(int index) const;
    // The index of the first item under `key`, or -1.
    int IndexOf(const QString& key) const;
    // The entry of the first item under `key`, or null.
    const TDeDadosParaJSON* Find(const QString& key) const;

    // Frees every entry from the first to the last through `release` (the
    // default when empty), then empties the list. A failure while freeing one
    // entry is ignored, so the others are freed all the same.
    void ReleaseAll(const Release& release = {});

private:
    struct Item {
        QString key;
        std::unique_ptr<TDeDadosParaJSON> entry;
    };
    const Item& item(int index) const;
    std::vector<Item> items_;
};

} // namespace services::json
