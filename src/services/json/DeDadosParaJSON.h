#pragma once
// The module's five dataset-to-JSON mapping lists of the boleto registration
// payload (title, print type, beneficiary, account and agreement), read from
// the data file compiled into the module. They are built once when the module
// starts and freed when its code is unloaded; in between nothing changes them.
#include <QString>
#include <QStringList>

#include "MappingList.h"

namespace services::json {

class DeDadosParaJSON {
public:
    // Builds the lists; does nothing when they are built already. Throws
    // Exception when the compiled-in data is malformed.
    static void load();
    // Frees the lists in turn: every entry of each list through `release`
    // (a failure freeing one entry does not stop the others), then the list.
    // Runs by itself when the module's code is unloaded.
    static void unload(const MappingList::Release& release = {});
    static bool loaded();

    // A list by its name ("MapeamentoTitulo") or the name without the
    // "Mapeamento" prefix ("Titulo"), without regard to case; null for an
    // unknown name and while the lists are not built.
    static const MappingList* list(const QString& name);
    // The lists' names in the order they are built.
    static QStringList names();
};

// The lists by name; null while they are not built.
const MappingList* MapeamentoTitulo();
const MappingList* MapeamentoImpressao();
const MappingList* MapeamentoCedente();
const MappingList* MapeamentoConta();
const MappingList* MapeamentoConvenio();

} // namespace services::json
