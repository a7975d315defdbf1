-- Statements the module sends to an Oracle host database.
-- "{Name}" marks a fixed text the calling routine puts in (a table, column or
-- condition of its own); values always travel as ":name" parameters.

-- @statement Session.ReadParameters
select * from zariz.zariz_session where name like '*BDE*%' order by n_value

-- @statement Session.DeleteParameters
delete zariz.zariz_session where name like '*BDE*%'

-- @statement DataModule.EnableRole
BEGIN DBMS_SESSION.SET_ROLE('ZARIZ_USER IDENTIFIED BY "' || :senha || '"'); END;

-- @statement DataModule.SetNlsParameters
BEGIN ZARIZ.SET_NLS_PARAMETERS; END;

-- @statement DataModule.SetEmpresa
BEGIN ZARIZ.PKG_ZARIZ.SET_EMPRESA(:empresa); END;

-- @statement Zariz.GetNomeEmpresa
select RAZAO_SOCIAL NOME from ZARIZ_FIS.EMPRESA WHERE Codigo_Empresa=:empresa

-- @statement Zariz.GetEmpresaPadrao
select ZARIZ.PKG_ZARIZ.Get_Empresa EMPRESA from dual

-- @statement Zariz.GetDataHoraServidor
SELECT SYSDATE "Data" FROM DUAL

-- @statement AnteMortem.Verso
select distinct 1 from zariz.config_zariz

-- @statement AnteMortem.Relatorio
SELECT X.*,
       SUM(X.QUANTIDADE_MACHO) OVER () QUANTIDADE_MACHO_TOTAL,
       SUM(X.QUANTIDADE_FEMEA) OVER () QUANTIDADE_FEMEA_TOTAL,
       SUM(NVL(X.QUANTIDADE_MACHO, 0) + NVL(X.QUANTIDADE_FEMEA, 0)) OVER () QUANTIDADE_TOTAL,
       'COMUNICAMOS QUE PROGRAMAMOS, PARA O DIA ' || :DATA_ABATE || ', O SEGUINTE ABATE:' P_DATA_ABATE,
       :DATA_ABATE - 1 P_DATA_COMUNICACAO
  FROM (SELECT Y.EMPRESA, Y.LOCALIZACAO, Y.SIF, Y.SEQUENCIA, Y.NUMERO_LOTE, Y.DATA, Y.PECUARISTA, Y.PROPRIEDADE,
               Y.PROPRIEDADE_UF, Y.ATESTADO_SANITARIO, Y.CURRAL, Y.RASTREADO, Y.TEMPO_VIAGEM, Y.SIGLA_DESTINO,
               Y.DESCRICAO_PROCEDENCIA, Y.PRIORIDADE_DESTINO,
               SUM(Y.QUANTIDADE_BOI - NVL(Y.DEV_BOI, 0)) QUANTIDADE_MACHO,
               SUM(Y.QUANTIDADE_VACA - NVL(Y.DEV_VACA, 0)) QUANTIDADE_FEMEA,
               DECODE(:HABILITACAO, 1,
                      SUBSTR(Y.PROPRIEDADE, 0, 120) ||
                      DECODE(Y.RASTREADO, 0, NULL, DECODE(Y.SIGLA_DESTINO, NULL, ' (RASTR) ', ' (' || Y.SIGLA_DESTINO || ')')),
                      Y.PROPRIEDADE) PROCEDENCIA
          FROM (SELECT K.SEXO, K.ID_LOTE_ABATE, K.EMPRESA, K.LOCALIZACAO, K.SIF, K.SEQUENCIA, K.NUMERO_LOTE, K.DATA,
                       K.ID_ORDEM_COMPRA_GADO, K.PECUARISTA, K.PROPRIEDADE, K.PROPRIEDADE_UF, K.ATESTADO_SANITARIO,
                       K.CURRAL, K.RASTREADO, K.QUANTIDADE_BOI, K.QUANTIDADE_VACA, K.TEMPO_VIAGEM, K.SIGLA_DESTINO,
                       K.PRIORIDADE_DESTINO, K.DESCRICAO_PROCEDENCIA,
                       SUM(K.DEV_BOI) DEV_BOI, SUM(K.DEV_VACA) DEV_VACA
                  FROM (SELECT DISTINCT
                               EG.SEXO, I.ID_ESPECIE_GADO, L.ID_LOTE_ABATE,
                               E.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL EMPRESA,
                               E.CIDADE || '/' || E.UF LOCALIZACAO,
                               E.SIF, L.SEQUENCIA, L.NUMERO_LOTE, L.DATA, L.ID_ORDEM_COMPRA_GADO,
                               NVL(NVL(SUBSTR(ZARIZ_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(L.ID_LOTE_ABATE), 0, 200),
                                       DECODE(O.ID_ENTIDADE_PROPRIETARIO, NULL, A.NOME, NULL)),
                                   NVL(SUBSTR(ZARIZ_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(O.ID_ORDEM_COMPRA_GADO), 0, 200),
                                       DECODE(O.ID_ENTIDADE_PROPRIETARIO, NULL, A.NOME, NULL))) PECUARISTA,
                               SUBSTR(ZARIZ_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_MUNICIPIO(L.ID_LOTE_ABATE), 0, 200) PROPRIEDADE,
                               SUBSTR(ZARIZ_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_UF(L.ID_LOTE_ABATE), 0, 200) PROPRIEDADE_UF,
                               SUBSTR(ZARIZ_PEC.PKG_registro_abate.GTA_LOTE_ABATE(O.ID_ORDEM_COMPRA_GADO, L.ID_LOTE_ABATE), 0, 500) atestado_sanitario,
                               SUBSTR(ZARIZ_PEC.PKG_LOTE_ABATE.CURRAIS(L.ID_LOTE_ABATE), 0, 40) CURRAL,
                               L.RASTREADO,
                               DECODE(EG.SEXO, 'M',
                                      (SELECT NVL(SUM(LAC.QUANTIDADE + LAC.QUANTIDADE_MORTO + LAC.QUANTIDADE_REJEITADO + LAC.QUANTIDADE_EMERGENCIA), 0)
                                         FROM ZARIZ_PEC.LOTE_ABATE_CURRAL LAC, ZARIZ_PEC.ITEM_RECEBIMENTO_GADO IG, ZARIZ_PEC.ESPECIE_GADO EG
                                        WHERE LAC.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                                          AND IG.ID_ITEM_RECEBIMENTO_GADO = LAC.ID_ITEM_RECEBIMENTO_GADO
                                          AND EG.ID_ESPECIE_GADO = IG.ID_ESPECIE_GADO
                                          AND EG.SEXO = 'M'), 0) QUANTIDADE_BOI,
                               DECODE(EG.SEXO, 'F',
                                      (SELECT NVL(SUM(LAC.QUANTIDADE + LAC.QUANTIDADE_MORTO + LAC.QUANTIDADE_REJEITADO + LAC.QUANTIDADE_EMERGENCIA), 0)
                                         FROM ZARIZ_PEC.LOTE_ABATE_CURRAL LAC, ZARIZ_PEC.ITEM_RECEBIMENTO_GADO IG, ZARIZ_PEC.ESPECIE_GADO EG
                                        WHERE LAC.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                                          AND IG.ID_ITEM_RECEBIMENTO_GADO = LAC.ID_ITEM_RECEBIMENTO_GADO
                                          AND EG.ID_ESPECIE_GADO = IG.ID_ESPECIE_GADO
                                          AND EG.SEXO = 'F'), 0) QUANTIDADE_VACA,
                               MAX(RE.TEMPO_VIAGEM) OVER (PARTITION BY O.ID_ORDEM_COMPRA_GADO) TEMPO_VIAGEM,
                               DA.SIGLA SIGLA_DESTINO, DA.PRIORIDADE PRIORIDADE_DESTINO, DA.DESCRICAO DESCRICAO_PROCEDENCIA,
                               DECODE(EG.SEXO, 'M',
                                      (SELECT SUM(AD.QUANTIDADE) FROM ZARIZ_PEC.ACERTO A, ZARIZ_PEC.ACERTO_DEVOLUCAO AD
                                        WHERE A.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO AND AD.ID_ACERTO = A.ID_ACERTO
                                          AND AD.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO), NULL) DEV_BOI,
                               DECODE(EG.SEXO, 'F',
                                      (SELECT SUM(AD.QUANTIDADE) FROM ZARIZ_PEC.ACERTO A, ZARIZ_PEC.ACERTO_DEVOLUCAO AD
                                        WHERE A.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO AND AD.ID_ACERTO = A.ID_ACERTO
                                          AND AD.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO), NULL) DEV_VACA
                          FROM ZARIZ_PEC.LOTE_ABATE L
                          JOIN ZARIZ_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
                          JOIN ZARIZ_PEC.RECEBIMENTO_GADO RE ON RE.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO
                          JOIN ZARIZ_FIS.EMPRESA E ON E.CODIGO_EMPRESA = O.CODIGO_EMPRESA
                          LEFT JOIN ZARIZ_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE
                          JOIN ZARIZ_PEC.LOTE_ABATE_CURRAL C ON C.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                          JOIN ZARIZ_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO
                                                                AND I.ID_RECEBIMENTO_GADO = RE.ID_RECEBIMENTO_GADO
                          JOIN ZARIZ_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
                          LEFT JOIN ZARIZ_VEN.ENTIDADE A ON A.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR
                         WHERE L.DATA = :DATA_ABATE
                           AND (O.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0)) K
                 GROUP BY K.SEXO, K.ID_LOTE_ABATE, K.EMPRESA, K.LOCALIZACAO, K.SIF, K.SEQUENCIA, K.NUMERO_LOTE, K.DATA,
                          K.ID_ORDEM_COMPRA_GADO, K.PECUARISTA, K.PROPRIEDADE, K.PROPRIEDADE_UF, K.ATESTADO_SANITARIO,
                          K.CURRAL, K.RASTREADO, K.QUANTIDADE_BOI, K.QUANTIDADE_VACA, K.TEMPO_VIAGEM, K.SIGLA_DESTINO,
                          K.PRIORIDADE_DESTINO, K.DESCRICAO_PROCEDENCIA) Y
         WHERE Y.QUANTIDADE_BOI > 0 OR Y.QUANTIDADE_VACA > 0
         GROUP BY Y.EMPRESA, Y.LOCALIZACAO, Y.SIF, Y.SEQUENCIA, Y.NUMERO_LOTE, Y.DATA, Y.PECUARISTA, Y.PROPRIEDADE,
                  Y.PROPRIEDADE_UF, Y.ATESTADO_SANITARIO, Y.CURRAL, Y.RASTREADO, Y.TEMPO_VIAGEM, Y.SIGLA_DESTINO,
                  Y.PRIORIDADE_DESTINO, Y.DESCRICAO_PROCEDENCIA) X
 ORDER BY X.PRIORIDADE_DESTINO, DECODE(:ORDENACAO, 0, X.NUMERO_LOTE, X.SEQUENCIA), X.EMPRESA

-- @statement Zariz.GetValorCampo
SELECT {Campo} FROM {Tabela} WHERE {Chave} = :1

-- @statement Zariz.GetValorCampo.Condicao
AND ({Condicao})

-- @statement Erro.MensagemErro
select zariz.pkg_erro.mensagem_erro(:1) mensagem from dual

-- @statement Erro.GravaInconsistencia
BEGIN  ZARIZ_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;

-- @statement Erro.LimpaInconsistencia
BEGIN  ZARIZ_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE FROM ZARIZ_FIS.INCONSISTENCIA_CONTABILIZACAO;END;

-- @statement Inconsistencia.Lista
select i.*, substr(i.descricao_erro, 1, 250) descricao from zariz_fis.inconsistencia_contabilizacao i order by i.data, i.especie
