// antemortem boleto-json: rows of a statement as boleto payloads, one JSON
// object per line, with the agreement's credentials from the environment or a
// settings file and never shown in the clear.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "TempDir.h"
#include "hostdb/HostDatabase.h"

namespace {

class BoletoJsonCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        suite = new TempDir;
        hostdb::HostDatabase::create(db());
    }
    static void TearDownTestSuite() { delete suite; }

    struct Result {
        int exitCode;
        QStringList lines;
        QString err;
    };
    static Result run(const QStringList& args, const QMap<QString, QString>& env = {})
    {
        QProcess p;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"ANTEMORTEM_CONVENIO_API_ID", "ANTEMORTEM_CONVENIO_API_KEY", "ANTEMORTEM_CONVENIO_API_SECRET"})
            environment.remove(name);
        for (auto it = env.begin(); it != env.end(); ++it)
            environment.insert(it.key(), it.value());
        p.setProcessEnvironment(environment);
        p.start(testBinaryDir() + "/antemortem", QStringList{"boleto-json"} + args);
        p.waitForFinished(60000);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        return {p.exitCode(), out.split('\n', Qt::SkipEmptyParts), QString::fromUtf8(p.readAllStandardError())};
    }
    static QString file(const QString& name, const QByteArray& content)
    {
        const QString path = suite->file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }
    static QString db() { return suite->file("db"); }
    static TempDir* suite;
};
TempDir* BoletoJsonCommandTest::suite = nullptr;

// Two titles with every column the title mapping reads.
const char* kTitles = R"(
with t(NUMERO_TITULO, NOME_CLIENTE, VALOR, DATA_VENCIMENTO) as
  (values (1001, 'Frigorífico Ana', 1234567.005, '2026-03-07'), (1002, 'Bia "Carnes"', 0.1 + 0.2, '2026-04-01'))
select 'Pagável em qualquer banco' as LOCAL_PAGAMENTO, '12345' as CONTA_CORRENTE_DEFAULT,
  '6' as DIGITO_CONTA_CORRENTE_DEFAULT, '17' as ID_ESPECIE_COBRANCA, '341' as CODIGO_BANCO,
  '11222333000181' as CNPJ_CLIENTE, 'fin@cliente.com.br' as EMAIL_FINANCEIRO, '10' as ENDERECO_NUMERO_PLUGBOLETO,
  'Centro' as BAIRRO, '79000000' as CEP, 'Campo Grande' as CIDADE, null as COMPLEMENTO_CEDENTE,
  'Rua A' as ENDERECO, 'Brasil' as SacadoEnderecoPais, 'MS' as UF, NOME_CLIENTE, null as SacadoTelefone,
  null as SacadoCelular, '2026-02-01' as DATA_EMISSAO, DATA_VENCIMENTO, '000123' as NUMERO_TITULO_BANCO,
  NUMERO_TITULO, VALOR, 'N' as ACEITE_COBRANCA, 'DM' as TituloDocEspecie, null as DATA_DESCONTO,
  0 as DESCONTO, '0' as TituloCodigoMulta, null as TituloDataMulta, 2.5 as MULTA, '0' as TituloCodProtesto,
  5 as DIAS_PROTESTO
from t order by NUMERO_TITULO
)";

TEST_F(BoletoJsonCommandTest, PrintsOneTitlePayloadPerRow)
{
    const Result r = run({"--db", db(), "--sql", file("titulos.sql", kTitles)});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    ASSERT_EQ(r.lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(r.lines[0].toUtf8()).object();
    const QJsonObject second = QJsonDocument::fromJson(r.lines[1].toUtf8()).object();
    EXPECT_EQ(first.size(), 27) << "32 columns, five of them Null";
    EXPECT_TRUE(r.lines[0].contains("\"TituloValor\":1234567.01")) << qPrintable(r.lines[0]);
    EXPECT_TRUE(r.lines[1].contains("\"TituloValor\":0.3")) << qPrintable(r.lines[1]);
    EXPECT_EQ(first.value("TituloNumeroDocumento"), QJsonValue("1001"));
    EXPECT_EQ(second.value("SacadoNome"), QJsonValue("Bia \"Carnes\""));
    EXPECT_EQ(first.value("SacadoNome"), QJsonValue("Frigorífico Ana"));
    EXPECT_EQ(first.value("TituloValorMultaTaxa"), QJsonValue("2.5"));
    EXPECT_FALSE(first.contains("SacadoTelefone"));
    EXPECT_FALSE(first.contains("TituloCodDesconto"));
}

TEST_F(BoletoJsonCommandTest, AgreementCredentialsFromEnvironmentOrSettingsAreMasked)
{
    const QString sql = file("convenio.sql", R"(
select 'C1' as ConvenioNumero, 'Cobrança' as ConvenioDescricao, '109' as ConvenioCarteira, 'DM' as ConvenioEspecie,
  '400' as ConvenioPadraoCNAB, 'S' as ConvenioReiniciarDiariamente, 15 as ConvenioNumeroRemessa,
  'N' as ConvenioUtilizaVan, 3 as Conta, 200 as ConvenioDensidaDeRemessa, 'row-secret' as ConvenioApiSecret,
  'E1' as ConvenioEstacao, 'T' as ConvenioNossoNumeroBanco)");
    const QString settings = file("convenio.ini", "[Convenio]\nApiId=file-id\nApiKey=file-key\nApiSecret=file-secret\n");

    const Result fromBoth = run({"--db", db(), "--sql", sql, "--list", "Convenio", "--settings", settings},
                                {{"ANTEMORTEM_CONVENIO_API_KEY", "env-key"}});
    ASSERT_EQ(fromBoth.exitCode, 0) << qPrintable(fromBoth.err);
    ASSERT_EQ(fromBoth.lines.size(), 1);
    const QJsonObject payload = QJsonDocument::fromJson(fromBoth.lines[0].toUtf8()).object();
    for (const char* field : {"ConvenioApiId", "ConvenioApiKey", "ConvenioApiSecret"})
        EXPECT_EQ(payload.value(field), QJsonValue("********")) << field;
    EXPECT_EQ(payload.value("Conta"), QJsonValue(3));
    EXPECT_EQ(payload.value("ConvenioNossoNumeroBanco"), QJsonValue(true));
    for (const char* secret : {"file-id", "file-key", "env-key", "file-secret", "row-secret"}) {
        EXPECT_FALSE(fromBoth.lines[0].contains(secret)) << secret;
        EXPECT_FALSE(fromBoth.err.contains(secret)) << secret;
    }

    const Result none = run({"--db", db(), "--sql", sql, "--list", "Convenio"});
    ASSERT_EQ(none.exitCode, 0) << qPrintable(none.err);
    EXPECT_FALSE(none.lines[0].contains("ConvenioApi")) << "no credential from the row or a default";
    EXPECT_TRUE(none.err.contains("ANTEMORTEM_CONVENIO_API_ID")) << qPrintable(none.err);
}

TEST_F(BoletoJsonCommandTest, ErrorsAndExitCodes)
{
    struct Case {
        QStringList args;
        int exitCode;
        const char* err;
    };
    const QString titles = file("titulos.sql", kTitles);
    const Case cases[] = {
        {{"--db", db()}, 2, "--sql FILE is required"},
        {{"--sql", titles}, 2, "--db DIR is required"},
        {{"--db", db(), "--sql", titles, "--list", "Boleto"}, 2, "'Boleto' is not one of"},
        {{"--db", db(), "--sql", titles, "--api-key", "x"}, 2, "api-key"},
        {{"--db", db(), "--sql", file("param.sql", "select :CODIGO as TIPO_IMPRESSAO_PLUGBOLETO")}, 2, ":CODIGO"},
        {{"--db", db(), "--sql", suite->file("missing.sql")}, 3, "Cannot read"},
        {{"--db", db(), "--sql", file("vazio.sql", "select 1 as X where 1 = 0")}, 1, "Nothing to print"},
        {{"--db", db(), "--list", "Impressao", "--sql",
          file("ruim.sql", "select '1' as TIPO_IMPRESSAO_PLUGBOLETO union all select 'dois'")},
         3, "Linha 2, coluna TIPO_IMPRESSAO_PLUGBOLETO (campo TipoImpressao): 'dois' não é um número inteiro"},
        {{"--db", db(), "--list", "Impressao", "--sql", file("falta.sql", "select 1 as TIPO")},
         3, "Linha 1, coluna TIPO_IMPRESSAO_PLUGBOLETO (campo TipoImpressao): a consulta não tem essa coluna"},
        {{"--db", db(), "--sql", file("sintaxe.sql", "selec 1")}, 3, "syntax error"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(c.args.join(' ')) << "\n" << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.err))) << qPrintable(r.err) << "\nexpected: " << c.err;
    }
}

TEST_F(BoletoJsonCommandTest, TheStatementCannotChangeTheDatabase)
{
    const QString sql = file("apaga.sql", "delete from ZARIZ_FIS.EMPRESA returning CODIGO_EMPRESA as TIPO_IMPRESSAO_PLUGBOLETO");
    const Result r = run({"--db", db(), "--list", "Impressao", "--sql", sql});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.err.contains("readonly")) << qPrintable(r.err);
}

} // namespace
