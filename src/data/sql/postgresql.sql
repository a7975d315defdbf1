-- Statements the module sends to a PostgreSQL host database. The host's
-- stored programs are functions of their schema named package_program; the
-- server keeps every session's parameter rows to that session, so the
-- statements need no session key.
-- "{Name}" marks a fixed text the calling routine puts in (a table, column or
-- condition of its own); values always travel as ":name" parameters.
-- An entry "Name.2" (".3", ...) continues the entry "Name" where one block of
-- the Oracle catalogue takes several statements here: the caller runs them in
-- order.

-- @statement Session.ReadParameters
select * from zariz.zariz_session where name like '*BDE*%' order by n_value

-- @statement Session.DeleteParameters
delete from zariz.zariz_session where name like '*BDE*%'

-- @statement DataModule.EnableRole
SELECT pg_catalog.set_config('role', 'zariz_user', false)

-- @statement DataModule.SetNlsParameters
SELECT zariz.set_nls_parameters()

-- @statement DataModule.SetEmpresa
SELECT zariz.pkg_zariz_set_empresa(:empresa)

-- @statement Zariz.GetNomeEmpresa
select RAZAO_SOCIAL NOME from ZARIZ_FIS.EMPRESA WHERE Codigo_Empresa=:empresa

-- @statement Zariz.GetEmpresaPadrao
select zariz.pkg_zariz_get_empresa() EMPRESA

-- @statement Zariz.GetDataHoraServidor
SELECT zariz.sysdate() "Data"

-- @statement AnteMortem.Verso
select distinct 1 from zariz.config_zariz

-- @statement AnteMortem.Relatorio
-- Levels, inside out: the lot's pen rows summed per kind of animal, each
-- kind with whether the order received it (G); the kinds summed per lot and
-- sex with the returns of the kinds received and the order's largest travel
-- time: a sex counts when the order received one of its kinds and the lot
-- holds animals of it, net of those returns (T); the lot's texts (LOTE); the
-- printed lines, lots that print alike making one (LINHA); their grand
-- totals (TOTAIS); and the notice's sentence and date (AVISO), each made once
-- and repeated on every line. The returns per order and kind (DEVOLVIDOS),
-- the pens per lot (CURRAIS) and the lot's other texts are worked out for the
-- day's lots as sets, in the one plan: the stored programs that give the same
-- texts one lot at a time (zariz_pec.pkg_lote_abate_*) cost a call each per
-- lot, and a pen look-up per lot costs a join each.
-- Names are folded to lower case by the server: the printed columns are named
-- in quotes so that they keep the names the layouts use.
WITH AVISO AS MATERIALIZED (
       SELECT 'COMUNICAMOS QUE PROGRAMAMOS, PARA O DIA ' || COALESCE(zariz.nls_date_text(:DATA_ABATE), '') || ', O SEGUINTE ABATE:' AS P_DATA_ABATE,
              :DATA_ABATE - 1 AS P_DATA_COMUNICACAO),
     DEVOLVIDOS AS MATERIALIZED (
       SELECT AC.ID_ORDEM_COMPRA_GADO, AD.ID_ESPECIE_GADO, SUM(AD.QUANTIDADE) AS QUANTIDADE
         FROM ZARIZ_PEC.ACERTO AC
         JOIN ZARIZ_PEC.ACERTO_DEVOLUCAO AD ON AD.ID_ACERTO = AC.ID_ACERTO
        WHERE AC.ID_ORDEM_COMPRA_GADO IN (SELECT LD.ID_ORDEM_COMPRA_GADO FROM ZARIZ_PEC.LOTE_ABATE LD WHERE LD.DATA = :DATA_ABATE)
        GROUP BY AC.ID_ORDEM_COMPRA_GADO, AD.ID_ESPECIE_GADO),
     -- the pens of each of the day's lots, each once, in text order
     CURRAIS AS MATERIALIZED (
       SELECT LC.ID_LOTE_ABATE, string_agg(DISTINCT CR.NUMERO, ', ' ORDER BY CR.NUMERO) AS TEXTO
         FROM ZARIZ_PEC.LOTE_ABATE LD
         JOIN ZARIZ_PEC.LOTE_ABATE_CURRAL LC ON LC.ID_LOTE_ABATE = LD.ID_LOTE_ABATE
         JOIN ZARIZ_PEC.CURRAL CR ON CR.ID_CURRAL = LC.ID_CURRAL
        WHERE LD.DATA = :DATA_ABATE
        GROUP BY LC.ID_LOTE_ABATE),
     LOTE AS MATERIALIZED (
       SELECT E.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL AS EMPRESA,
              COALESCE(E.CIDADE, '') || '/' || COALESCE(E.UF, '') AS LOCALIZACAO,
              E.SIF, L.SEQUENCIA, L.NUMERO_LOTE, L.DATA,
              COALESCE(COALESCE(substr(PL.NOME, 1, 200),
                                CASE WHEN O.ID_ENTIDADE_PROPRIETARIO IS NULL THEN A.NOME END),
                       COALESCE(substr(PO.NOME, 1, 200),
                                CASE WHEN O.ID_ENTIDADE_PROPRIETARIO IS NULL THEN A.NOME END)) AS PECUARISTA,
              substr(PR.MUNICIPIO, 1, 200) AS PROPRIEDADE,
              substr(PR.UF, 1, 200) AS PROPRIEDADE_UF,
              substr(GT.TEXTO, 1, 500) AS ATESTADO_SANITARIO,
              substr(CU.TEXTO, 1, 40) AS CURRAL,
              L.RASTREADO, N.TEMPO_VIAGEM,
              DA.SIGLA AS SIGLA_DESTINO, DA.PRIORIDADE AS PRIORIDADE_DESTINO, DA.DESCRICAO AS DESCRICAO_PROCEDENCIA,
              N.QUANTIDADE_MACHO, N.QUANTIDADE_FEMEA, L.ID_LOTE_ABATE
         FROM (SELECT T.ID_LOTE_ABATE, T.ID_ORDEM_COMPRA_GADO, T.TEMPO_VIAGEM,
                      CASE WHEN T.RECEBIDO_M AND T.VIVOS_M > 0 THEN T.VIVOS_M - COALESCE(T.DEVOLVIDOS_M, 0) ELSE 0 END AS QUANTIDADE_MACHO,
                      CASE WHEN T.RECEBIDO_F AND T.VIVOS_F > 0 THEN T.VIVOS_F - COALESCE(T.DEVOLVIDOS_F, 0) ELSE 0 END AS QUANTIDADE_FEMEA
                 FROM (SELECT G.ID_LOTE_ABATE, G.ID_ORDEM_COMPRA_GADO,
                              MAX(MAX(G.TEMPO_VIAGEM)) OVER (PARTITION BY G.ID_ORDEM_COMPRA_GADO) AS TEMPO_VIAGEM,
                              CAST(SUM(CASE WHEN G.SEXO = 'M' THEN G.VIVOS END) AS bigint) AS VIVOS_M,
                              CAST(SUM(CASE WHEN G.SEXO = 'F' THEN G.VIVOS END) AS bigint) AS VIVOS_F,
                              bool_or(G.SEXO = 'M' AND G.RECEBIDO) AS RECEBIDO_M,
                              bool_or(G.SEXO = 'F' AND G.RECEBIDO) AS RECEBIDO_F,
                              CAST(SUM(CASE WHEN G.SEXO = 'M' AND G.RECEBIDO THEN DV.QUANTIDADE END) AS bigint) AS DEVOLVIDOS_M,
                              CAST(SUM(CASE WHEN G.SEXO = 'F' AND G.RECEBIDO THEN DV.QUANTIDADE END) AS bigint) AS DEVOLVIDOS_F
                         FROM (SELECT L.ID_LOTE_ABATE, L.ID_ORDEM_COMPRA_GADO, EG.SEXO, I.ID_ESPECIE_GADO,
                                      SUM(C.QUANTIDADE + C.QUANTIDADE_MORTO + C.QUANTIDADE_REJEITADO + C.QUANTIDADE_EMERGENCIA) AS VIVOS,
                                      bool_or(RE.ID_RECEBIMENTO_GADO IS NOT NULL) AS RECEBIDO,
                                      MAX(RE.TEMPO_VIAGEM) AS TEMPO_VIAGEM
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
                                GROUP BY L.ID_LOTE_ABATE, I.ID_ESPECIE_GADO, EG.SEXO) G
                         -- the order's returns of the kind
                         LEFT JOIN DEVOLVIDOS DV ON DV.ID_ORDEM_COMPRA_GADO = G.ID_ORDEM_COMPRA_GADO
                                                AND DV.ID_ESPECIE_GADO = G.ID_ESPECIE_GADO
                        GROUP BY G.ID_LOTE_ABATE, G.ID_ORDEM_COMPRA_GADO) T
                WHERE (T.RECEBIDO_M AND T.VIVOS_M > 0) OR (T.RECEBIDO_F AND T.VIVOS_F > 0)) N
         JOIN ZARIZ_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = N.ID_LOTE_ABATE
         JOIN ZARIZ_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = N.ID_ORDEM_COMPRA_GADO
         JOIN ZARIZ_FIS.EMPRESA E ON E.CODIGO_EMPRESA = O.CODIGO_EMPRESA
         LEFT JOIN ZARIZ_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE
         LEFT JOIN ZARIZ_VEN.ENTIDADE A ON A.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR
         -- the lot's own cattle farmer, else the order's
         LEFT JOIN ZARIZ_PEC.LOTE_ABATE_PROPRIETARIO LP ON LP.ID_LOTE_ABATE = L.ID_LOTE_ABATE
         LEFT JOIN ZARIZ_VEN.ENTIDADE PL ON PL.ID_ENTIDADE = LP.ID_ENTIDADE
         LEFT JOIN ZARIZ_VEN.ENTIDADE PO ON PO.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
         -- the farm of the lot's order (O is that order)
         LEFT JOIN ZARIZ_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL
         LEFT JOIN CURRAIS CU ON CU.ID_LOTE_ABATE = L.ID_LOTE_ABATE
         -- the order's transit certificates that name the lot or no lot
         LEFT JOIN LATERAL (SELECT string_agg(CASE WHEN G.SERIE IS NULL OR G.SERIE = '' THEN G.NUMERO
                                                   ELSE G.SERIE || '-' || G.NUMERO END, ', ' ORDER BY G.ID_GTA) AS TEXTO
                              FROM ZARIZ_PEC.GTA G
                             WHERE G.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO
                               AND (G.ID_LOTE_ABATE IS NULL OR G.ID_LOTE_ABATE = L.ID_LOTE_ABATE)) GT ON true),
     LINHA AS MATERIALIZED (
       SELECT Y.EMPRESA, Y.LOCALIZACAO, Y.SIF, Y.SEQUENCIA, Y.NUMERO_LOTE, Y.DATA, Y.PECUARISTA, Y.PROPRIEDADE,
               Y.PROPRIEDADE_UF, Y.ATESTADO_SANITARIO, Y.CURRAL, Y.RASTREADO, Y.TEMPO_VIAGEM, Y.SIGLA_DESTINO,
               Y.DESCRICAO_PROCEDENCIA, Y.PRIORIDADE_DESTINO,
               CAST(SUM(Y.QUANTIDADE_MACHO) AS bigint) AS QUANTIDADE_MACHO,
               CAST(SUM(Y.QUANTIDADE_FEMEA) AS bigint) AS QUANTIDADE_FEMEA,
               MIN(Y.ID_LOTE_ABATE) AS ID_LOTE_ABATE,
               CASE WHEN :HABILITACAO = 1
                    THEN COALESCE(substr(Y.PROPRIEDADE, 1, 120), '')
                         || CASE WHEN Y.RASTREADO = 0 THEN ''
                                 WHEN Y.SIGLA_DESTINO IS NULL THEN ' (RASTR) '
                                 ELSE ' (' || Y.SIGLA_DESTINO || ')' END
                    ELSE Y.PROPRIEDADE END AS PROCEDENCIA
          FROM LOTE Y
         GROUP BY Y.EMPRESA, Y.LOCALIZACAO, Y.SIF, Y.SEQUENCIA, Y.NUMERO_LOTE, Y.DATA, Y.PECUARISTA, Y.PROPRIEDADE,
                  Y.PROPRIEDADE_UF, Y.ATESTADO_SANITARIO, Y.CURRAL, Y.RASTREADO, Y.TEMPO_VIAGEM, Y.SIGLA_DESTINO,
                  Y.PRIORIDADE_DESTINO, Y.DESCRICAO_PROCEDENCIA),
     TOTAIS AS MATERIALIZED (
       SELECT CAST(SUM(X.QUANTIDADE_MACHO) AS bigint) AS QUANTIDADE_MACHO_TOTAL,
              CAST(SUM(X.QUANTIDADE_FEMEA) AS bigint) AS QUANTIDADE_FEMEA_TOTAL,
              CAST(SUM(COALESCE(X.QUANTIDADE_MACHO, 0) + COALESCE(X.QUANTIDADE_FEMEA, 0)) AS bigint) AS QUANTIDADE_TOTAL
         FROM LINHA X)
SELECT X.EMPRESA AS "EMPRESA", X.LOCALIZACAO AS "LOCALIZACAO", X.SIF AS "SIF", X.SEQUENCIA AS "SEQUENCIA",
       X.NUMERO_LOTE AS "NUMERO_LOTE", X.DATA AS "DATA", X.PECUARISTA AS "PECUARISTA",
       X.PROPRIEDADE AS "PROPRIEDADE", X.PROPRIEDADE_UF AS "PROPRIEDADE_UF",
       X.ATESTADO_SANITARIO AS "ATESTADO_SANITARIO", X.CURRAL AS "CURRAL", X.RASTREADO AS "RASTREADO",
       X.TEMPO_VIAGEM AS "TEMPO_VIAGEM", X.SIGLA_DESTINO AS "SIGLA_DESTINO",
       X.DESCRICAO_PROCEDENCIA AS "DESCRICAO_PROCEDENCIA", X.PRIORIDADE_DESTINO AS "PRIORIDADE_DESTINO",
       X.QUANTIDADE_MACHO AS "QUANTIDADE_MACHO", X.QUANTIDADE_FEMEA AS "QUANTIDADE_FEMEA",
       X.PROCEDENCIA AS "PROCEDENCIA", TOTAIS.QUANTIDADE_MACHO_TOTAL AS "QUANTIDADE_MACHO_TOTAL",
       TOTAIS.QUANTIDADE_FEMEA_TOTAL AS "QUANTIDADE_FEMEA_TOTAL",
       TOTAIS.QUANTIDADE_TOTAL AS "QUANTIDADE_TOTAL", AVISO.P_DATA_ABATE AS "P_DATA_ABATE",
       AVISO.P_DATA_COMUNICACAO AS "P_DATA_COMUNICACAO"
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
select zariz.pkg_erro_mensagem_erro(:1) mensagem

-- @statement Erro.GravaInconsistencia
SELECT zariz_fis.pkg_inconsistencia_contabil_grava_inconsistencia()

-- @statement Erro.LimpaInconsistencia
SELECT zariz_fis.pkg_inconsistencia_contabil_zera_inconsistencia()

-- @statement Erro.LimpaInconsistencia.2
DELETE FROM ZARIZ_FIS.INCONSISTENCIA_CONTABILIZACAO

-- @statement Inconsistencia.Lista
select i.*, substr(i.DESCRICAO_ERRO, 1, 250) descricao from ZARIZ_FIS.INCONSISTENCIA_CONTABILIZACAO i order by i.DATA, i.ESPECIE
