-- Statements the module sends to the SQLite host database. The host's stored
-- programs are SQL functions named like their packaged originals (quoted, as
-- they contain dots); the session-parameter rows carry the session they
-- belong to.
-- "{Name}" marks a fixed text the calling routine puts in (a table, column or
-- condition of its own); values always travel as ":name" parameters.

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
SELECT SYSDATE() "Data"

-- @statement AnteMortem.Verso
select distinct 1 from zariz.config_zariz

-- @statement Zariz.GetValorCampo
SELECT {Campo} FROM {Tabela} WHERE {Chave} = :1

-- @statement Zariz.GetValorCampo.Condicao
AND ({Condicao})
