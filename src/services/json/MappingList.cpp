/*
 * Stores key and entry pairs in one vector and does its lookups by position: IndexOf scans from
 * the front, and Find turns the index it gets into the entry. Entries leave only through
 * ReleaseAll, which the destructor also runs.
 */
#include "MappingList.h"

#include <stdexcept>

namespace services::json {

MappingList::~MappingList()
{
    ReleaseAll();
}

void MappingList::AddObject(const QString& key, std::unique_ptr<TDeDadosParaJSON> entry)
{
    items_.push_back({key, std::move(entry)});
}

const MappingList::Item& MappingList::item(int index) const
{
    // The sign is tested before the cast below, where -1 would become a huge unsigned index.
    if (index < 0 || index >= Count())
        throw std::out_of_range("MappingList: index out of bounds");
    return items_[static_cast<size_t>(index)];
}

const QString& MappingList::Strings(int index) const
{
    return item(index).key;
}

const TDeDadosParaJSON* MappingList::Objects(int index) const
{
    return item(index).entry.get();
}

int MappingList::IndexOf(const QString& key) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<size_t>(i)].key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const TDeDadosParaJSON* MappingList::Find(const QString& key) const
{
    const int index = IndexOf(key);
    return index < 0 ? nullptr : Objects(index);
}

void MappingList::ReleaseAll(const Release& release)
{
    // Items keep their places while the entries are handed out; the vector is cleared only after
    // the loop.
    for (Item& current : items_) {
        try {
            if (release)
                release(std::move(current.entry));
            else
                current.entry.reset();
        } catch (...) {
            // The entry that failed is gone with the unwinding; carry on
            // with the next one.
        }
    }
    items_.clear();
}

} // namespace services::json
