// The binding registry read from the compiled-in tables: the counts the
// services declare, the look-ups a SOAP caller makes, spot checks of the
// contracts, and what the reader does with bad tables.
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

#include "services/BindingFileReader.h"
#include "services/BindingRegistry.h"
#include "services/BindingRegistryDump.h"

using namespace services;

namespace {

// Expected values are built from this same object, so a changed default address moves both sides
// of a comparison together.
const ServiceNamespaces kNs; // the defaults

// One registry for the read-only tests of this file.
const BindingRegistry& registry()
{
    // Filled on first use and then shared, since reading the tables once is enough. Tests get a
    // const reference; those that register again, clear or change namespaces build a registry of
    // their own. If registering fails, the failure lands in the test that asked first, and the
    // next call tries again.
    static BindingRegistry r(kNs);
    if (!r.isRegistered()) {
        EXPECT_TRUE(r.registerAll()) << r.lastError().toStdString();
    }
    return r;
}

QString dc(const char* typeNamespace)
{
    // Contract namespaces are a common prefix followed by the type's own dotted name, so tests
    // spell out just the second part.
    return kNs.dataContractPrefix + QLatin1String(typeNamespace);
}

int countKind(const BindingUnit& unit, TypeKind kind)
{
    int n = 0;
    for (const BindingType& t : unit.types)
        n += t.kind == kind;
    return n;
}

TEST(BindingRegistryTest, InterfacesAndOperationsInRegistrationOrder)
{
    // The position in this list matters beyond this test: the JSON test picks interfaces by index,
    // such as 5 for ICargas and 12 for WSTransacional.
    const auto interfaces = registry().interfaces();
    const QStringList expected{"ISDMCep", "SiviraFullWebServiceSoap", "SiviraFullWebServiceHttpGet",
                               "SiviraFullWebServiceHttpPost", "LeitorCarnesWS", "ICargas", "INFe", "ICTe",
                               "IMDFe", "InvoiceCareServicesSoap", "ISDM", "VisiLog_Rotas_PRO_WSSoap",
                               "WSTransacional", "ATMWebSvrPortType"};
    // Matched by index with the names above, so an interface added in the middle needs an entry at
    // the same place in both lists.
    const int operations[] = {9, 27, 11, 11, 1, 101, 34, 42, 11, 2, 9, 3, 1, 7};
    // Stops the test on a wrong count, because the loop would otherwise read past the ends of the
    // expected lists.
    ASSERT_EQ(interfaces.size(), 14u);
    int total = 0;
    for (size_t i = 0; i < interfaces.size(); ++i) {
        EXPECT_EQ(interfaces[i]->name, expected[qsizetype(i)]);
        EXPECT_EQ(int(interfaces[i]->operations.size()), operations[i]) << interfaces[i]->name.toStdString();
        total += int(interfaces[i]->operations.size());
    }
    // The sum of the counts above, to be changed together with them.
    EXPECT_EQ(total, 269);
}

TEST(BindingRegistryTest, TransportManagementOperationsShareTheirReturnMetadata)
{
    // Both counters run over the four interfaces together; count ends at 101 + 34 + 42 + 11 = 188.
    int count = 0;
    int pages = 0;
    for (const char* name : {"ICargas", "INFe", "ICTe", "IMDFe"}) {
        const BindingInterface* i = registry().interfaceNamed(QString::fromLatin1(name));
        ASSERT_NE(i, nullptr);
        for (const BindingOperation& op : i->operations) {
            ++count;
            SCOPED_TRACE(op.name.toStdString());
            EXPECT_TRUE(op.hasMethodInfo);
            EXPECT_EQ(op.returnName, op.name + QStringLiteral("Result"));
            EXPECT_EQ(op.flags, FlagOptional | FlagNillable);
            EXPECT_EQ(op.returnFlags, FlagNillable);
            EXPECT_EQ(op.returnNamespace, dc("RER.WebService"));
            // The action is namespace, interface and operation joined by one slash; the namespace
            // brings its own at the end.
            EXPECT_EQ(op.soapAction, kNs.wcfDefault + i->name + QLatin1Char('/') + op.name);
            ASSERT_NE(op.result, nullptr);
            EXPECT_TRUE(op.result->xmlName.startsWith(QLatin1String("RetornoOf")));
            const auto& props = op.result->properties();
            // A fatal check, because the payload is then read by position: the wrapper lists
            // CodigoMensagem, DataRetorno, Mensagem, Objeto and Status, which puts Objeto at index
            // 3.
            ASSERT_EQ(props.size(), 5u);
            EXPECT_EQ(props[3].name, QStringLiteral("Objeto"));
            // An operation counts as paged when it takes both a start and a limit; one of the two
            // is not enough.
            const bool paged = op.param(u"inicio") && op.param(u"limite");
            if (paged)
                ++pages;
            // The two operations named here return a page type without taking both paging
            // parameters. They get the same type check but aren't counted in pages.
            if (paged || op.name == QLatin1String("BuscarDetalhesValePedagio")
                || op.name == QLatin1String("BuscarNotasPorNumeroCarga")) {
                ASSERT_NE(props[3].type, nullptr);
                EXPECT_TRUE(props[3].type->xmlName.startsWith(QLatin1String("PaginacaoOf")));
            }
        }
    }
    EXPECT_EQ(count, 188);
    EXPECT_EQ(pages, 34);
}

TEST(BindingRegistryTest, PerUnitRegistrationTable)
{
    struct Row {
        const char* unit;
        int classes, elements, arrays, enums, aliases, itemNames;
    };
    // One row per unit in registration order, compared by index. Units with zeros throughout still
    // have to be there, since they are registered even though they declare no types of these
    // kinds. In the four units WSCargas, WSNFe, WSCTe and WSMDFe, classes and elements come in
    // equal numbers.
    const Row rows[] = {
        {"WS_CEP", 1, 0, 1, 0, 0, 0},
        {"WSIntegracaoRavex", 31, 4, 16, 0, 0, 6},
        {"WSIntegracaoSafeTrace", 0, 0, 0, 0, 0, 0},
        {"WSCargas", 234, 234, 89, 91, 0, 117},
        {"WSNFe", 87, 87, 30, 50, 0, 32},
        {"WSCTe", 119, 119, 49, 62, 0, 53},
        {"WSMDFe", 47, 47, 17, 32, 0, 21},
        {"InvoiceCareServices1", 0, 0, 0, 0, 2, 0},
        {"WS_MDE", 1, 0, 1, 0, 0, 0},
        {"U_RoterizacaoVisilogWS", 0, 0, 0, 0, 0, 0},
        {"WS_PamCard", 2, 0, 1, 0, 0, 1},
        {"U_AverbacaoSeguroATM", 0, 0, 0, 0, 0, 0},
    };
    ASSERT_EQ(registry().units().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const BindingUnit& unit = *registry().units()[i];
        SCOPED_TRACE(row.unit);
        EXPECT_EQ(unit.name, QLatin1String(row.unit));
        EXPECT_EQ(countKind(unit, TypeKind::Class), row.classes);
        EXPECT_EQ(countKind(unit, TypeKind::Element), row.elements);
        EXPECT_EQ(countKind(unit, TypeKind::Array), row.arrays);
        EXPECT_EQ(countKind(unit, TypeKind::Enum), row.enums);
        EXPECT_EQ(countKind(unit, TypeKind::Alias), row.aliases);
        // Summed over the unit's types, because the registry returns the renamed properties one
        // type at a time.
        int itemNames = 0;
        for (const BindingType& t : unit.types)
            itemNames += int(registry().externalPropertyNames(t).size());
        EXPECT_EQ(itemNames, row.itemNames);
    }
}

TEST(BindingRegistryTest, DistinctXmlTypesOfTheTransportManagementUnits)
{
    // Sets, because the four units declare many of the same types again: the table of units adds
    // up to 235 enumerations in them, but only 105 differ in namespace and XML name.
    QSet<QString> enums, arrays, retornos, paginas;
    int elements = 0;
    int suffixedInfo = 0;
    for (const auto& unit : registry().units()) {
        for (const BindingType& t : unit->types) {
            // The namespace is part of the key, so two types with the same XML name in different
            // namespaces remain two.
            const QString key = t.ns + QLatin1Char(' ') + t.xmlName;
            // Counted ahead of the filter below, so the elements of the other units are included:
            // 4 + 234 + 87 + 119 + 47 = 491. The count of differing names in the next lines covers
            // the whole registry too.
            elements += t.kind == TypeKind::Element;
            // An external name is present when the registered name is not the XML name, as with a
            // numeric suffix added to keep names apart.
            if ((t.kind == TypeKind::Array || t.kind == TypeKind::Enum) && !t.externalName().isEmpty())
                ++suffixedInfo;
            const bool tm = unit->name.startsWith(QLatin1String("WSCargas")) || unit->name == QLatin1String("WSNFe")
                            || unit->name == QLatin1String("WSCTe") || unit->name == QLatin1String("WSMDFe");
            if (!tm)
                continue;
            if (t.kind == TypeKind::Enum)
                enums << key;
            if (t.kind == TypeKind::Array)
                arrays << key;
            if (t.kind == TypeKind::Class && t.xmlName.startsWith(QLatin1String("RetornoOf")))
                retornos << key;
            if (t.kind == TypeKind::Class && t.xmlName.startsWith(QLatin1String("PaginacaoOf")))
                paginas << key;
        }
    }
    EXPECT_EQ(enums.size(), 105);
    EXPECT_EQ(arrays.size(), 109);
    EXPECT_EQ(retornos.size(), 49);
    EXPECT_EQ(paginas.size(), 19);
    EXPECT_EQ(elements, 491);
    EXPECT_EQ(suffixedInfo, 22);
}

TEST(BindingRegistryTest, CargoOperationLookUp)
{
    const BindingInterface* cargas = registry().interfaceNamed(u"ICargas");
    ASSERT_NE(cargas, nullptr);
    EXPECT_EQ(cargas->unit, QStringLiteral("WSCargas"));
    EXPECT_EQ(cargas->ns, kNs.wcfDefault);
    EXPECT_EQ(cargas->encoding, QStringLiteral("utf-8"));
    EXPECT_EQ(cargas->style, InvokeStyle::Document);
    // Looked up by interface and operation name, the way a request names its target.
    const BindingOperation* op = registry().operation(u"ICargas", u"GerarEncaixeRetira");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->soapAction, kNs.wcfDefault + QStringLiteral("ICargas/GerarEncaixeRetira"));
    EXPECT_EQ(op->returnName, QStringLiteral("GerarEncaixeRetiraResult"));
    EXPECT_EQ(op->resultType, QStringLiteral("RetornoOfArrayOfProtocolosVQbIXuKl2"));
    ASSERT_EQ(op->params.size(), 1u);
    const BindingParam& p = op->params[0];
    EXPECT_EQ(p.name, QStringLiteral("carregamentoIntegracao"));
    // The registered type name carries a suffix. It leads to a type whose namespace must equal the
    // one the parameter itself declares.
    EXPECT_EQ(p.typeName, QStringLiteral("Carregamento4"));
    EXPECT_EQ(p.flags, FlagNillable);
    EXPECT_EQ(p.ns, dc("Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"));
    ASSERT_NE(p.type, nullptr);
    EXPECT_EQ(p.type->ns, p.ns);

    // A parameter without its own registration, and one with an item name.
    const BindingOperation* separacao = registry().operation(u"ICargas", u"InformarSeparacaoMercadoria");
    ASSERT_NE(separacao, nullptr);
    // Such a parameter is still listed with its operation, but it is marked as unregistered and
    // its namespace stays empty.
    EXPECT_FALSE(separacao->params[0].registered);
    EXPECT_TRUE(separacao->params[0].ns.isEmpty());
    const BindingOperation* agrupar = registry().operation(u"ICargas", u"AgruparCargas");
    ASSERT_NE(agrupar, nullptr);
    // An array of plain integers takes the shared arrays namespace, and its item name tells what
    // each element inside is called.
    EXPECT_EQ(agrupar->params[0].ns, kNs.wcfArrays);
    EXPECT_EQ(agrupar->params[0].itemName, QStringLiteral("int"));
    // Unknown names give null instead of an exception, so a caller has to test the result before
    // using it.
    EXPECT_EQ(registry().operation(u"ICargas", u"NoSuchOperation"), nullptr);
    EXPECT_EQ(registry().interfaceNamed(u"INoSuchService"), nullptr);
}

TEST(BindingRegistryTest, StylesEncodingsAndActionsOfTheOtherInterfaces)
{
    struct Case {
        const char* iface;
        InvokeStyle style;
        const char* encoding;
        // An empty string means that the operation has no action; this occurs with both invocation
        // styles, as the two HTTP bindings and LeitorCarnesWS show.
        QString action; // of the first operation
    };
    const Case cases[] = {
        {"ISDMCep", InvokeStyle::Rpc, "utf-8", QStringLiteral("urn:U_SDM-ISDMCep#AS_ApplyUpdates")},
        {"ISDM", InvokeStyle::Rpc, "utf-8", QStringLiteral("urn:U_SDM-ISDM#AS_ApplyUpdates")},
        {"ATMWebSvrPortType", InvokeStyle::Rpc, "ISO-8859-1", QStringLiteral("urn:ATMWebSvr#averbaCTe")},
        {"SiviraFullWebServiceSoap", InvokeStyle::Document, "utf-8",
         kNs.deliveryProgramming + QStringLiteral("/sgrImportarProgramacao")},
        {"SiviraFullWebServiceHttpGet", InvokeStyle::Rpc, "utf-8", QString()},
        {"SiviraFullWebServiceHttpPost", InvokeStyle::Rpc, "utf-8", QString()},
        {"LeitorCarnesWS", InvokeStyle::Document, "UTF-8", QString()},
        {"InvoiceCareServicesSoap", InvokeStyle::Document, "utf-8", kNs.wcfDefault + QStringLiteral("ObterDadosNFe")},
        {"VisiLog_Rotas_PRO_WSSoap", InvokeStyle::Document, "utf-8", kNs.wcfDefault + QStringLiteral("getRotas")},
        {"WSTransacional", InvokeStyle::Document, "", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iface);
        const BindingInterface* i = registry().interfaceNamed(QString::fromLatin1(c.iface));
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->style, c.style);
        EXPECT_EQ(i->encoding, QLatin1String(c.encoding));
        // The first operation stands for the interface here, so the expected actions depend on the
        // order of operations in the tables.
        EXPECT_EQ(i->operations.front().soapAction, c.action);
        // Where the first operation has no action, the interface must not offer a default one
        // either.
        if (c.action.isEmpty()) {
            EXPECT_TRUE(i->defaultSoapAction.isEmpty());
        }
    }
    EXPECT_EQ(registry().interfaceNamed(u"LeitorCarnesWS")->ns, kNs.meatTraceability);
    // Namespaces are compared as plain text, so a slash gained or lost at the end makes a
    // different namespace. One of these two ends with a slash and the other must not.
    EXPECT_TRUE(kNs.meatTraceability.endsWith(QLatin1Char('/')));
    EXPECT_EQ(registry().interfaceNamed(u"WSTransacional")->ns, kNs.freightPayment);
    EXPECT_FALSE(kNs.freightPayment.endsWith(QLatin1Char('/')));

    // In-out and out parameters of the remote data modules.
    const BindingOperation* apply = registry().operation(u"ISDMCep", u"AS_ApplyUpdates");
    ASSERT_NE(apply, nullptr);
    // Parameters are read by position: the fourth goes both ways and the fifth only comes back to
    // the caller.
    EXPECT_EQ(apply->params[3].direction, ParamDirection::InOut);
    EXPECT_EQ(apply->params[4].direction, ParamDirection::Out);
    EXPECT_FALSE(apply->hasMethodInfo);
    // An operation without a return value is recorded with an empty result type.
    EXPECT_TRUE(registry().operation(u"ISDM", u"AS_Execute")->resultType.isEmpty());
}

TEST(BindingRegistryTest, FreightPaymentPartsAreUnqualified)
{
    const BindingOperation* execute = registry().operation(u"WSTransacional", u"execute");
    ASSERT_NE(execute, nullptr);
    EXPECT_EQ(execute->returnName, QStringLiteral("return"));
    // The part names of this service belong to no namespace, so the flag for that appears on the
    // operation, on its return value and on its parameter; missing it on one of them would make
    // the messages disagree.
    EXPECT_EQ(execute->flags, FlagOptional | FlagUnqualified);
    EXPECT_EQ(execute->returnFlags, FlagUnqualified);
    EXPECT_EQ(execute->returnItemName, QStringLiteral("fields"));
    EXPECT_EQ(execute->resultType, QStringLiteral("responseTO"));
    ASSERT_EQ(execute->params.size(), 1u);
    EXPECT_EQ(execute->params[0].flags, FlagUnqualified);
    const BindingType* request = registry().type(u"WS_PamCard", u"requestTO");
    ASSERT_NE(request, nullptr);
    const BindingProperty* fields = request->property(u"fields");
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(fields->flags, 15);
    // For a property this is the bracketed metadata text, unlike a type's external name, which is
    // the bare XML name.
    EXPECT_EQ(fields->externalName(), QStringLiteral("[ArrayItemName=\"fields\"]"));
    // Follows the links all the way from property to array to item, which works only if the type
    // names were resolved to types after reading.
    EXPECT_EQ(fields->type->itemType->name, QStringLiteral("fieldTO"));
}

TEST(BindingRegistryTest, XmlTypeLookUpFindsTheClassBeforeItsElement)
{
    // Both types share one XML name. The class comes first, so a caller taking the first hit gets
    // the type that holds the properties.
    const auto found = registry().typesByXmlName(u"CamposCCe", dc("Dominio.ObjetosDeValor.WebService.CTe"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->name, QStringLiteral("CamposCCe2"));
    EXPECT_EQ(found[0]->kind, TypeKind::Class);
    EXPECT_EQ(found[1]->name, QStringLiteral("CamposCCe"));
    EXPECT_EQ(found[1]->kind, TypeKind::Element);
    // Compares pointers: the element must refer to the very class object in the registry, not to
    // an equal one.
    EXPECT_EQ(found[1]->base, found[0]);
    // The element is registered under the XML name itself and needs no external name; the class
    // has the suffix 2 and so records the plain name.
    EXPECT_TRUE(found[1]->externalName().isEmpty());
    EXPECT_EQ(found[0]->externalName(), QStringLiteral("CamposCCe"));

    // A name declared in two namespaces: the element class carries a suffix too.
    const auto veiculo = registry().typesByXmlName(u"Veiculo", dc("Dominio.ObjetosDeValor.Embarcador.Frota"));
    // Results are grouped by unit in registration order, so the first two are the pair from
    // WSCargas.
    ASSERT_EQ(veiculo.size(), 8u); // class and element in each of the four units
    EXPECT_EQ(veiculo[0]->unit, QStringLiteral("WSCargas"));
    EXPECT_EQ(veiculo[0]->name, QStringLiteral("Veiculo4"));
    EXPECT_EQ(veiculo[1]->name, QStringLiteral("Veiculo2"));
    EXPECT_EQ(veiculo[1]->externalName(), QStringLiteral("Veiculo"));
    // The same name under another namespace finds nothing: both parts have to match, and no match
    // is an empty list.
    EXPECT_TRUE(registry().typesByXmlName(u"CamposCCe", kNs.wcfDefault).empty());
}

TEST(BindingRegistryTest, SpotChecksOfContracts)
{
    struct Prop {
        const char* name;
        const char* type;
        int flags;
        const char* itemName;
    };
    struct Contract {
        const char* unit;
        const char* name;
        const char* xmlName;
        // A prefix is enough: Empresa4 lists four properties here and the count of 19 covers the
        // rest.
        std::vector<Prop> props; // the first properties, in order
        size_t count;
    };
    // The same registered name can mean different contracts in different units. CTe3 appears
    // twice: its CTeComplementar is CTeComplementar4 in WSCTe but CTeComplementar2 in WSCargas,
    // which is why look-ups take the unit as well.
    const Contract contracts[] = {
        {"WSCargas", "Certificado2", "Certificado",
         {{"CertificadoAtivo", "Boolean", 1, ""}, {"DataFim", "TXSDateTime", 1, ""}, {"DataInicio", "TXSDateTime", 1, ""}}, 3},
        {"WSMDFe", "Empresa4", "Empresa",
         {{"Atividade", "Integer", 1, ""}, {"Ativo", "Boolean", 5, ""}, {"CNPJ", "string", 5, ""}, {"Certificado", "Certificado2", 5, ""}}, 19},
        {"WSCargas", "Booking2", "Booking",
         {{"ProtocolReferenceIntegration", "string", 4, ""}, {"ClientReference", "string", 4, ""}, {"Reference", "string", 4, ""},
          {"ModeOfTransport", "Integer", 0, ""}, {"TypeOfTransport", "Integer", 0, ""}, {"Status", "BookingStatus2", 4, ""}}, 8},
        {"WSCTe", "CTe3", "CTe",
         {{"CFOP", "Integer", 1, ""}, {"CTeAnulacao", "CTeAnulacao2", 5, ""}, {"CTeComplementar", "CTeComplementar4", 5, ""}}, 67},
        {"WSCargas", "CTe3", "CTe",
         {{"CFOP", "Integer", 1, ""}, {"CTeAnulacao", "CTeAnulacao2", 5, ""}, {"CTeComplementar", "CTeComplementar2", 5, ""}}, 67},
        {"WSCargas", "RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2", "RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX",
         {{"CodigoMensagem", "Integer", 1, ""}, {"DataRetorno", "string", 5, ""}, {"Mensagem", "string", 5, ""},
          {"Objeto", "RetornoSolicitacaoCancelamento", 1, ""}, {"Status", "Boolean", 1, ""}}, 5},
        {"WSCTe", "PaginacaoOfint2", "PaginacaoOfint", {{"Itens", "ArrayOfint", 5, "int"}, {"NumeroTotalDeRegistro", "Integer", 1, ""}}, 2},
        {"WSCTe", "CamposCCe2", "CamposCCe", {{"CampoCCe", "ArrayOfCampoCCe", 5, "CampoCCe"}}, 1},
        {"WSIntegracaoRavex", "ReturnDataset2", "ReturnDataset", {{"schema", "XMLDocument", 128, ""}}, 1},
        {"WSIntegracaoRavex", "Anomalia", "Anomalia",
         {{"TipoRetorno", "Integer", 0, ""}, {"SenhaControle", "string", 1, ""}}, 21},
        {"WSIntegracaoRavex", "Entrega", "Entrega",
         {{"Sequencia", "SmallInt", 0, ""}, {"Codigo", "string", 1, ""}, {"Referencia", "string", 1, ""}, {"Latitude", "TXSDecimal", 4, ""}}, 21},
        {"WS_CEP", "CepStruct", "CepStruct", {{"cod_munic", "WideString", 0, ""}, {"cep", "WideString", 0, ""}}, 6},
        {"WS_MDE", "NFeStruct", "NFeStruct", {{"chave", "WideString", 0, ""}}, 14},
        {"WS_PamCard", "fieldTO", "fieldTO", {{"key", "string", 9, ""}, {"value", "string", 9, ""}}, 2},
    };
    for (const Contract& c : contracts) {
        SCOPED_TRACE(std::string(c.unit) + "." + c.name);
        const BindingType* t = registry().type(QString::fromLatin1(c.unit), QString::fromLatin1(c.name));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->kind, TypeKind::Class);
        EXPECT_EQ(t->xmlName, QLatin1String(c.xmlName));
        // Fatal, so that the loop below never indexes past the properties actually read.
        ASSERT_EQ(t->properties().size(), c.count);
        for (size_t i = 0; i < c.props.size(); ++i) {
            const BindingProperty& p = t->properties()[i];
            EXPECT_EQ(p.name, QLatin1String(c.props[i].name));
            EXPECT_EQ(p.typeName, QLatin1String(c.props[i].type));
            EXPECT_EQ(p.flags, c.props[i].flags) << p.name.toStdString();
            EXPECT_EQ(p.itemName, QLatin1String(c.props[i].itemName));
        }
    }
    // The class's properties as the last one lists them, and an element that adds none.
    const BindingType* cte = registry().type(u"WSCargas", u"CTe3");
    EXPECT_EQ(cte->properties().back().name, QStringLiteral("Xml"));
    const BindingType* element = registry().type(u"WSCargas", u"Certificado");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->kind, TypeKind::Element);
    // The same address, not merely equal content: an element that adds no properties hands out its
    // base class's own list.
    EXPECT_EQ(&element->properties(), &element->base->ownProperties);
}

TEST(BindingRegistryTest, SpotChecksOfEnumerationsArraysAndAliases)
{
    const BindingType* um = registry().type(u"WSCargas", u"UnidadeMedida2");
    ASSERT_NE(um, nullptr);
    EXPECT_EQ(um->kind, TypeKind::Enum);
    EXPECT_EQ(um->xmlName, QStringLiteral("UnidadeMedida"));
    EXPECT_EQ(um->ns, dc("Dominio.Enumeradores"));
    EXPECT_EQ(um->members, (QStringList{"M3", "KG", "TON", "UN", "LT", "MMBTU", "M3_ST"}));
    // The name differs between the units, with a suffix in one and none in the other, yet the
    // members and their order must be the same.
    EXPECT_EQ(registry().type(u"WSNFe", u"UnidadeMedida")->members, um->members);
    // Ordinals start at 0, so TON, the third member, is 2; a name that isn't a member gives -1.
    EXPECT_EQ(um->memberOrdinal(u"TON"), 2);
    EXPECT_EQ(um->memberOrdinal(u"XX"), -1);

    const BindingType* conta = registry().type(u"WSCargas", u"TipoContaBanco");
    ASSERT_NE(conta, nullptr);
    // The accented member shows that the text of the tables is decoded correctly; a wrong decoding
    // would leave the plain members intact and break this one.
    EXPECT_EQ(conta->members, (QStringList{"Nenhum", "Corrente", QStringLiteral("Poupança"), "Salario"}));
    const BindingType* integracao = registry().type(u"WSCargas", u"TipoIntegracao");
    ASSERT_NE(integracao, nullptr);
    // The count and the last member together pin the end of a long list without spelling it out.
    EXPECT_EQ(integracao->members.size(), 117);
    EXPECT_EQ(integracao->members.last(), QStringLiteral("Deca"));

    struct Array {
        const char* unit;
        const char* name;
        const char* xmlName;
        QString ns;
        const char* itemType;
    };
    // Array types can't be told from their names: StreamBody and responseTO are arrays as well. An
    // item type may be a class of the same unit or a built-in such as Byte or Variant.
    const Array arrays[] = {
        {"WSCargas", "ArrayOfNotaFiscal3", "ArrayOfNotaFiscal", dc("Dominio.ObjetosDeValor.Embarcador.CTe"), "NotaFiscal6"},
        {"WSCTe", "ArrayOfNotaFiscal", "ArrayOfNotaFiscal", dc("Dominio.ObjetosDeValor.Embarcador.CTe"), "NotaFiscal2"},
        {"WSNFe", "StreamBody", "StreamBody", kNs.wcfMessage, "Byte"},
        {"WSCargas", "ArrayOfanyType", "ArrayOfanyType", kNs.wcfArrays, "Variant"},
        {"WSIntegracaoRavex", "ArrayOfAnomalia2", "ArrayOfAnomalia", kNs.deliveryProgramming, "Anomalia"},
        {"WS_CEP", "CepStructArray", "CepStructArray", QStringLiteral("urn:ActionWebService"), "CepStruct"},
        {"WS_PamCard", "responseTO", "responseTO", kNs.freightPayment, "fieldTO"},
    };
    for (const Array& a : arrays) {
        SCOPED_TRACE(a.name);
        const BindingType* t = registry().type(QString::fromLatin1(a.unit), QString::fromLatin1(a.name));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->kind, TypeKind::Array);
        EXPECT_EQ(t->xmlName, QLatin1String(a.xmlName));
        EXPECT_EQ(t->ns, a.ns);
        EXPECT_EQ(t->itemTypeName, QLatin1String(a.itemType));
    }
    // The element name of each item where no property names one.
    EXPECT_EQ(registry().type(u"WSCargas", u"ArrayOfint")->itemXmlName(), QStringLiteral("int"));
    // The item's element name comes from the XML name of its type, not from the registered one:
    // the items here are NotaFiscal6 and are written as NotaFiscal.
    EXPECT_EQ(registry().type(u"WSCargas", u"ArrayOfNotaFiscal3")->itemXmlName(), QStringLiteral("NotaFiscal"));
    EXPECT_EQ(registry().type(u"WSCargas", u"ArrayOfanyType")->itemXmlName(), QStringLiteral("anyType"));
    const BindingType* alias = registry().type(u"InvoiceCareServices1", u"ObterDadosNFeResult");
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->kind, TypeKind::Alias);
    EXPECT_EQ(alias->ns, kNs.wcfDefault);
    // An alias stands for a simple type, so it is checked through its built-in type instead of
    // properties or members.
    EXPECT_EQ(alias->itemBuiltin, BuiltinType::String);
}

TEST(BindingRegistryTest, RegisteringTwiceAddsNothingAndClearFreesEverything)
{
    // A registry of its own, because this test empties it and the shared one must stay filled for
    // the others.
    BindingRegistry r(kNs);
    ASSERT_TRUE(r.registerAll());
    // Sizes of the name indexes are noted before the second registration; a type indexed twice
    // would show there even if the number of units stayed the same.
    const size_t types = r.typesNamed(u"Certificado2").size();
    const size_t found = r.typesByXmlName(u"CamposCCe", dc("Dominio.ObjetosDeValor.WebService.CTe")).size();
    EXPECT_TRUE(r.registerAll());
    EXPECT_EQ(r.units().size(), 12u);
    EXPECT_EQ(r.interfaces().size(), 14u);
    EXPECT_EQ(r.typesNamed(u"Certificado2").size(), types);
    EXPECT_EQ(r.typesByXmlName(u"CamposCCe", dc("Dominio.ObjetosDeValor.WebService.CTe")).size(), found);
    // A second table for a known unit is ignored. This one declares no types, so if it replaced
    // the first, Certificado2 and its three properties would be gone.
    r.registerUnit(QStringLiteral("WSCargas"), QByteArray("unit WSCargas\n"));
    EXPECT_EQ(r.type(u"WSCargas", u"Certificado2")->properties().size(), 3u);

    // Clearing has to empty the look-up indexes along with the units, or they would still point at
    // types that no longer exist. Registering again afterwards must work as it did the first time.
    r.clear();
    EXPECT_FALSE(r.isRegistered());
    EXPECT_TRUE(r.units().empty());
    EXPECT_EQ(r.interfaceNamed(u"ICargas"), nullptr);
    EXPECT_TRUE(r.typesByXmlName(u"CamposCCe", dc("Dominio.ObjetosDeValor.WebService.CTe")).empty());
    EXPECT_TRUE(r.registerAll());
    EXPECT_EQ(r.interfaces().size(), 14u);
}

TEST(BindingRegistryTest, DeploymentNamespacesAreUsedEverywhere)
{
    // Set before the registry is built. The unusual values make a default address left anywhere in
    // the tested results easy to spot.
    ServiceNamespaces ns;
    ns.wcfDefault = QStringLiteral("urn:test:default/");
    ns.dataContractPrefix = QStringLiteral("urn:test:dc/");
    ns.freightPayment = QStringLiteral("urn:test:freight");
    BindingRegistry r(ns);
    ASSERT_TRUE(r.registerAll());
    EXPECT_EQ(r.interfaceNamed(u"ICargas")->ns, QStringLiteral("urn:test:default/"));
    EXPECT_EQ(r.operation(u"ICargas", u"GerarEncaixeRetira")->soapAction,
              QStringLiteral("urn:test:default/ICargas/GerarEncaixeRetira"));
    EXPECT_EQ(r.operation(u"INFe", u"EnviarImagemCanhoto")->returnNamespace, QStringLiteral("urn:test:dc/RER.WebService"));
    EXPECT_EQ(r.type(u"WSCargas", u"Certificado2")->ns, QStringLiteral("urn:test:dc/Dominio.ObjetosDeValor.Embarcador.Pessoas"));
    EXPECT_EQ(r.type(u"WS_PamCard", u"requestTO")->ns, QStringLiteral("urn:test:freight"));
    // The tables write namespaces as tokens in braces, such as {wcf}. A namespace still starting
    // with a brace would be a token that was never replaced.
    for (const auto& unit : r.units())
        for (const BindingType& t : unit->types)
            EXPECT_FALSE(t.ns.startsWith(QLatin1Char('{'))) << t.name.toStdString();

    // This changes the environment of the whole test process, so the variable is removed again
    // right after the check; the last line then confirms that the default is back.
    qputenv("ANTEMORTEM_NS_WCF_DEFAULT", "urn:from:environment/");
    EXPECT_EQ(ServiceNamespaces::fromEnvironment().wcfDefault, QStringLiteral("urn:from:environment/"));
    qunsetenv("ANTEMORTEM_NS_WCF_DEFAULT");
    EXPECT_EQ(ServiceNamespaces::fromEnvironment().wcfDefault, ServiceNamespaces().wcfDefault);
}

TEST(BindingRegistryTest, BadTablesAreRefusedWithTheirLine)
{
    struct Case {
        const char* table;
        const char* mentions;
    };
    // Each table breaks one rule and is otherwise well formed, so the message can be tied to that
    // rule.
    const Case cases[] = {
        {"", "empty table"},
        {"class A A {wcf}\n", "must begin with its unit"},
        {"unit Other\n", "unexpected unit"},
        {"unit U\nclass A A {wcf}\n  prop x NoSuchType 1\n", "unknown type NoSuchType"},
        {"unit U\nclass A A {wcf}\n  prop x string many\n", "line 3: bad flags"},
        {"unit U\nclass A A {nowhere}\n", "unknown namespace token"},
        {"unit U\nsomething A\n", "line 2: unknown record"},
        {"unit U\nclass A A {wcf}\nclass A A {wcf}\n", "declared twice"},
        {"unit U\nelement E Missing\n", "needs a class as base"},
        {"unit U\ninterface I {wcf} - - sideways\n", "document or rpc"},
        {"unit U\ninterface I {wcf} - - rpc\noperation Op - colour=red\n", "unknown option"},
        {"unit U\ninterface I {wcf} - - rpc\noperation Op Missing\n", "unknown type Missing"},
        {"unit U\n  param p string\n", "param outside an operation"},
        {"unit U\narray A A {wcf}\n", "needs 4 fields"},
    };
    for (const Case& c : cases) {
        // A new reader for each case, so nothing kept from one refused table can affect the next.
        BindingFileReader reader(kNs);
        try {
            // Each table is read as unit U, which is why the one that declares another unit is
            // refused.
            reader.read(QStringLiteral("U"), QByteArray(c.table));
            // Reached only when the reader did not throw, which means that a bad table was
            // accepted.
            ADD_FAILURE() << "accepted: " << c.table;
        } catch (const BindingTableError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.mentions))) << e.message().toStdString();
        }
    }
}

TEST(BindingRegistryTest, JsonDumpHasTheAgreedShape)
{
    const QJsonObject dump = registryToJson(registry());
    const QJsonArray interfaces = dump[QStringLiteral("interfaces")].toArray();
    ASSERT_EQ(interfaces.size(), 14);
    // ICargas, the sixth interface in registration order.
    const QJsonObject cargas = interfaces[5].toObject();
    EXPECT_EQ(cargas[QStringLiteral("unit")].toString(), QStringLiteral("WSCargas"));
    EXPECT_EQ(cargas[QStringLiteral("style")].toString(), QStringLiteral("document"));
    const QJsonObject op = cargas[QStringLiteral("operations")].toArray()[0].toObject();
    EXPECT_EQ(op[QStringLiteral("returnName")].toString(), QStringLiteral("GerarEncaixeRetiraResult"));
    // Flags are written as one combined number; for this operation, optional and nillable together
    // make 5.
    EXPECT_EQ(op[QStringLiteral("flags")].toInt(), 5);
    const QJsonObject param = op[QStringLiteral("params")].toArray()[0].toObject();
    EXPECT_EQ(param[QStringLiteral("direction")].toString(), QStringLiteral("in"));
    EXPECT_EQ(param[QStringLiteral("type")].toString(), QStringLiteral("Carregamento4"));
    // An empty item name is written as null. The key has to be there, because a missing key reads
    // as undefined in Qt, and isNull is false for that.
    EXPECT_TRUE(param[QStringLiteral("itemName")].isNull());
    EXPECT_TRUE(interfaces[0].toObject()[QStringLiteral("operations")].toArray()[6].toObject()[QStringLiteral("result")].isNull());
    // WSTransacional declares no encoding, which is an empty string in the registry and null in
    // the dump.
    EXPECT_TRUE(interfaces[12].toObject()[QStringLiteral("encoding")].isNull());

    int elements = 0;
    // The checks on this type sit inside a condition, so the flag makes the test fail if the type
    // is absent from the dump.
    bool sawCertificado = false;
    for (const QJsonValue& v : dump[QStringLiteral("types")].toArray()) {
        const QJsonObject t = v.toObject();
        elements += t[QStringLiteral("kind")].toString() == QLatin1String("element");
        if (t[QStringLiteral("unit")].toString() == QLatin1String("WSCargas")
            && t[QStringLiteral("name")].toString() == QLatin1String("Certificado")) {
            sawCertificado = true;
            // The link from element to class is written as the class's registered name, suffix
            // included, since JSON can't carry the pointer.
            EXPECT_EQ(t[QStringLiteral("base")].toString(), QStringLiteral("Certificado2"));
            EXPECT_EQ(t[QStringLiteral("xmlName")].toString(), QStringLiteral("Certificado"));
        }
    }
    // The same number of elements as counted in the registry itself, so the dump leaves none out.
    EXPECT_EQ(elements, 491);
    EXPECT_TRUE(sawCertificado);
}

} // namespace
