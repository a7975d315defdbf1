#pragma once
// The module's global database routines. Each call makes its own query on the
// alias "Data_Base" (so, after DBSync, on the host's session), uses it once and
// frees it; none keeps state or catches a database error.
#include <QString>
#include <QStringList>
#include <QVariant>

#include "datalayer/DateTime.h"

// The company's legal name with the letters a-z upper-cased (accented letters
// keep their case); "<Todas>" for a code of 0 or less, without a query; an
// empty text when no company has the code.
QString GetNomeEmpresa(double Codigo);

// The first column of the first row of
//   SELECT <Campo> FROM <Tabela> WHERE <Chave> = :1 [AND (<Condicao>)]
// or Null when there is none. Valor is bound as a text parameter; the other
// arguments are put into the statement as they are, so they must be the
// caller's own fixed texts, never user input.
QVariant GetValorCampo(const QString& Tabela, const QString& Campo, const QString& Chave,
                       const QString& Condicao, const QVariant& Valor);

// The session's current company code as an integer; 0 when none is selected.
QVariant GetEmpresaPadrao();

// The database server's current date and time.
TDateTime GetDataHoraServidor();

// The connection parameters the host left for this session: one
// "NAME=value" line per parameter row, in row order, the "*BDE*" marks
// removed from the names, each line ended by a line break. The rows are
// deleted afterwards; nothing is deleted when reading fails.
QString LerParametrosSessao();

// The prefix that marks a session-parameter row.
inline constexpr const char* kSessionParameterPrefix = "*BDE*";
