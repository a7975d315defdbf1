-- Statements the module sends to the SQLite host database. The host's stored
-- programs are SQL functions named like their packaged originals (quoted, as
-- they contain dots); the session-parameter rows carry the session they
-- belong to.
-- "{Name}" marks a fixed text the calling routine puts in (a table, column or
-- condition of its own); values always travel as ":name" parameters.
-- Oracle's "||" takes a Null as an empty text, SQLite's makes the whole
-- result Null: a part that may be Null is wrapped in COALESCE(..., '').
-- SQLite types table columns only: "-- @type COLUMN TYPE" after an entry's
-- name declares the type of a result column computed by an expression.
-- An entry "Name.2" (".3", ...) continues the entry "Name" where one block of
-- the Oracle catalogue takes several statements here: the caller runs them in
-- order.

-- @statement Session.ReadParameters
select NAME, C_VALUE, N_VALUE from zariz.zariz_session where SESSION_ID = "ZARIZ.SESSION_ID"() and substr(NAME, 1, 5) = '*BDE*' order by N_VALUE

-- @statement Session.DeleteParameters
delete from zariz.zariz_session where SESSION_ID = "ZARIZ.SESSION_ID"() and substr(NAME, 1, 5) = '*BDE*'

-- @statement DataModule.EnableRole
SELECT "ZARIZ.SET_ROLE"('ZARIZ_USER', :senha)

-- @statement DataModule.SetNlsParameters
SELECT "ZARIZ.SET_NLS_PARAMETERS"()

-- @statement DataModule.SetEmpresa
SELECT "ZARIZ.PKG_ZARIZ.SET_EMPRESA"(:empresa)

-- @statement Zariz.GetNomeEmpresa
select RAZAO_SOCIAL NOME from ZARIZ_FIS.EMPRESA WHERE Codigo_Empresa=:empresa

-- @statement Zariz.GetEmpresaPadrao
select "ZARIZ.PKG_ZARIZ.GET_EMPRESA"() EMPRESA

-- @statement Zariz.GetDataHoraServidor
-- @type Data DATETIME
SELECT SYSDATE() "Data"

-- @statement AnteMortem.Verso
select distinct 1 from zariz.config_zariz

-- @statement AnteMortem.Relatorio
-- @type P_DATA_COMUNICACAO DATE
-- Levels: the lots that hold animals and their head counts (QUANTIDADE):
-- the day's lots with their curral rows summed per lot and sex in one walk
-- along the date index (no sorting), with whether the order received a kind
-- of that sex and the order's largest travel time; a sex counts when the
-- order received one of its kinds and the lot holds animals of it, net of
-- what the order returned of the kinds received (looked up only for the
-- lots that count). The notice's sentence and date (AVISO), made once. The
-- lot's texts, computed once per lot (LOTE): what the stored programs of
-- the owner's name, the property's town and state, the lot's pens and its
-- transit certificates answer, written here as joins and subqueries of the
-- same tables so that no statement runs per lot; the printed lines, lots
-- that print alike making one (LINHA, read once, so never held apart;
-- grouped by lot sequence and number first, which tell most lines apart
-- sooner than the company's text does); the grand totals (TOTAIS), summed
-- from the head counts, which are the lines' sums. Totals and sentence
-- repeat on every line.
WITH QUANTIDADE AS MATERIALIZED (
       SELECT T.ID_LOTE_ABATE, T.ID_ORDEM_COMPRA_GADO, T.TEMPO_VIAGEM,
              CASE WHEN T.RECEBIDO_M AND T.VIVOS_M > 0 THEN T.VIVOS_M - COALESCE(
                   (SELECT SUM(AD.QUANTIDADE) FROM ZARIZ_PEC.ACERTO AC
                      JOIN ZARIZ_PEC.ACERTO_DEVOLUCAO AD ON AD.ID_ACERTO = AC.ID_ACERTO
                      JOIN ZARIZ_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = AD.ID_ESPECIE_GADO
                     WHERE AC.ID_ORDEM_COMPRA_GADO = T.ID_ORDEM_COMPRA_GADO AND EG.SEXO = 'M'
                       AND EXISTS (SELECT 1 FROM ZARIZ_PEC.LOTE_ABATE_CURRAL C
                                     JOIN ZARIZ_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO
                                     JOIN ZARIZ_PEC.RECEBIMENTO_GADO RE ON RE.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO
                                    WHERE C.ID_LOTE_ABATE = T.ID_LOTE_ABATE AND I.ID_ESPECIE_GADO = AD.ID_ESPECIE_GADO
                                      AND RE.ID_ORDEM_COMPRA_GADO = T.ID_ORDEM_COMPRA_GADO)), 0) ELSE 0 END AS QUANTIDADE_MACHO,
              CASE WHEN T.RECEBIDO_F AND T.VIVOS_F > 0 THEN T.VIVOS_F - COALESCE(
                   (SELECT SUM(AD.QUANTIDADE) FROM ZARIZ_PEC.ACERTO AC
                      JOIN ZARIZ_PEC.ACERTO_DEVOLUCAO AD ON AD.ID_ACERTO = AC.ID_ACERTO
                      JOIN ZARIZ_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = AD.ID_ESPECIE_GADO
                     WHERE AC.ID_ORDEM_COMPRA_GADO = T.ID_ORDEM_COMPRA_GADO AND EG.SEXO = 'F'
                       AND EXISTS (SELECT 1 FROM ZARIZ_PEC.LOTE_ABATE_CURRAL C
                                     JOIN ZARIZ_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO
                                     JOIN ZARIZ_PEC.RECEBIMENTO_GADO RE ON RE.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO
                                    WHERE C.ID_LOTE_ABATE = T.ID_LOTE_ABATE AND I.ID_ESPECIE_GADO = AD.ID_ESPECIE_GADO
                                      AND RE.ID_ORDEM_COMPRA_GADO = T.ID_ORDEM_COMPRA_GADO)), 0) ELSE 0 END AS QUANTIDADE_FEMEA
         FROM (SELECT L.ID_LOTE_ABATE, L.ID_ORDEM_COMPRA_GADO,
                      MAX(MAX(RE.TEMPO_VIAGEM)) OVER (PARTITION BY L.ID_ORDEM_COMPRA_GADO) AS TEMPO_VIAGEM,
                      SUM(CASE WHEN EG.SEXO = 'M' THEN C.QUANTIDADE + C.QUANTIDADE_MORTO + C.QUANTIDADE_REJEITADO + C.QUANTIDADE_EMERGENCIA END) AS VIVOS_M,
                      SUM(CASE WHEN EG.SEXO = 'F' THEN C.QUANTIDADE + C.QUANTIDADE_MORTO + C.QUANTIDADE_REJEITADO + C.QUANTIDADE_EMERGENCIA END) AS VIVOS_F,
                      MAX(EG.SEXO = 'M' AND RE.ID_RECEBIMENTO_GADO IS NOT NULL) AS RECEBIDO_M,
                      MAX(EG.SEXO = 'F' AND RE.ID_RECEBIMENTO_GADO IS NOT NULL) AS RECEBIDO_F
                 FROM ZARIZ_PEC.LOTE_ABATE L
                 JOIN ZARIZ_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
                 JOIN ZARIZ_FIS.EMPRESA E ON E.CODIGO_EMPRESA = O.CODIGO_EMPRESA
                 JOIN ZARIZ_PEC.LOTE_ABATE_CURRAL C ON C.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                 JOIN ZARIZ_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO
                 JOIN ZARIZ_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
                 LEFT JOIN ZARIZ_PEC.RECEBIMENTO_GADO RE ON RE.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO
                                                      AND RE.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
                WHERE L.DATA = :DATA_ABATE
                  AND (O.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0)
                GROUP BY L.ID_LOTE_ABATE) T
        WHERE (T.RECEBIDO_M AND T.VIVOS_M > 0) OR (T.RECEBIDO_F AND T.VIVOS_F > 0)),
     AVISO AS MATERIALIZED (
       SELECT 'COMUNICAMOS QUE PROGRAMAMOS, PARA O DIA ' || COALESCE("ZARIZ.NLS_DATE_TEXT"(:DATA_ABATE), '') || ', O SEGUINTE ABATE:' AS P_DATA_ABATE,
              date(:DATA_ABATE, '-1 day') AS P_DATA_COMUNICACAO),
     LOTE AS MATERIALIZED (
       SELECT E.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL AS EMPRESA,
              COALESCE(E.CIDADE, '') || '/' || COALESCE(E.UF, '') AS LOCALIZACAO,
              E.SIF, L.SEQUENCIA, L.NUMERO_LOTE, L.DATA,
              COALESCE(COALESCE(substr(PL.NOME, 1, 200), CASE WHEN O.ID_ENTIDADE_PROPRIETARIO IS NULL THEN A.NOME END),
                       COALESCE(substr(PO.NOME, 1, 200), CASE WHEN O.ID_ENTIDADE_PROPRIETARIO IS NULL THEN A.NOME END)) AS PECUARISTA,
              substr(PR.MUNICIPIO, 1, 200) AS PROPRIEDADE,
              substr(PR.UF, 1, 200) AS PROPRIEDADE_UF,
              substr((SELECT group_concat(T, ', ')
                        FROM (SELECT CASE WHEN G.SERIE IS NULL OR G.SERIE = '' THEN G.NUMERO ELSE G.SERIE || '-' || G.NUMERO END AS T
                                FROM ZARIZ_PEC.GTA G
                               WHERE G.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO
                                 AND (G.ID_LOTE_ABATE IS NULL OR G.ID_LOTE_ABATE = L.ID_LOTE_ABATE)
                               ORDER BY G.ID_GTA)), 1, 500) AS ATESTADO_SANITARIO,
              substr((SELECT group_concat(NUMERO, ', ')
                        FROM (SELECT DISTINCT C.NUMERO FROM ZARIZ_PEC.LOTE_ABATE_CURRAL LAC
                                JOIN ZARIZ_PEC.CURRAL C ON C.ID_CURRAL = LAC.ID_CURRAL
                               WHERE LAC.ID_LOTE_ABATE = L.ID_LOTE_ABATE ORDER BY C.NUMERO)), 1, 40) AS CURRAL,
              L.RASTREADO, N.TEMPO_VIAGEM,
              DA.SIGLA AS SIGLA_DESTINO, DA.PRIORIDADE AS PRIORIDADE_DESTINO, DA.DESCRICAO AS DESCRICAO_PROCEDENCIA,
              N.QUANTIDADE_MACHO, N.QUANTIDADE_FEMEA, L.ID_LOTE_ABATE
         FROM QUANTIDADE N
         JOIN ZARIZ_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = N.ID_LOTE_ABATE
         JOIN ZARIZ_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = N.ID_ORDEM_COMPRA_GADO
         JOIN ZARIZ_FIS.EMPRESA E ON E.CODIGO_EMPRESA = O.CODIGO_EMPRESA
         LEFT JOIN ZARIZ_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE
         LEFT JOIN ZARIZ_VEN.ENTIDADE A ON A.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR
         LEFT JOIN ZARIZ_PEC.LOTE_ABATE_PROPRIETARIO LP ON LP.ID_LOTE_ABATE = L.ID_LOTE_ABATE
         LEFT JOIN ZARIZ_VEN.ENTIDADE PL ON PL.ID_ENTIDADE = LP.ID_ENTIDADE
         LEFT JOIN ZARIZ_VEN.ENTIDADE PO ON PO.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
         LEFT JOIN ZARIZ_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL),
     LINHA AS (
       SELECT Y.EMPRESA, Y.LOCALIZACAO, Y.SIF, Y.SEQUENCIA, Y.NUMERO_LOTE, Y.DATA, Y.PECUARISTA, Y.PROPRIEDADE,
               Y.PROPRIEDADE_UF, Y.ATESTADO_SANITARIO, Y.CURRAL, Y.RASTREADO, Y.TEMPO_VIAGEM, Y.SIGLA_DESTINO,
               Y.DESCRICAO_PROCEDENCIA, Y.PRIORIDADE_DESTINO,
               SUM(Y.QUANTIDADE_MACHO) AS QUANTIDADE_MACHO,
               SUM(Y.QUANTIDADE_FEMEA) AS QUANTIDADE_FEMEA,
               MIN(Y.ID_LOTE_ABATE) AS ID_LOTE_ABATE,
               CASE WHEN :HABILITACAO = 1
                    THEN COALESCE(substr(Y.PROPRIEDADE, 1, 120), '')
                         || CASE WHEN Y.RASTREADO = 0 THEN ''
                                 WHEN Y.SIGLA_DESTINO IS NULL THEN ' (RASTR) '
                                 ELSE ' (' || Y.SIGLA_DESTINO || ')' END
                    ELSE Y.PROPRIEDADE END AS PROCEDENCIA
          FROM LOTE Y
         GROUP BY Y.SEQUENCIA, Y.NUMERO_LOTE, Y.EMPRESA, Y.LOCALIZACAO, Y.SIF, Y.DATA, Y.PECUARISTA, Y.PROPRIEDADE,
                  Y.PROPRIEDADE_UF, Y.ATESTADO_SANITARIO, Y.CURRAL, Y.RASTREADO, Y.TEMPO_VIAGEM, Y.SIGLA_DESTINO,
                  Y.PRIORIDADE_DESTINO, Y.DESCRICAO_PROCEDENCIA),
     TOTAIS AS MATERIALIZED (
       SELECT SUM(X.QUANTIDADE_MACHO) AS QUANTIDADE_MACHO_TOTAL, SUM(X.QUANTIDADE_FEMEA) AS QUANTIDADE_FEMEA_TOTAL,
              SUM(COALESCE(X.QUANTIDADE_MACHO, 0) + COALESCE(X.QUANTIDADE_FEMEA, 0)) AS QUANTIDADE_TOTAL
         FROM QUANTIDADE X)
SELECT X.EMPRESA, X.LOCALIZACAO, X.SIF, X.SEQUENCIA, X.NUMERO_LOTE, X.DATA, X.PECUARISTA, X.PROPRIEDADE,
       X.PROPRIEDADE_UF, X.ATESTADO_SANITARIO, X.CURRAL, X.RASTREADO, X.TEMPO_VIAGEM, X.SIGLA_DESTINO,
       X.DESCRICAO_PROCEDENCIA, X.PRIORIDADE_DESTINO, X.QUANTIDADE_MACHO, X.QUANTIDADE_FEMEA, X.PROCEDENCIA,
       TOTAIS.QUANTIDADE_MACHO_TOTAL, TOTAIS.QUANTIDADE_FEMEA_TOTAL, TOTAIS.QUANTIDADE_TOTAL,
       AVISO.P_DATA_ABATE, AVISO.P_DATA_COMUNICACAO
  FROM LINHA X CROSS JOIN TOTAIS CROSS JOIN AVISO
 -- lines alike up to the company: the first lot entered first, so that every
 -- backend gives the same order
 ORDER BY X.PRIORIDADE_DESTINO ASC NULLS LAST,
          CASE WHEN :ORDENACAO = 0 THEN X.NUMERO_LOTE ELSE X.SEQUENCIA END,
          X.EMPRESA,
          X.ID_LOTE_ABATE

-- @statement Zariz.GetValorCampo
SELECT {Campo} FROM {Tabela} WHERE {Chave} = :1

-- @statement Zariz.GetValorCampo.Condicao
AND ({Condicao})

-- @statement Erro.MensagemErro
select "ZARIZ.PKG_ERRO.MENSAGEM_ERRO"(:1) mensagem

-- @statement Erro.GravaInconsistencia
SELECT "ZARIZ_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"()

-- @statement Erro.LimpaInconsistencia
SELECT "ZARIZ_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"()

-- @statement Erro.LimpaInconsistencia.2
DELETE FROM ZARIZ_FIS.INCONSISTENCIA_CONTABILIZACAO

-- @statement Inconsistencia.Lista
select i.*, substr(i.DESCRICAO_ERRO, 1, 250) descricao from ZARIZ_FIS.INCONSISTENCIA_CONTABILIZACAO i order by i.DATA, i.ESPECIE
