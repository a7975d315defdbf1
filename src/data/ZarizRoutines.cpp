/*
 * Runs small catalogue statements, each through a local query that is freed on return or on an
 * exception. The routines share one sequence: set the statement, bind any parameters, open, then
 * read fields of the current row. Reading the session parameters ends with a delete on the same
 * query object, so those rows can be read only once.
 */
#include "ZarizRoutines.h"
#include "ModuleQuery.h"

namespace {

// Upper-cases a-z only, whatever the locale says about other letters.
QString upperCaseAsciiLetters(QString text)
{
    // Subtracting the 32 between the cases maps b (98) to B (66), while ã is left alone.
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return text;
}

} // namespace

QString GetNomeEmpresa(double Codigo)
{
    if (Codigo <= 0)
        return QStringLiteral("<Todas>");
    ModuleQuery q;
    q.setStatement(QStringLiteral("Zariz.GetNomeEmpresa"));
    q->ParamByName(QStringLiteral("empresa")).SetAsFloat(Codigo);
    q->Open();
    return upperCaseAsciiLetters(q->FieldByName(QStringLiteral("NOME")).AsString());
}

QVariant GetValorCampo(const QString& Tabela, const QString& Campo, const QString& Chave,
                       const QString& Condicao, const QVariant& Valor)
{
    ModuleQuery q;
    // These place holders stand for identifiers, which cannot be bound as parameters; the value
    // itself is bound below.
    q.setStatement(QStringLiteral("Zariz.GetValorCampo"),
                   {{QStringLiteral("Campo"), Campo}, {QStringLiteral("Tabela"), Tabela},
                    {QStringLiteral("Chave"), Chave}});
    if (!Condicao.isEmpty())
        q.addStatement(QStringLiteral("Zariz.GetValorCampo.Condicao"), {{QStringLiteral("Condicao"), Condicao}});
    q->ParamByName(QStringLiteral("1")).SetAsString(Valor.toString());
    q->Open();
    // Without a row the result is an invalid variant, which a caller can tell from an empty text.
    if (q->IsEmpty())
        return {};
    return q->Fields(0).Value();
}

QVariant GetEmpresaPadrao()
{
    ModuleQuery q;
    q.setStatement(QStringLiteral("Zariz.GetEmpresaPadrao"));
    q->Open();
    return QVariant(static_cast<qint32>(q->FieldByName(QStringLiteral("EMPRESA")).AsInteger()));
}

TDateTime GetDataHoraServidor()
{
    ModuleQuery q;
    q.setStatement(QStringLiteral("Zariz.GetDataHoraServidor"));
    q->Open();
    return q->FieldByName(QStringLiteral("Data")).AsDateTime();
}

QString LerParametrosSessao()
{
    const QString prefix = QString::fromLatin1(kSessionParameterPrefix);
    ModuleQuery q;
    q.setStatement(QStringLiteral("Session.ReadParameters"));
    q->Open();
    QString text;
    for (; !q->Eof(); q->Next()) {
        QString name = q->FieldByName(QStringLiteral("name")).AsString();
        // A row *BDE*USER with the value ana becomes the line USER=ana.
        name.remove(prefix);
        text += name + QLatin1Char('=') + q->FieldByName(QStringLiteral("c_value")).AsString() + QLatin1Char('\n');
    }
    // The statement is replaced only after the loop, since until then the rows are still read from
    // this query.
    q.setStatement(QStringLiteral("Session.DeleteParameters"));
    q->ExecSQL();
    return text;
}
