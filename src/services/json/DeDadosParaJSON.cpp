/*
 * Holds one shared set of mapping lists, built from an embedded data file and handed out by name.
 * load() fills the state behind lists(), which list(), names() and the Mapeamento functions then
 * read. unload() and the state's destructor both empty it through release(). Lookups before load()
 * or after unload() find nothing, and pointers handed out earlier dangle once the lists are freed.
 */
#include "DeDadosParaJSON.h"
#include "MappingData.h"

#include <QFile>

#include "datalayer/Exceptions.h"

namespace services::json {

namespace {

const char* const kDataFile = ":/antemortem/services/json/boleto.json";
const QLatin1String kPrefix("Mapeamento");

struct Lists;
// Declared ahead because the destructor of Lists calls it.
void release(Lists& state, const MappingList::Release& release);

// Destroyed with the module's code, which frees whatever is still built.
struct Lists {
    std::vector<NamedMappingList> items;
    bool built = false;
    ~Lists() { release(*this, {}); }
};

void release(Lists& state, const MappingList::Release& release)
{
    for (NamedMappingList& named : state.items) {
        if (!named.list)
            continue;
        named.list->ReleaseAll(release);
        named.list.reset();
    }
    state.items.clear();
    // With the flag cleared, a later load() builds the lists again.
    state.built = false;
}

Lists& lists()
{
    static Lists value;
    return value;
}

} // namespace

void DeDadosParaJSON::load()
{
    Lists& state = lists();
    if (state.built)
        return;
    QFile file(QString::fromLatin1(kDataFile));
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Mapeamentos JSON não encontrados: %1").arg(file.fileName()));
    // readMappingLists may throw; items and built are then still untouched, so load() can be tried
    // again.
    state.items = readMappingLists(file.readAll());
    state.built = true;
}

void DeDadosParaJSON::unload(const MappingList::Release& releaseEntry)
{
    release(lists(), releaseEntry);
}

bool DeDadosParaJSON::loaded()
{
    return lists().built;
}

const MappingList* DeDadosParaJSON::list(const QString& name)
{
    for (const NamedMappingList& named : lists().items) {
        // Both the full and the short name are compared, so "titulo" finds "MapeamentoTitulo"; the
        // first match wins.
        const QString shortName = named.name.startsWith(kPrefix) ? named.name.mid(kPrefix.size()) : named.name;
        if (named.name.compare(name, Qt::CaseInsensitive) == 0 || shortName.compare(name, Qt::CaseInsensitive) == 0)
            return named.list.get();
    }
    return nullptr;
}

QStringList DeDadosParaJSON::names()
{
    QStringList out;
    for (const NamedMappingList& named : lists().items)
        out << named.name;
    return out;
}

const MappingList* MapeamentoTitulo() { return DeDadosParaJSON::list(QStringLiteral("MapeamentoTitulo")); }
const MappingList* MapeamentoImpressao() { return DeDadosParaJSON::list(QStringLiteral("MapeamentoImpressao")); }
const MappingList* MapeamentoCedente() { return DeDadosParaJSON::list(QStringLiteral("MapeamentoCedente")); }
const MappingList* MapeamentoConta() { return DeDadosParaJSON::list(QStringLiteral("MapeamentoConta")); }
const MappingList* MapeamentoConvenio() { return DeDadosParaJSON::list(QStringLiteral("MapeamentoConvenio")); }

} // namespace services::json
